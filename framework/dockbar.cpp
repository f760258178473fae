// Dock bars, the floating tool window and the drag between them.
#include "framework/dockbar.h"

#include <windowsx.h>

#include <algorithm>

#include "framework/app.h"
#include "framework/frame.h"
#include "framework/handles.h"
#include "framework/ids.h"
#include "framework/live_ref.h"
#include "framework/resources.h"

const CRuntimeClass CDockBar::kRuntimeClass = MakeRuntimeClass<CDockBar, CControlBar>("CDockBar");
const CRuntimeClass CMiniDockFrameWnd::kRuntimeClass =
    MakeRuntimeClass<CMiniDockFrameWnd, CWnd>("CMiniDockFrameWnd");

namespace {

constexpr char kDockBarClass[] = "AfxDockBar";
constexpr char kMiniFrameClass[] = "AfxMiniFrame";
constexpr char kDragFrameClass[] = "AfxDragFrame";

// The 50% grey dither of the drag outline, black and white pixels in turn.
HBRUSH DitherBrush()
{
    // The brush keeps its own copy of the pattern, so the bitmap can go.
    static const handles::UniqueBrush dither = [] {
        static const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        const handles::UniqueBitmap bitmap(::CreateBitmap(8, 8, 1, 1, pattern));
        return handles::UniqueBrush(::CreatePatternBrush(bitmap.get()));
    }();
    return dither.get();
}

LONG Width(const RECT& r)
{
    return r.right - r.left;
}

LONG Height(const RECT& r)
{
    return r.bottom - r.top;
}

RECT RectAt(POINT topLeft, SIZE size)
{
    return RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy};
}

// The grab point carried over to a shape of another size: inside it, at
// most one pixel from its far edges.
POINT ClampInto(POINT offset, SIZE size)
{
    return POINT{std::clamp<LONG>(offset.x, 0, std::max<LONG>(0, size.cx - 1)),
                 std::clamp<LONG>(offset.y, 0, std::max<LONG>(0, size.cy - 1))};
}

}  // namespace

// --- dock bar ------------------------------------------------------------------

void CDockBar::DefineSite(CFrameWnd* frame, DWORD align, UINT id)
{
    m_dwStyle = align & CBRS_ALIGN_ANY;
    m_pDockSite = frame;
    m_nSiteId = id;
}

bool CDockBar::Create()
{
    if (m_hWnd)
        return true;
    if (!m_pDockSite ||
        !RegisterWindowClass(kDockBarClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    return CWnd::CreateEx(0, kDockBarClass, nullptr,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                          m_pDockSite->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(m_nSiteId)));
}

void CDockBar::DockControlBar(CControlBar* bar, const RECT* rect)
{
    RemoveControlBar(bar);
    size_t at = m_arrBars.size();
    if (rect) {
        // The row whose middle lies beyond the rectangle's middle, counted
        // from the frame's edge, gets the bar in front of it.
        const bool horz = IsHorizontal();
        const bool fromFar = (m_dwStyle & (CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT)) != 0;
        const LONG mid = horz ? (rect->top + rect->bottom) / 2 : (rect->left + rect->right) / 2;
        for (size_t i = 0; i < m_arrBars.size(); ++i) {
            CControlBar* other = m_arrBars[i];
            if (!other->IsVisible())
                continue;
            RECT r;
            other->GetWindowRect(&r);
            const LONG otherMid = horz ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
            if (fromFar ? mid > otherMid : mid < otherMid) {
                at = i;
                break;
            }
        }
    }
    m_arrBars.insert(m_arrBars.begin() + static_cast<std::ptrdiff_t>(at), bar);
}

void CDockBar::RemoveControlBar(CControlBar* bar)
{
    std::erase(m_arrBars, bar);
}

SIZE CDockBar::CalcFixedLayout(bool stretch, bool horizontal)
{
    (void)stretch;
    (void)horizontal;
    const bool horz = IsHorizontal();
    SIZE size{0, 0};
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible())
            continue;
        const SIZE s = bar->CalcDynamicLayout(-1, horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
        if (horz) {
            size.cy += s.cy;
            size.cx = std::max(size.cx, s.cx);
        } else {
            size.cx += s.cx;
            size.cy = std::max(size.cy, s.cy);
        }
    }
    return size;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    (void)target;
    (void)disableIfNoHandler;
}

void CDockBar::LayoutBars()
{
    const bool horz = IsHorizontal();
    RECT client;
    GetClientRect(&client);
    // Rows from the frame's edge inwards: the top bar's first row is its
    // top one, the bottom bar's its bottom one.
    LONG at = 0;
    const bool fromFar = (m_dwStyle & (CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT)) != 0;
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible())
            continue;
        const SIZE s = bar->CalcDynamicLayout(-1, (horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK) | LM_COMMIT);
        int x = 0;
        int y = 0;
        if (horz)
            y = fromFar ? client.bottom - at - s.cy : at;
        else
            x = fromFar ? client.right - at - s.cx : at;
        PlaceChild(bar->m_hWnd, x, y, s.cx, s.cy);
        at += horz ? s.cy : s.cx;
    }
}

