// Views: a window that shows a document; the control view whose window is
// a common control itself; the list view over "SysListView32"; printing.
#pragma once

#include <windows.h>

#include <string>

#include "framework/print.h"
#include "framework/wnd.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnDraw(HDC dc) = 0;

    // Printing, in the order the job calls them.
    virtual bool OnPreparePrinting(CPrintInfo* info)
    {
        (void)info;
        return true;
    }
    virtual void OnBeginPrinting(HDC dc, CPrintInfo* info)
    {
        (void)dc;
        (void)info;
    }
    virtual void OnPrepareDC(HDC dc, CPrintInfo* info)
    {
        (void)dc;
        (void)info;
    }
    virtual void OnPrint(HDC dc, CPrintInfo* info)
    {
        (void)info;
        OnDraw(dc);
    }
    virtual void OnEndPrinting(HDC dc, CPrintInfo* info)
    {
        (void)dc;
        (void)info;
    }
    // The standard print dialog (or, for direct printing, the printer
    // without it); false when cancelled or when there is no printer.
    bool DoPreparePrinting(CPrintInfo* info);

    // Print (id ID_FILE_PRINT, with the print dialog) and direct print
    // (ID_FILE_PRINT_DIRECT, without it).
    void OnFilePrint(UINT id);
    void OnFilePrintPreview();

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    ~CView() override;

    // The printer names of the command line's print-to form, for the next
    // direct print.
    static void SetPrintToNames(const std::string& printer, const std::string& driver,
                                const std::string& port);

protected:
    friend class CDocument;
    friend class CFrameWnd;
    virtual void OnDestroy();
    void OnMouseActivate();
    CDocument* m_pDocument = nullptr;
};

class CCtrlView : public CView {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    CCtrlView(const char* className, DWORD style) : m_strClass(className), m_dwDefaultStyle(style) {}

    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnDraw(HDC dc) override { (void)dc; }

protected:
    std::string m_strClass;
    DWORD m_dwDefaultStyle;
};

class CListView : public CCtrlView {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    CListView();
};
