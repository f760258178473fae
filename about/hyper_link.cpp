// The hyperlink control: setup on subclassing, colours, pointer, hover
// tracking, following the link and fitting to the text.
#include "about/hyper_link.h"

#include "about/link_command.h"
#include "about/link_opener.h"
#include "framework/gdi_text.h"
#include "framework/handles.h"

using namespace holtscan;

const CRuntimeClass CHyperLink::kRuntimeClass = MakeRuntimeClass<CHyperLink, CStatic>("CHyperLink");

namespace {

POINT PointFrom(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

Rect RectFrom(const RECT& r)
{
    return Rect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

void CHyperLink::SetStateColors(COLORREF link, COLORREF active, COLORREF visited, COLORREF hover)
{
    s_linkColor = link;
    s_activeColor = active;
    s_visitedColor = visited;
    s_hoverColor = hover == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_HIGHLIGHT) : hover;
}

void CHyperLink::SetTarget(std::string target)
{
    m_target = std::move(target);
    if (!IsWindow())
        return;
    ShowWindow(SW_HIDE);
    FitToText();
    m_tipCtrl.UpdateTipText(m_target, this, kToolId);
    ShowWindow(SW_SHOW);
}

void CHyperLink::FitToText()
{
    if ((m_options & HLO_FITTOTEXT) == 0)
        return;
    RECT window{}, client{};
    GetWindowRect(&window);
    if (HWND parent = GetParent())
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);
    GetClientRect(&client);

    const std::string text = GetWindowText();
    SIZE extent{};
    {
        const handles::WindowDc dc(m_hWnd);
        // Without a link font it measures in the font the DC has.
        const handles::SelectObjectGuard font(dc.get(), m_linkFont.GetSafeHandle());
        extent = gdi::TextExtent(dc.get(), text);
    }

    const Placement at =
        FitToTextPlacement(RectFrom(window), RectFrom(client), extent.cx, extent.cy, GetStyle());
    MoveWindow(at.x, at.y, at.width, at.height, TRUE);
}

void CHyperLink::Repaint()
{
    // The text goes onto whatever lies behind it, so the parent must paint
    // that first: drawn again over itself, smoothed text grows darker.
    // Without a window there is nothing to repaint, and a null window would
    // repaint every window of the desktop.
    if (!IsWindow())
        return;
    HWND parent = GetParent();
    if (!parent) {
        Invalidate(TRUE);
        return;
    }
    RECT area{};
    GetWindowRect(&area);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    ::RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CHyperLink::FollowLink()
{
    const int result = OpenTarget(m_target.c_str(), SW_SHOW);
    if (!IsOpenSuccess(result)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        ShowOpenError(result);
        return;
    }
    m_visited = TRUE;
    Repaint();
}

void CHyperLink::LoadHandCursor()
{
    if (s_handCursor)
        return;
    char directory[MAX_PATH] = "";
    ::GetWindowsDirectoryA(directory, MAX_PATH);
    const std::string path = std::string(directory) + "\\winhlp32.exe";
    // Mapped for its resources only: no code of it runs and nothing it
    // imports is loaded, and the file need not be a 32-bit program.
    // Systems before Vista know only the data-file flag.
    handles::UniqueModule module(
        ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER)
        module.reset(::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
        return;
    // A copy, because the module's own cursor goes with the module.
    if (HCURSOR hand = ::LoadCursorA(module.get(), MAKEINTRESOURCEA(106)))
        s_handCursor = static_cast<HCURSOR>(::CopyIcon(hand));
}

void CHyperLink::PreSubclassWindow()
{
    if (m_target.empty())
        m_target = GetWindowText();
    if (GetWindowText().empty())
        SetWindowText(m_target);

    if (auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) {
        LOGFONTA logFont{};
        ::GetObjectA(font, sizeof logFont, &logFont);
        logFont.lfUnderline = (m_options & HLO_UNDERLINE) ? 1 : 0;
        if (m_linkFont.CreateFontIndirect(&logFont))
            SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_linkFont.GetSafeHandle()), TRUE);
        FitToText();
    } else {
        // It draws with the system font it has; leave its size alone for good.
        m_options &= ~HLO_FITTOTEXT;
    }

    if ((m_options & HLO_NOHANDCURSOR) == 0)
        LoadHandCursor();

    RECT client{};
    GetClientRect(&client);
    m_tipCtrl.Create(this, 0);
    m_tipCtrl.AddTool(this, m_target, &client, kToolId);

    CStatic::PreSubclassWindow();
}

bool CHyperLink::PreTranslateMessage(MSG* msg)
{
    if (m_tipCtrl.IsWindow())
        m_tipCtrl.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

LRESULT CHyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR: return OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), PointFrom(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), PointFrom(lParam)); return 0;
    case WM_SETFOCUS: OnSetFocus(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_NCHITTEST: return OnNcHitTest(PointFrom(lParam));
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), PointFrom(lParam)); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(reinterpret_cast<HWND>(lParam)); return 0;
    default: break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

