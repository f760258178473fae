// The main frame.
#include "framework/frame.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/app.h"
#include "framework/bars.h"
#include "framework/doc.h"
#include "framework/ids.h"
#include "framework/live_ref.h"
#include "framework/resources.h"
#include "framework/view.h"

const CRuntimeClass CFrameWnd::kRuntimeClass = MakeRuntimeClass<CFrameWnd, CWnd>("CFrameWnd");

namespace {

// A menu item being brought up to date before its pop-up opens.
class CMenuCmdUI : public CCmdUI {
public:
    CMenuCmdUI(HMENU menu, UINT index, UINT id) : m_menu(menu)
    {
        m_nIndex = index;
        m_nID = id;
    }
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        ::EnableMenuItem(m_menu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    }
    void SetCheck(int check) override
    {
        ::CheckMenuItem(m_menu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    }

private:
    HMENU m_menu;
};

// Commands of every frame: View > Toolbar and View > Status Bar, the key
// indicators and the pane commands.
const CommandEntry<CFrameWnd> kFrameCommands[] = {
    CommandRange<CFrameWnd>(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck,
                            &CFrameWnd::OnUpdateControlBarMenu),
    UpdateOnlyRange<CFrameWnd>(ID_INDICATOR_EXT, ID_INDICATOR_REC, &CFrameWnd::OnUpdateKeyIndicator),
    // Greyed, they are taken here and never run.
    UpdateOnlyRange<CFrameWnd>(ID_NEXT_PANE, ID_PREV_PANE, &CFrameWnd::OnUpdateNextPane),
};

// The window that takes the user's input for `frame`: the frame itself, or,
// while a box or dialog it owns has disabled it, that popup. A disabled
// window gets no keyboard or mouse input, so activating the frame then
// would leave the user facing a window that ignores them.
HWND WindowTakingInput(HWND frame)
{
    HWND window = frame;
    // A box over a dialog disables the dialog in turn; the chain is short.
    for (int depth = 0; depth < 8 && !::IsWindowEnabled(window); ++depth) {
        // The owned popup that was active last, or the window itself.
        const HWND popup = ::GetLastActivePopup(window);
        if (!popup || popup == window || !::IsWindowVisible(popup))
            break;
        window = popup;
    }
    return window;
}

// Whether the window is active already with none but its own popups over
// it: bringing it to the top then changes nothing anyone sees, and the
// frame's first show has just made it so.
bool IsActiveOnTop(HWND window)
{
    if (::GetActiveWindow() != window)
        return false;
    for (HWND above = ::GetWindow(window, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
        HWND owner = ::GetWindow(above, GW_OWNER);
        while (owner && owner != window)
            owner = ::GetWindow(owner, GW_OWNER);
        if (!owner)
            return false;
    }
    return true;
}

}  // namespace

bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    HINSTANCE inst = AfxGetResourceHandle();
    const std::string docString = LoadResString(resourceId);
    m_strTitle = docString.substr(0, docString.find('\n'));

