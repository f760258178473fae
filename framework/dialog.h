// Dialogs from templates, run modally with the framework's own loop so that
// controls see PreTranslateMessage; data exchange binding controls to
// objects; the static control, tooltip control and font wrappers.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "framework/handles.h"
#include "framework/wnd.h"

class CDialog;

// One pass of data exchange between a dialog and its members. Controls are
// the only members exchanged, bound alike in either direction.
class CDataExchange {
public:
    explicit CDataExchange(CDialog* dlg) : m_pDlgWnd(dlg) {}
    CDialog* m_pDlgWnd;
};

// Binds dialog control id to control on the first exchange; later
// exchanges find it bound and do nothing.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    explicit CDialog(UINT templateId, CWnd* parent = nullptr)
        : m_nIDTemplate(templateId), m_pParentWnd(parent)
    {
    }

    // Shows the dialog and returns the value given to EndDialog.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }
    // One data exchange; the same both ways, since only controls are bound.
    bool UpdateData();

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    bool PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // A template at 0, 0 asks to be centred over its owner.
    void CenterOverOwner();
    // WM_INITDIALOG: centred first, then the dialog's own initialisation.
    LRESULT OnInitDialogMessage();

    UINT m_nIDTemplate;  // the dialog resource
    CWnd* m_pParentWnd;
    bool m_bModalDone = false;
    int m_nModalResult = -1;
};

class CStatic : public CWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
};

class CToolTipCtrl : public CWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    // A "tooltips_class32" pop-up owned by parent.
    bool Create(CWnd* parent, DWORD style = 0);
    bool AddTool(CWnd* wnd, const std::string& text, const RECT* rect, UINT id);
    void UpdateTipText(const std::string& text, CWnd* wnd, UINT id);
    void RelayEvent(MSG* msg);
};

// A font made from a LOGFONT, freed with the object.
class CFont {
public:
    BOOL CreateFontIndirect(const LOGFONTA* lf)
    {
        m_font.reset(::CreateFontIndirectA(lf));
        return m_font ? TRUE : FALSE;
    }
    HFONT GetSafeHandle() const { return m_font.get(); }

private:
    handles::UniqueFont m_font;
};
