// Views, control views and the list view.
#include "framework/view.h"

#include <commctrl.h>

#include "framework/doc.h"
#include "framework/frame.h"

const CRuntimeClass CView::kRuntimeClass = MakeRuntimeClass<CView, CWnd>("CView");
const CRuntimeClass CCtrlView::kRuntimeClass = MakeRuntimeClass<CCtrlView, CView>("CCtrlView");
const CRuntimeClass CListView::kRuntimeClass = MakeRuntimeClass<CListView, CCtrlView>("CListView");

// The framework's standard view style; the border becomes a sunken edge.
inline constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

bool CView::OnCmdMsg(UINT id, CCmdUI* ui)
{
    // With no document the answer is false, so the caller can offer the command elsewhere.
    return m_pDocument && m_pDocument->OnCmdMsg(id, ui);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    (void)sender;
    (void)hint;
    (void)hintObject;
    Invalidate(TRUE);
}

void CView::OnDestroy()
{
    // GetParentFrame climbs from m_hWnd, so this runs at WM_DESTROY, while the window is still
    // bound and has its parent. Another active view is left alone.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr);
}

void CView::OnMouseActivate()
{
    // A click makes this the view that commands go to first.
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetActiveView(this);
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Ends here, while the two messages below also go on to CWnd::WindowProc and the window's
    // previous procedure.
    case WM_INITIALUPDATE: OnInitialUpdate(); return 0;
    case WM_DESTROY: OnDestroy(); break;
    case WM_MOUSEACTIVATE: OnMouseActivate(); break;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

bool CCtrlView::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Points into m_strClass, which must stay unchanged until CreateEx has made the window.
    cs.lpszClass = m_strClass.c_str();
    cs.style |= static_cast<LONG>(m_dwDefaultStyle);
    // Tested after the merge, so a border asked for by the caller is swapped too. CListView's
    // default style ends as WS_CHILD | WS_VISIBLE, with WS_EX_CLIENTEDGE added.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    return true;
}

CListView::CListView() : CCtrlView(WC_LISTVIEWA, AFX_WS_DEFAULT_VIEW) {}