    const std::string className = (AfxGetApp() ? AfxGetApp()->m_strAppName : std::string("Afx")) + "Frame";
    // Shared, like LoadIcon's: the system keeps both for the class.
    const HICON icon = ::LoadIconA(inst, MAKEINTRESOURCEA(resourceId));
    const auto smallIcon = static_cast<HICON>(::LoadImageA(inst, MAKEINTRESOURCEA(resourceId), IMAGE_ICON,
                                                           ::GetSystemMetrics(SM_CXSMICON),
                                                           ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (!RegisterWindowClass(className.c_str(), CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon,
                             smallIcon))
        return false;

    // Destroyed here unless CreateEx made it the window's menu bar:
    // DestroyWindow destroys a window's menu with the window, also when
    // WM_CREATE failed after the menu was set (then IsMenu is false).
    handles::UniqueMenu menu(::LoadMenuA(inst, MAKEINTRESOURCEA(resourceId)));
    m_hAccelTable.reset(::LoadAcceleratorsA(inst, MAKEINTRESOURCEA(resourceId)));
    const BOOL created =
        CreateEx(0, className.c_str(), m_strTitle.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                 CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, menu.get(), context);
    if (created || (menu && !::IsMenu(menu.get())))
        menu.release();
    return created;
}

bool CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The document's title goes first in the caption, and the client area
    // gets a sunken edge.
    cs.style |= static_cast<LONG>(FWS_PREFIXTITLE);
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    m_dwFrameStyle = static_cast<DWORD>(cs.style) & (FWS_ADDTOTITLE | FWS_PREFIXTITLE);
    return true;
}

int CFrameWnd::OnCreate(CREATESTRUCTA* cs)
{
    // The window class's own creation first.
    if (Default() == -1)
        return -1;
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (!OnCreateClient(cs, context))
        return -1;
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

bool CFrameWnd::OnCreateClient(CREATESTRUCTA* cs, CCreateContext* context)
{
    (void)cs;
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return true;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    // Given up here (AfxDeleteLater) if its window cannot be made; see CWnd::GiveToWindow.
    std::unique_ptr<CView> owned(static_cast<CView*>(context->m_pNewViewClass->CreateObject()));
    if (!owned)
        return nullptr;
    if (context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(owned.get());
    if (!owned->CreateEx(0, nullptr, "", 0, 0, 0, 0, 0, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), context)) {
        AfxDeleteLater(owned.release());
        return nullptr;
    }
    CView* view = CWnd::GiveToWindow(std::move(owned));
    if (!view)
        return nullptr;
    // The view draws the sunken edge now, inside the bars: the frame's own
    // would put the bars in it too.
    if (view->GetExStyle() & WS_EX_CLIENTEDGE) {
        ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(GetExStyle() & ~WS_EX_CLIENTEDGE));
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    if (!m_pViewActive)
        m_pViewActive = view;
    return view;
}

void CFrameWnd::SetActiveView(CView* view)
{
    m_pViewActive = view;
    if (view && ::GetFocus() != view->m_hWnd && ::GetActiveWindow() == m_hWnd)
        view->SetFocus();
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
        m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    std::erase(m_listControlBars, bar);
    for (auto& dock : m_dockBars)
        dock->RemoveControlBar(bar);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return bar;
    return nullptr;
}

CDockBar* CFrameWnd::GetDockBar(UINT id) const
{
    for (const auto& dock : m_dockBars)
        if (dock->SiteId() == id)
            return dock.get();
    return nullptr;
}

void CFrameWnd::MakeDockSites()
{
    bool made = false;
    for (const auto& dock : m_dockBars)
        if (!dock->m_hWnd)
            made = dock->Create() || made;
    if (made)
        RecalcLayout();
}

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    static constexpr struct {
        UINT id;
        DWORD side;
    } kSites[] = {
        {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
        {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
        {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
        {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
    };
    m_dwDockStyle |= dockStyle & CBRS_ALIGN_ANY;
    for (const auto& site : kSites) {
        if (!(dockStyle & site.side) || GetDockBar(site.id))
            continue;
        auto dock = std::make_unique<CDockBar>();
        dock->DefineSite(this, site.side, site.id);
        AddControlBar(dock.get());
        m_dockBars.push_back(std::move(dock));
    }
    // Keep the layout order whatever order the sides were enabled in.
    const auto rank = [](const std::unique_ptr<CDockBar>& dock) {
        for (size_t i = 0; i < std::size(kSites); ++i)
            if (dock->SiteId() == kSites[i].id)
                return i;
        return std::size(kSites);
    };
    std::stable_sort(m_dockBars.begin(), m_dockBars.end(),
                     [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect)
{
    DockControlBar(bar, dockBarId ? GetDockBar(dockBarId) : nullptr, rect);
}

void CFrameWnd::DockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect)
{
    if (!bar || !bar->m_hWnd)
        return;
    if (!dockBar) {
        // The site on the bar's own side, else the first the bar may use.
        for (const auto& dock : m_dockBars)
            if ((dock->m_dwStyle & CBRS_ALIGN_ANY) == (bar->m_dwStyle & CBRS_ALIGN_ANY)) {
                dockBar = dock.get();
                break;
            }
        for (const auto& dock : m_dockBars)
            if (!dockBar && (dock->m_dwStyle & bar->m_dwDockStyle)) {
                dockBar = dock.get();
                break;
            }
    }
    if (!dockBar)
        return;
    if (!dockBar->Create())
        return;
    // A rectangle is placed among the bars where they stand.
    if (rect)
        LayOutWhatIsHeld();
    bar->m_pDockSite = this;
    AddControlBar(bar);
    const bool wasFloating = bar->IsFloating();
    if (bar->m_pDockBar && bar->m_pDockBar != dockBar)
        bar->m_pDockBar->RemoveControlBar(bar);
    if (::GetParent(bar->m_hWnd) != dockBar->m_hWnd)
        ::SetParent(bar->m_hWnd, dockBar->m_hWnd);
    bar->SetBarStyle((bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) |
                     (dockBar->m_dwStyle & CBRS_ALIGN_ANY));
    dockBar->DockControlBar(bar, rect);
    bar->m_pDockBar = dockBar;
    bar->m_nLastDockId = static_cast<UINT>(dockBar->GetDlgCtrlID());
    if (wasFloating && bar->m_pMiniFrame)
        bar->m_pMiniFrame->ShowWindow(SW_HIDE);
    RecalcLayout();
    RedrawBars();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, POINT where)
{
    if (!bar || !bar->m_hWnd)
        return;
    if (!bar->m_pMiniFrame) {
        auto mini = std::make_unique<CMiniDockFrameWnd>();
        if (!mini->Create(this, bar)) {
            AfxDeleteLater(mini.release());
            return;
        }
        bar->m_pMiniFrame = std::move(mini);
    }
    CMiniDockFrameWnd* mini = bar->m_pMiniFrame.get();
    if (bar->m_pDockBar) {
        bar->m_pDockBar->RemoveControlBar(bar);
        bar->m_pDockBar = nullptr;
    }
    bar->SetBarStyle((bar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP | CBRS_FLOATING);
    if (::GetParent(bar->m_hWnd) != mini->m_hWnd)
        ::SetParent(bar->m_hWnd, mini->m_hWnd);
    mini->RecalcLayout();

    // Whatever the drop, enough of the caption stays on the screen to grab.
    RECT win;
    mini->GetWindowRect(&win);
    const int screenLeft = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int screenTop = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int screenRight = screenLeft + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int screenBottom = screenTop + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    constexpr int kKeep = 24;
    where.x = std::clamp<LONG>(where.x, screenLeft - (win.right - win.left) + kKeep, screenRight - kKeep);
    where.y = std::clamp<LONG>(where.y, screenTop, screenBottom - kKeep);
    ::SetWindowPos(mini->m_hWnd, HWND_TOP, where.x, where.y, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | (bar->IsVisible() ? SWP_SHOWWINDOW : 0));
    bar->m_ptFloat = where;
    bar->m_bFloatPlaced = true;
    mini->SendMessage(WM_FLOATSTATUS, ::GetActiveWindow() == m_hWnd);
    RecalcLayout();
    RedrawBars();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show)
{
    bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (bar->IsFloating() && bar->m_pMiniFrame) {
        // A floating bar comes back in its window, where that was.
        if (show) {
            bar->m_pMiniFrame->RecalcLayout();
            ::SetWindowPos(bar->m_pMiniFrame->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            bar->m_pMiniFrame->SendMessage(WM_FLOATSTATUS, ::GetActiveWindow() == m_hWnd);
        } else {
            bar->m_pMiniFrame->ShowWindow(SW_HIDE);
        }
    }
    RecalcLayout();
    RedrawBars();
}

void CFrameWnd::RedrawBars()
{
    // Bars and the view moved more than a resize moves them: everything in
    // the client area paints anew rather than trusting copied pixels.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

CDockBar* CFrameWnd::CanDock(const RECT& horz, const RECT& vert, DWORD dockStyle) const
{
    for (const auto& dock : m_dockBars) {
        const DWORD side = dock->m_dwStyle & CBRS_ALIGN_ANY;
        if (!(side & dockStyle & m_dwDockStyle) || !dock->m_hWnd)
            continue;
        // An empty site is a line along its side, one pixel thick.
        RECT zone;
        dock->GetWindowRect(&zone);
        if (zone.right == zone.left)
            ++zone.right;
        if (zone.bottom == zone.top)
            ++zone.bottom;
        RECT hit;
        if (::IntersectRect(&hit, &zone, dock->IsHorizontal() ? &horz : &vert))
            return dock.get();
    }
    return nullptr;
}

int CFrameWnd::OnCreateLaidOutOnce(CREATESTRUCTA* cs)
{
    // The view, each bar and each dock site made in WM_CREATE would lay the
    // frame out anew, moving the view each time; nothing of the frame shows
    // yet, so it is laid out once, when all of them are there.
    struct Hold {
        CFrameWnd& frame;
        explicit Hold(CFrameWnd& f) : frame(f) { frame.m_bLayoutHeld = true; }
        ~Hold() { frame.m_bLayoutHeld = false; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    int result = 0;
    {
        const Hold hold(*this);
        result = OnCreate(cs);
    }
    if (result != -1)
        LayOutWhatIsHeld();
    return result;
}

void CFrameWnd::LayOutWhatIsHeld()
{
    if (!m_bLayoutDue)
        return;
    m_bLayoutDue = false;
    const bool held = m_bLayoutHeld;
    m_bLayoutHeld = false;
    RecalcLayout();
    m_bLayoutHeld = held;
}

void CFrameWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    if (m_bLayoutHeld) {
        m_bLayoutDue = true;
        return;
    }
    RECT rc;
    GetClientRect(&rc);
    // Bars in the frame itself: those that cannot dock (the status bar)
    // outermost, then dockable ones not put in a dock site.
    std::vector<CControlBar*> order;
    for (CControlBar* bar : m_listControlBars)
        if (!bar->IsDockBar() && !bar->m_dwDockStyle)
            order.push_back(bar);
    for (CControlBar* bar : m_listControlBars)
        if (!bar->IsDockBar() && bar->m_dwDockStyle)
            order.push_back(bar);
    for (CControlBar* bar : order) {
        if (!bar->m_hWnd || !bar->IsVisible() || ::GetParent(bar->m_hWnd) != m_hWnd)
            continue;
        const DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
        const bool horizontal = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        const SIZE size = bar->CalcFixedLayout(true, horizontal);
        if (align & CBRS_ALIGN_BOTTOM) {
            PlaceChild(bar->m_hWnd, rc.left, rc.bottom - size.cy, rc.right - rc.left, size.cy);
            rc.bottom -= size.cy;
        } else if (align & CBRS_ALIGN_LEFT) {
            PlaceChild(bar->m_hWnd, rc.left, rc.top, size.cx, rc.bottom - rc.top);
            rc.left += size.cx;
        } else if (align & CBRS_ALIGN_RIGHT) {
            PlaceChild(bar->m_hWnd, rc.right - size.cx, rc.top, size.cx, rc.bottom - rc.top);
            rc.right -= size.cx;
        } else {
            PlaceChild(bar->m_hWnd, rc.left, rc.top, rc.right - rc.left, size.cy);
            rc.top += size.cy;
        }
    }
    // The dock sites: as thick as the bars they show, zero when empty.
    for (const auto& dock : m_dockBars) {
        if (!dock->m_hWnd)
            continue;
        const SIZE size = dock->CalcFixedLayout(true, dock->IsHorizontal());
        const LONG width = std::max(0L, rc.right - rc.left);
        const LONG height = std::max(0L, rc.bottom - rc.top);
        switch (dock->m_dwStyle & CBRS_ALIGN_ANY) {
        case CBRS_ALIGN_TOP:
            PlaceChild(dock->m_hWnd, rc.left, rc.top, width, size.cy);
            rc.top += size.cy;
            break;
        case CBRS_ALIGN_BOTTOM:
            PlaceChild(dock->m_hWnd, rc.left, rc.bottom - size.cy, width, size.cy);
            rc.bottom -= size.cy;
            break;
        case CBRS_ALIGN_LEFT:
            PlaceChild(dock->m_hWnd, rc.left, rc.top, size.cx, height);
            rc.left += size.cx;
            break;
        default:
            PlaceChild(dock->m_hWnd, rc.right - size.cx, rc.top, size.cx, height);
            rc.right -= size.cx;
            break;
        }
        dock->LayoutBars();
    }
    if (HWND pane = GetDlgItem(AFX_IDW_PANE_FIRST))
        PlaceChild(pane, rc.left, rc.top, std::max(0L, rc.right - rc.left), std::max(0L, rc.bottom - rc.top));
}

void CFrameWnd::SetMessageText(const std::string& text)
{
    if (CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR))
        static_cast<CStatusBar*>(bar)->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT id)
{
    SetMessageText(GetMessageString(id));
}

std::string CFrameWnd::GetMessageString(UINT id) const
{
    if (id == 0)
        return {};
    std::string s = LoadResString(id);
    return s.substr(0, s.find('\n'));
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    std::string caption = m_strTitle;
    CDocument* doc = GetActiveDocument();
    if ((m_dwFrameStyle & FWS_ADDTOTITLE) && addToTitle && doc) {
        if (m_dwFrameStyle & FWS_PREFIXTITLE)
            caption = doc->GetTitle() + " - " + m_strTitle;
        else
            caption = m_strTitle + " - " + doc->GetTitle();
    }
    if (GetWindowText() != caption)
        SetWindowText(caption);
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, bool makeVisible)
{
    (void)doc;
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, true);
    // The idle prompt, the buttons' states and the caption are set before
    // the frame is shown, so that its first paint already draws them.
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    OnIdleUpdateCmdUI();
    OnUpdateFrameTitle(true);
    if (makeVisible) {
        int cmd = -1;
        CWinApp* app = AfxGetApp();
        if (app->m_pMainWnd == this && app->m_nCmdShow != -1) {
            cmd = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(cmd);
    }
    if (m_pViewActive && ::GetActiveWindow() == m_hWnd)
        m_pViewActive->SetFocus();
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    if (cmdShow == -1) {
        if (!IsWindowVisible())
            cmdShow = SW_SHOWNORMAL;
        else if (::IsIconic(m_hWnd))
            cmdShow = SW_RESTORE;
    }
    if (cmdShow != -1)
        ShowWindow(cmdShow);
    if (cmdShow != SW_HIDE) {
        const HWND window = WindowTakingInput(m_hWnd);
        if (!IsActiveOnTop(window))
            ::BringWindowToTop(window);
    }
}

void CFrameWnd::OnBarCheck(UINT id)
{
    if (CControlBar* bar = GetControlBar(id))
        ShowControlBar(bar, !bar->IsVisible());
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI& ui)
{
    CControlBar* bar = GetControlBar(ui.m_nID);
    ui.Enable(bar != nullptr);
    ui.SetCheck(bar && bar->IsVisible() ? 1 : 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI& ui)
{
    int key = 0;
    switch (ui.m_nID) {
    case ID_INDICATOR_CAPS: key = VK_CAPITAL; break;
    case ID_INDICATOR_NUM: key = VK_NUMLOCK; break;
    case ID_INDICATOR_SCRL: key = VK_SCROLL; break;
    default: ui.Enable(false); return;
    }
    ui.Enable((::GetKeyState(key) & 1) != 0);
}

void CFrameWnd::OnUpdateNextPane(CCmdUI& ui)
{
    // One pane: there is nowhere to go.
    ui.Enable(false);
}

bool CFrameWnd::OnFrameCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<CFrameWnd>(this, kFrameCommands, id, ui);
}

bool CFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (CView* view = m_pViewActive; view && view->OnCmdMsg(id, ui))
        return true;
    if (OnFrameCmdMsg(id, ui))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, ui);
}

bool CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable.get(), msg);
    return false;
}

void CFrameWnd::OnInitMenuPopup(HMENU menu, bool sysMenu)
{
    Default();
    if (sysMenu)
        return;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;  // separators and sub-menus
        CMenuCmdUI ui(menu, static_cast<UINT>(i), id);
        ui.DoUpdate(this, true);
    }
}

LRESULT CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    if (flags == 0xFFFF && !menu) {
        m_bInMenu = false;
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        return 0;
    }
    m_bInMenu = true;
    if (flags & (MF_SEPARATOR | MF_POPUP)) {
        SetMessageText(std::string());
    } else if (flags & MF_SYSMENU) {
        if (item >= 0xF000)
            SetMessageText(GetMessageString(AFX_IDS_SCFIRST + ((item - 0xF000) >> 4)));
        else
            SetMessageText(std::string());
    } else {
        SetMessageText(GetMessageString(item));
    }
    return 0;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && bar->IsVisible())
            bar->OnUpdateCmdUI(this, true);
}

void CFrameWnd::OnClose()
{
    // Asking to save may show a box, in which another close may come.
    const CLiveRef self(this);
    CDocument* doc = GetActiveDocument();
    if (doc && (!doc->CanCloseFrame(this) || !self))
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified() || !self)
            return;
        ShowWindow(SW_HIDE);
        app->CloseAllDocuments(false);
        // Closing a document destroys its frames, this one among them when
        // it shows that document, so `this` is not touched again. A main
        // frame that no document destroyed is still m_pMainWnd (its
        // WM_NCDESTROY clears that) and is destroyed here; its own document
        // is gone, so it touches none.
        if (CWnd* main = app->m_pMainWnd)
            main->DestroyWindow();
        return;
    }
    if (doc)
        doc->OnCloseDocument();
    else
        DestroyWindow();
}

void CFrameWnd::OnSize(UINT type)
{
    Default();
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

LRESULT CFrameWnd::OnSetFocus()
{
    if (m_pViewActive && m_pViewActive->IsWindow()) {
        m_pViewActive->SetFocus();
        return 0;
    }
    return Default();
}

void CFrameWnd::OnEnable(bool enable)
{
    // A modal dialog disables the frame; its floating bars follow.
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_pMiniFrame && bar->m_pMiniFrame->IsWindow())
            ::EnableWindow(bar->m_pMiniFrame->m_hWnd, enable);
}

LRESULT CFrameWnd::OnNcActivate(bool active)
{
    // Floating bars' captions look as active as the frame's.
    const LRESULT result = Default();
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_pMiniFrame && bar->m_pMiniFrame->IsWindow())
            bar->m_pMiniFrame->SendMessage(WM_FLOATSTATUS, active);
    return result;
}

