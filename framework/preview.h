// Print preview: the page the view would print, drawn to scale in the
// frame's pane in place of the view, under a row with Print and Close
// buttons. Closing it puts the view and the toolbar back.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/view.h"

class CPreviewView : public CView {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    ~CPreviewView() override;

    // Shows printView's job, prepared in info with its printer's device
    // context, in printView's frame. False when the window could not be
    // made; the view is then left as it was.
    static bool Begin(CView* printView, std::unique_ptr<CPrintInfo> info);
    // Close and Escape end the preview: the view, its pane and the toolbar
    // come back, and this object is gone when it returns.
    void OnPreviewClose();
    // Print and direct print close the preview, then run on the view again.
    void OnPreviewPrint(UINT id);
    // A second preview of the same page adds nothing.
    void OnPreviewAgain() {}

    void OnDraw(HDC dc) override;
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    bool PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnDestroy() override;

private:
    CPreviewView(CView* printView, std::unique_ptr<CPrintInfo> info);
    // The printer's view still exists (it goes before us when the frame closes).
    CView* LivePrintView() const;
    void OnPaint();
    RECT PageRect() const;
    void CreateButtons();

    CView* m_pPrintView;
    HWND m_hPrintView;
    CFrameWnd* m_pFrame;
    std::unique_ptr<CPrintInfo> m_pInfo;
    bool m_bToolBarWasVisible = false;
    bool m_bClosing = false;
};