bool CHyperLink::OnReflect(UINT reflected, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (reflected != WM_REFLECT_CTLCOLOR)
        return CStatic::OnReflect(reflected, wParam, lParam, result);
    *result = reinterpret_cast<LRESULT>(CtlColor(reinterpret_cast<HDC>(wParam), static_cast<UINT>(lParam)));
    return true;
}

HBRUSH CHyperLink::CtlColor(HDC dc, UINT ctlType)
{
    (void)ctlType;
    const LinkColours colours{s_linkColor, s_activeColor, s_visitedColor, s_hoverColor};
    const LinkState state{m_active != FALSE, m_hover != FALSE, m_visited != FALSE};
    ::SetTextColor(dc, ChooseLinkColour(colours, m_options, state));
    ::SetBkMode(dc, TRANSPARENT);
    // No background of its own: the dialog's shows through behind the text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CHyperLink::OnSetCursor(HWND wnd, UINT hitTest, UINT message)
{
    (void)wnd;
    (void)hitTest;
    (void)message;
    if (!s_handCursor)
        return FALSE;
    ::SetCursor(s_handCursor);
    return TRUE;
}

void CHyperLink::OnMouseMove(UINT flags, POINT point)
{
    (void)flags;
    if (!m_hover) {
        m_hover = TRUE;
        Repaint();
        // Captured, so that the move that leaves the control still comes here.
        ::SetCapture(m_hWnd);
        return;
    }
    RECT client{};
    GetClientRect(&client);
    if (!::PtInRect(&client, point)) {
        m_hover = FALSE;
        ::ReleaseCapture();
        Repaint();
    }
}

void CHyperLink::OnLButtonUp(UINT flags, POINT point)
{
    (void)flags;
    (void)point;
    const LinkState state{m_active != FALSE, m_hover != FALSE, m_visited != FALSE};
    if (FollowsOnButtonUp(m_options, state))
        FollowLink();
}

void CHyperLink::OnSetFocus(HWND oldWnd)
{
    (void)oldWnd;
    m_active = TRUE;
    Repaint();
}

void CHyperLink::OnKillFocus(HWND newWnd)
{
    (void)newWnd;
    m_hover = FALSE;
    m_active = FALSE;
    // The capture goes with the hover: kept, it would hand the link the
    // next click meant for another control.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Repaint();
}

void CHyperLink::OnCaptureChanged(HWND newCapture)
{
    (void)newCapture;
    // Another window took the mouse: the pointer is no longer followed here.
    if (!m_hover)
        return;
    m_hover = FALSE;
    Repaint();
}

void CHyperLink::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    (void)repeat;
    (void)flags;
    if (key == VK_SPACE)
        FollowLink();
    else
        Default();
}

UINT CHyperLink::OnNcHitTest(POINT screen)
{
    (void)screen;
    // A plain static is transparent to the mouse; the link wants its clicks.
    return HTCLIENT;
}

void CHyperLink::OnLButtonDown(UINT flags, POINT point)
{
    (void)flags;
    (void)point;
    if (m_options & HLO_FOCUSONCLICK)
        SetFocus();
    if (FollowsOnButtonDown(m_options))
        FollowLink();
    m_active = TRUE;
}