void CFrameWnd::OnExitMenuLoop()
{
    m_bInMenu = false;
    SetMessageText(AFX_IDS_IDLEMESSAGE);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM id, LPARAM text)
{
    if (text)
        SetMessageText(std::string(reinterpret_cast<const char*>(text)));
    else
        SetMessageText(static_cast<UINT>(id));
    return 0;
}

bool CFrameWnd::OnToolTipText(NMTTDISPINFOA& info)
{
    if (info.uFlags & TTF_IDISHWND)
        return false;
    // The tip is the command string's second line.
    const std::string s = LoadResString(static_cast<UINT>(info.hdr.idFrom));
    const size_t nl = s.find('\n');
    std::string tip = nl == std::string::npos ? std::string() : s.substr(nl + 1);
    tip = tip.substr(0, tip.find('\n'));
    lstrcpynA(info.szText, tip.c_str(), sizeof info.szText);
    info.lpszText = info.szText;
    return true;
}

void CFrameWnd::OnHotItemChange(const NMTBHOTITEM& hot)
{
    // A toolbar with fly-by prompts shows the hot button's prompt, unless a
    // menu's prompt is up.
    CWnd* bar = CWnd::FromHandlePermanent(hot.hdr.hwndFrom);
    const bool flyBy = bar && (static_cast<CControlBar*>(bar)->m_dwStyle & CBRS_FLYBY);
    if (!flyBy || m_bInMenu)
        return;
    if ((hot.dwFlags & HICF_LEAVING) || hot.idNew == 0) {
        m_nFlyById = 0;
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    } else if (static_cast<UINT>(hot.idNew) != m_nFlyById) {
        m_nFlyById = static_cast<UINT>(hot.idNew);
        SetMessageText(static_cast<UINT>(hot.idNew));
    }
}

