// Dialogs, data exchange and control wrappers.
#include "framework/dialog.h"

#include "framework/app.h"
#include "framework/handles.h"
#include "framework/resources.h"

const CRuntimeClass CDialog::kRuntimeClass = MakeRuntimeClass<CDialog, CWnd>("CDialog");
const CRuntimeClass CStatic::kRuntimeClass = MakeRuntimeClass<CStatic, CWnd>("CStatic");
const CRuntimeClass CToolTipCtrl::kRuntimeClass = MakeRuntimeClass<CToolTipCtrl, CWnd>("CToolTipCtrl");

namespace {

const CommandEntry<CDialog> kDialogCommands[] = {
    Command<CDialog>(IDOK, &CDialog::OnOK),
    Command<CDialog>(IDCANCEL, &CDialog::OnCancel),
};

// The dialog procedure of every dialog. The framework's window procedure
// takes each message first and answers WM_INITDIALOG itself; the messages
// it passes on reach the dialog class's DefDlgProc, which asks this first,
// and FALSE leaves each of them to DefDlgProc's own handling.
INT_PTR CALLBACK NullDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    control.SubclassWindow(::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id));
}

bool CDialog::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<CDialog>(this, kDialogCommands, id, ui);
}

bool CDialog::UpdateData()
{
    CDataExchange dx(this);
    DoDataExchange(&dx);
    return true;
}

bool CDialog::OnInitDialog()
{
    UpdateData();
    return true;
}

void CDialog::OnOK()
{
    if (UpdateData())
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_bModalDone = true;
    // Wake the modal loop even when nothing else is queued.
    if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

bool CDialog::PreTranslateMessage(MSG* msg)
{
    return ::IsDialogMessageA(m_hWnd, msg);
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE inst = AfxGetResourceHandle();
    const auto* tmpl = static_cast<const DLGTEMPLATE*>(LockResourceData(m_nIDTemplate, RT_DIALOG));
    if (!tmpl)
        return -1;

    // The owner: the given parent, else the main window, else the active one.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner && AfxGetApp() && AfxGetApp()->m_pMainWnd)
        owner = AfxGetApp()->m_pMainWnd->m_hWnd;
    if (!owner)
        owner = ::GetActiveWindow();
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);

    m_bModalDone = false;
    m_nModalResult = -1;
    HookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParamA(inst, tmpl, owner, &NullDialogProc, 0);
    UnhookWindowCreate();
    if (!hwnd)
        return -1;

    // However the loop ends, a throw included: the owner is enabled again
    // before the dialog goes, so that it takes the activation back.
    handles::EnableWindowGuard ownerOff(owner, false);
    const handles::ScopeExit end([&] {
        ownerOff.Restore();
        if (owner && ::GetActiveWindow() == hwnd)
            ::SetActiveWindow(owner);
        if (m_hWnd == hwnd)  // not destroyed with its owner meanwhile
            ::DestroyWindow(hwnd);
    });
    ShowWindow(SW_SHOW);

    MSG msg;
    while (!m_bModalDone && m_hWnd) {
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Quitting: leave the loop and hand the quit on.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        bool eaten = false;
        for (HWND h = msg.hwnd; h && !eaten; h = ::GetParent(h)) {
            if (CWnd* w = FromHandlePermanent(h))
                eaten = w->PreTranslateMessage(&msg);
            if (h == m_hWnd)
                break;
        }
        if (!eaten) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

    return m_nModalResult;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return OnInitDialogMessage();
    case WM_CLOSE: OnCancel(); return 0;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::OnInitDialogMessage()
{
    CenterOverOwner();
    // True asks the system to put the focus on the first control.
    return OnInitDialog();
}

void CDialog::CenterOverOwner()
{
    // Centre over the owner, as a template at 0, 0 asks for.
    ::CenterOverOwner(m_hWnd);
}

bool CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CWnd::CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

bool CToolTipCtrl::AddTool(CWnd* wnd, const std::string& text, const RECT* rect, UINT id)
{
    TTTOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.uFlags = 0;
    ti.hwnd = wnd->m_hWnd;
    ti.uId = id;
    if (rect)
        ti.rect = *rect;
    else
        wnd->GetClientRect(&ti.rect);
    ti.hinst = nullptr;
    ti.lpszText = const_cast<char*>(text.c_str());
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::UpdateTipText(const std::string& text, CWnd* wnd, UINT id)
{
    TTTOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = wnd->m_hWnd;
    ti.uId = id;
    ti.lpszText = const_cast<char*>(text.c_str());
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::RelayEvent(MSG* msg)
{
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}