LRESULT CDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST: return HTCLIENT;  // not the bar's drag: a dock bar itself stays put
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return 0;
    case WM_SIZE: LayoutBars(); return 0;
    case WM_NCPAINT:
        if (HasNoFrame())
            return 0;  // nothing to paint, and the default would ask for a window DC
        break;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CDockBar::HasNoFrame() const
{
    RECT window;
    RECT client;
    GetWindowRect(&window);
    GetClientRect(&client);
    return window.right - window.left == client.right && window.bottom - window.top == client.bottom;
}

// --- floating window -----------------------------------------------------------

bool CMiniDockFrameWnd::Create(CFrameWnd* frame, CControlBar* bar)
{
    if (!RegisterWindowClass(kMiniFrameClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    m_pDockSite = frame;
    m_pBar = bar;
    // The caption is the bar's own text, empty for a toolbar.
    const std::string caption = bar->GetWindowText();
    return CWnd::CreateEx(kExStyle, kMiniFrameClass, caption.c_str(), kStyle, 0, 0, 0, 0, frame->m_hWnd,
                          nullptr);
}

SIZE CMiniDockFrameWnd::WindowSizeFor(SIZE barSize)
{
    RECT r{0, 0, barSize.cx, barSize.cy};
    ::AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    return SIZE{Width(r), Height(r)};
}

void CMiniDockFrameWnd::RecalcLayout()
{
    const SIZE bar = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    const SIZE win = WindowSizeFor(bar);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, win.cx, win.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_pBar->m_hWnd, nullptr, 0, 0, bar.cx, bar.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT CMiniDockFrameWnd::SnapSize(UINT hit, const RECT& start, LONG dx, LONG dy) const
{
    const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    RECT want = start;
    if (left)
        want.left += dx;
    if (right)
        want.right += dx;
    if (top)
        want.top += dy;
    if (bottom)
        want.bottom += dy;

    // The bar decides: sideways the width picks the rows, up or down the
    // height does, and the window snaps round the layout that fits, its
    // other edges staying put.
    const SIZE frame = WindowSizeFor(SIZE{0, 0});
    const bool byHeight = !left && !right;
    const int length = byHeight ? Height(want) - frame.cy : Width(want) - frame.cx;
    const SIZE bar = m_pBar->CalcDynamicLayout(std::max(0, length), LM_HORZ | (byHeight ? LM_LENGTHY : 0));
    const SIZE win = WindowSizeFor(bar);
    RECT snapped = start;
    if (left)
        snapped.left = snapped.right - win.cx;
    else
        snapped.right = snapped.left + win.cx;
    if (top)
        snapped.top = snapped.bottom - win.cy;
    else
        snapped.bottom = snapped.top + win.cy;
    return snapped;
}

LRESULT CMiniDockFrameWnd::OnMouseActivate()
{
    // A click here brings the program forward, with the frame active.
    if (::GetForegroundWindow() != m_pDockSite->m_hWnd)
        ::SetForegroundWindow(m_pDockSite->m_hWnd);
    return MA_NOACTIVATE;
}

LRESULT CMiniDockFrameWnd::OnNcActivate()
{
    // Looks as active as the frame it belongs to.
    return DefWindowProc(WM_NCACTIVATE, ::GetActiveWindow() == m_pDockSite->m_hWnd, 0);
}

void CMiniDockFrameWnd::OnFloatStatus(bool active)
{
    DefWindowProc(WM_NCACTIVATE, active, 0);
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDown(UINT hit, POINT screen)
{
    // The caption drags the bar, the border resizes it: both with an
    // outline of our own, as the system's loops would activate the window.
    if (hit == HTCAPTION) {
        CDockContext(m_pBar).StartDrag(screen);
        return 0;
    }
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        CDockContext(m_pBar).StartResize(hit, screen);
        return 0;
    }
    return Default();
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDblClk(UINT hit)
{
    if (hit != HTCAPTION)
        return Default();
    CDockContext(m_pBar).ToggleDocking();
    return 0;
}

void CMiniDockFrameWnd::OnClose()
{
    // The close box hides the bar; View > Toolbar brings it back here.
    m_pDockSite->ShowControlBar(m_pBar, false);
}

void CMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO& info)
{
    Default();
    // As narrow as one column of buttons.
    const SIZE one = WindowSizeFor(m_pBar->CalcDynamicLayout(0, LM_HORZ));
    info.ptMinTrackSize = POINT{one.cx, WindowSizeFor(SIZE{0, 0}).cy};
}

void CMiniDockFrameWnd::OnSize()
{
    if (!m_pBar->m_hWnd || ::GetParent(m_pBar->m_hWnd) != m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    const SIZE bar = m_pBar->CalcDynamicLayout(client.right, LM_HORZ | LM_COMMIT);
    ::SetWindowPos(m_pBar->m_hWnd, nullptr, 0, 0, bar.cx, bar.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMiniDockFrameWnd::OnMove()
{
    // Where it floats, for the next time it floats.
    if (!m_pBar->IsFloating())
        return;
    RECT win;
    GetWindowRect(&win);
    m_pBar->m_ptFloat = POINT{win.left, win.top};
    m_pBar->m_bFloatPlaced = true;
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_MOUSEACTIVATE: return OnMouseActivate();
    case WM_NCACTIVATE: return OnNcActivate();
    case WM_FLOATSTATUS: OnFloatStatus(wParam != 0); return 0;
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(static_cast<UINT>(wParam), point);
    case WM_NCLBUTTONDBLCLK: return OnNcLButtonDblClk(static_cast<UINT>(wParam));
    case WM_CLOSE: OnClose(); return 0;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_SIZE: OnSize(); return 0;
    case WM_MOVE: OnMove(); break;
    case WM_SYSCOLORCHANGE: OnSystemChange(message, wParam, lParam); break;
    case WM_SETTINGCHANGE: OnSystemChange(message, wParam, lParam); break;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CMiniDockFrameWnd::OnSystemChange(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A top-level window like the frame: the floating bar hears of new
    // colours and settings only from here.
    SendMessageToDescendants(message, wParam, lParam, true);
}

// --- drag outline --------------------------------------------------------------

CDragFrame::~CDragFrame()
{
    for (HWND& side : m_sides)
        if (side)
            ::DestroyWindow(side);
}

void CDragFrame::Show(const RECT& rect, int thickness, HWND owner)
{
    if (!m_sides[0]) {
        if (!RegisterWindowClass(kDragFrameClass, 0, DitherBrush()))
            return;
        for (HWND& side : m_sides)
            side = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                                     kDragFrameClass, nullptr, WS_POPUP | WS_DISABLED, 0, 0, 0, 0, owner,
                                     nullptr, AfxGetResourceHandle(), nullptr);
    }
    const int t = thickness;
    const RECT sides[4] = {
        {rect.left, rect.top, rect.right, rect.top + t},
        {rect.left, rect.bottom - t, rect.right, rect.bottom},
        {rect.left, rect.top + t, rect.left + t, rect.bottom - t},
        {rect.right - t, rect.top + t, rect.right, rect.bottom - t},
    };
    for (size_t i = 0; i < m_sides.size(); ++i) {
        if (!m_sides[i])
            continue;
        ::SetWindowPos(m_sides[i], HWND_TOPMOST, sides[i].left, sides[i].top,
                       std::max<LONG>(0, Width(sides[i])), std::max<LONG>(0, Height(sides[i])),
                       SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ::UpdateWindow(m_sides[i]);
    }
}

void CDragFrame::Hide()
{
    for (HWND side : m_sides)
        if (side)
            ::ShowWindow(side, SW_HIDE);
}

// --- the drag ------------------------------------------------------------------

CDockContext::CDockContext(CControlBar* bar) : m_pBar(bar), m_pDockSite(bar->m_pDockSite) {}

void CDockContext::StartDrag(POINT screen)
{
    if (!m_pDockSite || !m_pBar->m_hWnd)
        return;
    // Every site the bar may be dropped on is there to be found.
    m_pDockSite->MakeDockSites();
    m_ptStart = screen;
    m_sizeHorz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    m_sizeVert = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
    m_sizeFloat = CMiniDockFrameWnd::WindowSizeFor(m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH));

    // Where the mouse holds the bar now, and the same spot in its other
    // shapes: across a turn the two coordinates change places.
    RECT now;
    if (m_pBar->IsFloating() && m_pBar->m_pMiniFrame)
        m_pBar->m_pMiniFrame->GetWindowRect(&now);
    else
        m_pBar->GetWindowRect(&now);
    const POINT off{screen.x - now.left, screen.y - now.top};
    const POINT turned{off.y, off.x};
    if (m_pBar->IsFloating()) {
        m_offFloat = off;
        m_offHorz = ClampInto(off, m_sizeHorz);
        m_offVert = ClampInto(off, m_sizeVert);
    } else if (m_pBar->IsHorizontal()) {
        m_offHorz = off;
        m_offVert = ClampInto(turned, m_sizeVert);
        m_offFloat = ClampInto(off, m_sizeFloat);
    } else {
        m_offVert = off;
        m_offHorz = ClampInto(turned, m_sizeHorz);
        m_offFloat = ClampInto(turned, m_sizeFloat);
    }
    if (Track())
        EndDrag();
    m_frame.Hide();
}

void CDockContext::StartResize(UINT hit, POINT screen)
{
    if (!m_pBar->m_pMiniFrame || !m_pBar->IsFloating())
        return;
    m_nHitTest = hit;
    m_ptStart = screen;
    m_pBar->m_pMiniFrame->GetWindowRect(&m_rectStart);
    m_rectLast = m_rectStart;
    if (Track())
        EndDrag();
    m_frame.Hide();
}

bool CDockContext::Track()
{
    // What the loop dispatches may close the frame, and the bar with it.
    const CLiveRef bar(m_pBar);
    const CLiveRef site(m_pDockSite);
    HWND window =
        m_pBar->IsFloating() && m_pBar->m_pMiniFrame ? m_pBar->m_pMiniFrame->m_hWnd : m_pBar->m_hWnd;
    // Released however the drag ends, a throw from a step of it included.
    const handles::SetCaptureGuard capture(window);
    bool done = false;
    bool dropped = false;
    while (!done) {
        MSG msg;
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!capture.Holds() || !bar || !site) {
            // Someone else took the mouse: the drag is off, and the message
            // that came goes where it would have gone without the drag.
            AfxGetApp()->HandleMessage(msg);
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONUP:
            dropped = m_bMoved;
            done = true;
            break;
        case WM_MOUSEMOVE: Move(msg.pt); break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE) {
                done = true;
            } else if (msg.wParam == VK_CONTROL && m_bMoved) {
                Move(msg.pt);  // the outline changes at once
            }
            break;
        case WM_RBUTTONDOWN:
        case WM_CANCELMODE: done = true; break;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: break;  // not while dragging
        default:
            ::DispatchMessageA(&msg);
            if (!bar || !site)
                return false;
            break;
        }
    }
    return dropped && bar && site;
}

void CDockContext::Move(POINT screen)
{
    if (!m_bMoved) {
        // A press is not a drag until the mouse has really moved.
        if (std::abs(screen.x - m_ptStart.x) <= ::GetSystemMetrics(SM_CXDRAG) &&
            std::abs(screen.y - m_ptStart.y) <= ::GetSystemMetrics(SM_CYDRAG))
            return;
        m_bMoved = true;
    }
    if (m_nHitTest) {
        m_rectLast = m_pBar->m_pMiniFrame->SnapSize(m_nHitTest, m_rectStart, screen.x - m_ptStart.x,
                                                    screen.y - m_ptStart.y);
        m_frame.Show(m_rectLast, 4, m_pDockSite->m_hWnd);
        return;
    }
    const RECT horz = RectAt(POINT{screen.x - m_offHorz.x, screen.y - m_offHorz.y}, m_sizeHorz);
    const RECT vert = RectAt(POINT{screen.x - m_offVert.x, screen.y - m_offVert.y}, m_sizeVert);
    const RECT floating = RectAt(POINT{screen.x - m_offFloat.x, screen.y - m_offFloat.y}, m_sizeFloat);
    // Ctrl held keeps the bar from docking.
    const bool noDock = ::GetKeyState(VK_CONTROL) < 0;
    m_pTarget = noDock ? nullptr : m_pDockSite->CanDock(horz, vert, m_pBar->m_dwDockStyle);
    if (m_pTarget)
        m_rectLast = m_pTarget->IsHorizontal() ? horz : vert;
    else
        m_rectLast = floating;
    m_frame.Show(m_rectLast, m_pTarget ? 2 : 4, m_pDockSite->m_hWnd);
}

void CDockContext::EndDrag()
{
    m_frame.Hide();
    if (m_nHitTest) {
        // The window's new size makes the bar commit to the rows it shows.
        ::SetWindowPos(m_pBar->m_pMiniFrame->m_hWnd, nullptr, m_rectLast.left, m_rectLast.top,
                       Width(m_rectLast), Height(m_rectLast), SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (m_pTarget)
        m_pDockSite->DockControlBar(m_pBar, m_pTarget, &m_rectLast);
    else
        m_pDockSite->FloatControlBar(m_pBar, POINT{m_rectLast.left, m_rectLast.top});
}

void CDockContext::ToggleDocking()
{
    if (!m_pDockSite)
        return;
    if (m_pBar->IsFloating()) {
        CDockBar* last = m_pDockSite->GetDockBar(m_pBar->m_nLastDockId);
        m_pDockSite->DockControlBar(m_pBar, last, nullptr);
        return;
    }
    POINT where = m_pBar->m_ptFloat;
    if (!m_pBar->m_bFloatPlaced) {
        RECT now;
        m_pBar->GetWindowRect(&now);
        where = POINT{now.left, now.top};
    }
    m_pDockSite->FloatControlBar(m_pBar, where);
}