void CFrameWnd::OnNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

bool CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    switch (hdr->code) {
    case TTN_GETDISPINFOA:
        return OnToolTipText(*reinterpret_cast<NMTTDISPINFOA*>(lParam)) ||
               CWnd::OnNotify(wParam, lParam, result);
    case TBN_HOTITEMCHANGE: OnHotItemChange(*reinterpret_cast<const NMTBHOTITEM*>(lParam)); return true;
    default: return CWnd::OnNotify(wParam, lParam, result);
    }
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return OnCreateLaidOutOnce(reinterpret_cast<CREATESTRUCTA*>(lParam));
    case WM_SIZE: OnSize(static_cast<UINT>(wParam)); return 0;
    case WM_SETFOCUS: return OnSetFocus();
    case WM_CLOSE: OnClose(); return 0;
    case WM_ENABLE: OnEnable(wParam != 0); break;
    case WM_NCACTIVATE: return OnNcActivate(wParam != 0);
    case WM_INITMENUPOPUP: OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), HIWORD(lParam)); return 0;
    case WM_MENUSELECT: return OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
    case WM_EXITMENULOOP: OnExitMenuLoop(); break;
    case WM_SETMESSAGESTRING: return OnSetMessageString(wParam, lParam);
    case WM_IDLEUPDATECMDUI: OnIdleUpdateCmdUI(); return 0;
    case WM_NCDESTROY: OnNcDestroy(); break;
    case WM_QUERYENDSESSION: return OnQueryEndSession();
    case WM_ENDSESSION: OnEndSession(wParam != 0); return 0;
    case WM_SYSCOLORCHANGE: OnSystemChange(message, wParam, lParam); break;
    case WM_SETTINGCHANGE: OnSystemChange(message, wParam, lParam); break;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CFrameWnd::OnQueryEndSession()
{
    CWinApp* app = AfxGetApp();
    return !app || app->m_pMainWnd != this || app->SaveAllModified();
}

void CFrameWnd::OnEndSession(bool ending)
{
    CWinApp* app = AfxGetApp();
    if (ending && app && app->m_pMainWnd == this)
        app->OnEndSession();
}

void CFrameWnd::OnSystemChange(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The system tells top-level windows only; common controls (the
    // toolbar, the list) learn of new colours and settings when passed on.
    SendMessageToDescendants(message, wParam, lParam, true);
}
