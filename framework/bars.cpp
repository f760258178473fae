// The toolbar and the status bar.
#include "framework/bars.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "framework/app.h"
#include "framework/dockbar.h"
#include "framework/frame.h"
#include "framework/gdi_text.h"
#include "framework/handles.h"
#include "framework/ids.h"
#include "framework/resources.h"
#include "framework/toolbar_wrap.h"

const CRuntimeClass CControlBar::kRuntimeClass = MakeRuntimeClass<CControlBar, CWnd>("CControlBar");
const CRuntimeClass CToolBar::kRuntimeClass = MakeRuntimeClass<CToolBar, CControlBar>("CToolBar");
const CRuntimeClass CStatusBar::kRuntimeClass = MakeRuntimeClass<CStatusBar, CControlBar>("CStatusBar");

namespace {

inline constexpr WORD kToolbarResourceType = 241;
inline constexpr int kSeparatorWidth = 8;

class CToolCmdUI : public CCmdUI {
public:
    CToolCmdUI(HWND toolbar, UINT index, UINT id) : m_toolbar(toolbar)
    {
        m_nIndex = index;
        m_nID = id;
    }
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        const bool now = ::SendMessageA(m_toolbar, TB_ISBUTTONENABLED, m_nID, 0) != 0;
        if (now != on)
            ::SendMessageA(m_toolbar, TB_ENABLEBUTTON, m_nID, MAKELPARAM(on ? TRUE : FALSE, 0));
    }
    void SetCheck(int check) override
    {
        const bool now = ::SendMessageA(m_toolbar, TB_ISBUTTONCHECKED, m_nID, 0) != 0;
        if (now != (check != 0))
            ::SendMessageA(m_toolbar, TB_CHECKBUTTON, m_nID, MAKELPARAM(check ? TRUE : FALSE, 0));
    }

private:
    HWND m_toolbar;
};

class CStatusCmdUI : public CCmdUI {
public:
    CStatusCmdUI(UINT index, UINT id, bool& on) : m_on(on)
    {
        m_nIndex = index;
        m_nID = id;
    }
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        m_on = on;
    }

private:
    bool& m_on;
};

HFONT WindowFont(HWND hwnd)
{
    auto font = reinterpret_cast<HFONT>(::SendMessageA(hwnd, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

// --- control bar -------------------------------------------------------------

CControlBar::~CControlBar()
{
    // The bar's window goes before its floating window, which would
    // otherwise destroy it as a child while this object is half gone.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(UnsubclassWindow());
    m_pMiniFrame.reset();
}

SIZE CControlBar::CalcDynamicLayout(int length, DWORD mode)
{
    (void)length;
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle)
{
    (void)oldStyle;
    (void)newStyle;
}

bool CControlBar::IsDragPoint(POINT client) const
{
    (void)client;
    return true;
}

void CControlBar::EnableDocking(DWORD dockStyle)
{
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
}

void CControlBar::SetBarStyle(DWORD style)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = style;
    if (old != style)
        OnBarStyleChange(old, style);
}

bool CControlBar::IsFloating() const
{
    return (m_dwStyle & CBRS_FLOATING) != 0;
}

bool CControlBar::IsHorizontal() const
{
    return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
}

bool CControlBar::IsVisible() const
{
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

bool CControlBar::IsDockBar() const
{
    return IsKindOf(&CDockBar::kRuntimeClass);
}

bool CControlBar::HasGripper() const
{
    return (m_dwStyle & CBRS_GRIPPER) && !IsFloating();
}

void CControlBar::DrawGripper(HDC dc, const RECT& window) const
{
    if (!HasGripper())
        return;
    // Each bar is three pixels thick: light above and left, dark below and
    // right, with a pixel between the two.
    for (int i = 0; i < 2; ++i) {
        const int at = 2 + 4 * i;
        RECT bar = IsHorizontal()
                       ? RECT{window.left + at, window.top + 2, window.left + at + 3, window.bottom - 2}
                       : RECT{window.left + 2, window.top + at, window.right - 2, window.top + at + 3};
        ::DrawEdge(dc, &bar, BDR_RAISEDINNER, BF_RECT);
    }
}

bool CControlBar::IsDockable() const
{
    return m_dwDockStyle != 0 && m_pDockSite != nullptr;
}

LRESULT CControlBar::OnNcHitTest(POINT screen)
{
    // The gripper and the borders belong to the bar: a press there grabs it.
    RECT win;
    GetWindowRect(&win);
    if (IsDockable() && ::PtInRect(&win, screen))
        return HTCLIENT;
    return Default();
}

LRESULT CControlBar::OnLButtonDown(POINT client, bool doubleClick)
{
    if (!IsDockable() || !IsDragPoint(client))
        return Default();
    POINT screen = client;
    ::ClientToScreen(m_hWnd, &screen);
    CDockContext context(this);
    if (doubleClick)
        context.ToggleDocking();
    else
        context.StartDrag(screen);
    return 0;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_IDLEUPDATECMDUI: return 0;  // the frame updates its bars itself
    case WM_NCHITTEST: return OnNcHitTest(point);
    case WM_LBUTTONDOWN: return OnLButtonDown(point, false);
    case WM_LBUTTONDBLCLK: return OnLButtonDown(point, true);
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// --- toolbar -------------------------------------------------------------------

CToolBar::~CToolBar()
{
    // As ~CControlBar does, but here: the window draws from m_hbmImageWell,
    // which is gone by the time the base destructor runs.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(UnsubclassWindow());
}

bool CToolBar::CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, RECT borders, UINT id)
{
    // Every caller passes an empty rectangle: the bar's margins (gripper
    // and border) follow from its style alone.
    (void)borders;
    m_dwStyle = style & CBRS_ALL;
    const DWORD windowStyle =
        (style & ~CBRS_ALL) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, parent->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        return false;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Commands, tooltips and hot-item changes go to the frame wherever the
    // bar sits: in the frame, a dock bar or a floating window.
    SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(parent->m_hWnd));
    // The tips are made when the mouse first comes to the bar: a tooltip
    // window is a window of its own, and most of what the bar costs to
    // make at start-up.
    m_bTipsToMake = (m_dwStyle & CBRS_TOOLTIPS) != 0;
    m_pDockSite = parent;
    parent->AddControlBar(this);
    return true;
}

bool CToolBar::LoadToolBar(UINT resourceId)
{
    DWORD bytes = 0;
    const auto* words = static_cast<const WORD*>(
        LockResourceData(resourceId, MAKEINTRESOURCEA(kToolbarResourceType), &bytes));
    if (!words || bytes < 8 || words[0] != 1)
        return false;
    const WORD count = words[3];
    if (bytes < 8u + 2u * count)
        return false;
    std::vector<UINT> ids(words + 4, words + 4 + count);

    // Black, greys and white follow the current button colours.
    handles::UniqueBitmap bitmap(
        ::CreateMappedBitmap(AfxGetResourceHandle(), static_cast<INT_PTR>(resourceId), 0, nullptr, 0));
    if (!bitmap)
        return false;
    m_hbmImageWell = std::move(bitmap);
    m_nIDBitmap = resourceId;

    m_sizeImage = {words[1], words[2]};
    m_sizeButton = {words[1] + 7, words[2] + 7};
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(m_sizeImage.cx, m_sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
    m_nImages = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](UINT i) { return i != 0; }));
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell.get())};
    SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(m_nImages), reinterpret_cast<LPARAM>(&add));
    return SetButtons(ids);
}

bool CToolBar::SetButtons(const std::vector<UINT>& ids)
{
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (UINT id : ids) {
        TBBUTTON b{};
        if (id == 0) {
            b.iBitmap = kSeparatorWidth;
            b.fsStyle = TBSTYLE_SEP;
        } else {
            b.iBitmap = image++;
            b.idCommand = static_cast<int>(id);
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = TBSTYLE_BUTTON;
        }
        buttons.push_back(b);
    }
    m_ids = ids;
    if (!buttons.empty() &&
        !SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())))
        return false;
    return true;
}

RECT CToolBar::Margins(DWORD style) const
{
    RECT m{2, 2, 2, 2};
    if ((style & CBRS_GRIPPER) && !(style & CBRS_FLOATING)) {
        if (style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
            m.left += kGripper;
        else
            m.top += kGripper;
    }
    return m;
}

SIZE CToolBar::CalcFixedLayout(bool stretch, bool horizontal)
{
    return CalcDynamicLayout(-1,
                             (stretch ? LM_STRETCH : 0) | (horizontal ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
}

SIZE CToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    // The items as the wrap rules see them; separators keep their width.
    const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    std::vector<holtscan::BarItem> items;
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        const bool sep = (b.fsStyle & TBSTYLE_SEP) != 0;
        items.push_back({sep ? (b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth) : m_sizeButton.cx, sep});
    }
    DWORD style = m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    if (mode & LM_VERTDOCK)
        style |= CBRS_ALIGN_LEFT;
    else if (mode & LM_HORZDOCK)
        style |= CBRS_ALIGN_TOP;
    else
        style |= CBRS_ALIGN_TOP | CBRS_FLOATING;
    const RECT m = Margins(style);
    int wrapWidth = 0;
    if (mode & LM_VERTDOCK) {
        holtscan::WrapEachItem(items);
    } else if (mode & LM_HORZDOCK) {
        holtscan::WrapBarItems(items, 0x7FFF);
    } else if ((mode & LM_LENGTHY) && length >= 0) {
        // Floating, sized by its height: the narrowest rows that fit.
        wrapWidth = holtscan::WrapToHeight(items, length - m.top - m.bottom, m_sizeButton.cy);
    } else {
        // Floating: rows as wide as the window asks, or as chosen last.
        wrapWidth = (mode & LM_MRUWIDTH) || length < 0 ? m_nMRUWidth : length - m.left - m.right;
        holtscan::WrapBarItems(items, wrapWidth);
    }
    const holtscan::BarExtent extent = holtscan::MeasureBarItems(items, m_sizeButton.cy);
    SIZE size{extent.cx + m.left + m.right, std::max<LONG>(extent.cy, m_sizeButton.cy) + m.top + m.bottom};
    if (mode & LM_COMMIT) {
        std::vector<bool> wraps;
        for (const auto& item : items)
            wraps.push_back(item.wrap);
        ApplyWraps(wraps);
        if (style & CBRS_FLOATING)
            m_nMRUWidth = std::max(wrapWidth, holtscan::NarrowestRow(items));
    }
    if ((mode & LM_STRETCH) && m_pDockSite) {
        RECT client;
        m_pDockSite->GetClientRect(&client);
        if (mode & LM_HORZ)
            size.cx = std::max<LONG>(size.cx, client.right - client.left);
        else
            size.cy = std::max<LONG>(size.cy, client.bottom - client.top);
    }
    return size;
}

void CToolBar::ApplyWraps(const std::vector<bool>& wraps)
{
    bool changed = false;
    for (size_t i = 0; i < wraps.size(); ++i) {
        TBBUTTONINFOA info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_BYINDEX | TBIF_STATE;
        if (SendMessage(TB_GETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info)) < 0)
            continue;
        const BYTE state = wraps[i] ? (info.fsState | TBSTATE_WRAP) : (info.fsState & ~TBSTATE_WRAP);
        if (state == info.fsState)
            continue;
        info.fsState = state;
        SendMessage(TB_SETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
        changed = true;
    }
    if (changed) {
        // Makes the control lay its items out again with the new rows.
        SendMessage(TB_AUTOSIZE);
        Invalidate();
    }
}

void CToolBar::DrawRowSeparators()
{
    // The control leaves a separator that ends a row at the row's end as an
    // upright line; here it becomes a lying line in the gap below the row.
    RECT client;
    GetClientRect(&client);
    std::optional<handles::WindowDc> dc;
    const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        if (!(b.fsStyle & TBSTYLE_SEP) || !(b.fsState & TBSTATE_WRAP) || (b.fsState & TBSTATE_HIDDEN))
            continue;
        RECT item{};
        SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        if (!dc)
            dc.emplace(m_hWnd);
        ::FillRect(dc->get(), &item, ::GetSysColorBrush(COLOR_BTNFACE));
        const int gap = (b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth) * 2 / 3;
        const int y = item.bottom + gap / 2 - 1;
        RECT shadow{client.left + 1, y, client.right - 1, y + 1};
        RECT light{client.left + 1, y + 1, client.right - 1, y + 2};
        ::FillRect(dc->get(), &shadow, ::GetSysColorBrush(COLOR_BTNSHADOW));
        ::FillRect(dc->get(), &light, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    }
}

void CToolBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle)
{
    if (Margins(oldStyle).left != Margins(newStyle).left || Margins(oldStyle).top != Margins(newStyle).top)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool CToolBar::IsDragPoint(POINT client) const
{
    // Anywhere but on a button: the gripper, the borders, separators.
    return SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&client)) < 0;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == 0)
            continue;
        CToolCmdUI ui(m_hWnd, static_cast<UINT>(i), m_ids[i]);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}

void CToolBar::OnNcCalcSize(RECT& client)
{
    // Room for the gripper at the leading edge and a thin border.
    const RECT m = Margins(m_dwStyle);
    client.left += m.left;
    client.top += m.top;
    client.right -= m.right;
    client.bottom -= m.bottom;
}

LRESULT CToolBar::OnPaint(HDC given)
{
    const LRESULT r = Default();
    if (!given)
        DrawRowSeparators();
    return r;
}

void CToolBar::MakeTips()
{
    m_bTipsToMake = false;
    // Owned by the frame, as the bar's own tips would be: a floating
    // window comes and goes with the bar in it, the frame stays. Tips also
    // while the bar floats in a window that is never active.
    HWND owner = m_pDockSite ? m_pDockSite->m_hWnd : ::GetAncestor(m_hWnd, GA_ROOT);
    HWND tips =
        ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!tips)
        return;
    SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips));
    // Buttons added before the bar had its tips are no tools of them, so
    // they are added again, each as it is. They stand where they stood
    // and look as they looked: what was painted stays.
    const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&buttons[i]));
    const bool paintDue = ::GetUpdateRect(m_hWnd, nullptr, FALSE) != FALSE;
    for (int i = count; i-- > 0;)
        SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(i));
    if (count > 0)
        SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data()));
    if (!paintDue)
        ::ValidateRect(m_hWnd, nullptr);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bTipsToMake && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        MakeTips();
    switch (message) {
    case WM_NCCALCSIZE: OnNcCalcSize(*reinterpret_cast<RECT*>(lParam)); return 0;
    case WM_PAINT: return OnPaint(reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT: OnNcPaint(); return 0;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
    default: break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CToolBar::OnSysColorChange()
{
    // The control takes the new colours for what it draws itself; the
    // images were mapped to the colours of their time.
    Default();
    if (!m_hbmImageWell)
        return;
    handles::UniqueBitmap bitmap(
        ::CreateMappedBitmap(AfxGetResourceHandle(), static_cast<INT_PTR>(m_nIDBitmap), 0, nullptr, 0));
    if (!bitmap)
        return;
    TBREPLACEBITMAP replace{nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell.get()), nullptr,
                            reinterpret_cast<UINT_PTR>(bitmap.get()), m_nImages};
    if (!SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)))
        return;
    m_hbmImageWell = std::move(bitmap);
    Invalidate();
}

void CToolBar::OnNcPaint()
{
    const handles::WindowDc windowDc(m_hWnd, handles::DcArea::window);
    HDC dc = windowDc.get();
    RECT win;
    GetWindowRect(&win);
    ::OffsetRect(&win, -win.left, -win.top);
    const RECT m = Margins(m_dwStyle);
    ::ExcludeClipRect(dc, win.left + m.left, win.top + m.top, win.right - m.right, win.bottom - m.bottom);
    ::FillRect(dc, &win, ::GetSysColorBrush(COLOR_BTNFACE));
    DrawGripper(dc, win);
}

// --- status bar ----------------------------------------------------------------

bool CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id)
{
    m_dwStyle = style & CBRS_ALL;
    DWORD windowStyle = (style & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (parent->GetStyle() & WS_THICKFRAME)
        windowStyle |= SBARS_SIZEGRIP;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, parent->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        return false;
    m_pDockSite = parent;
    parent->AddControlBar(this);
    return true;
}

bool CStatusBar::SetIndicators(const UINT* ids, int count)
{
    std::vector<Pane> panes;
    {
        const handles::WindowDc dc(m_hWnd);
        const handles::SelectObjectGuard font(dc.get(), WindowFont(m_hWnd));
        for (int i = 0; i < count; ++i) {
            Pane p{ids[i], {}, {}, 0};
            if (p.id != ID_SEPARATOR) {
                if (!LoadResString(p.id, p.text))
                    return false;
                p.width = gdi::TextExtent(dc.get(), p.text).cx + 8;
            }
            panes.push_back(std::move(p));
        }
    }
    m_panes = std::move(panes);
    ApplyParts();
    return true;
}

void CStatusBar::ApplyParts()
{
    if (m_panes.empty())
        return;
    RECT client;
    GetClientRect(&client);
    const int grip = (GetStyle() & SBARS_SIZEGRIP) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    // Right edges, from the last pane backwards; the first pane, the
    // message line, takes whatever width is left.
    std::vector<int> rights(m_panes.size());
    int x = client.right - grip;
    for (size_t i = m_panes.size() - 1; i > 0; --i) {
        rights[i] = std::max(0, x);
        x -= m_panes[i].width + 2;
    }
    rights[0] = std::max(0, x);
    SendMessage(SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const UINT flags = (m_panes[i].id == ID_SEPARATOR && i == 0) ? SBT_NOBORDERS : 0;
        SendMessage(SB_SETTEXTA, i | flags, reinterpret_cast<LPARAM>(m_panes[i].shown.c_str()));
    }
}

void CStatusBar::SetPaneText(int index, const std::string& text)
{
    if (index < 0 || static_cast<size_t>(index) >= m_panes.size())
        return;
    Pane& p = m_panes[static_cast<size_t>(index)];
    if (p.shown == text)
        return;
    p.shown = text;
    const UINT flags = (p.id == ID_SEPARATOR && index == 0) ? SBT_NOBORDERS : 0;
    SendMessage(SB_SETTEXTA, static_cast<WPARAM>(index) | flags, reinterpret_cast<LPARAM>(p.shown.c_str()));
}

SIZE CStatusBar::CalcFixedLayout(bool stretch, bool horizontal)
{
    (void)stretch;
    (void)horizontal;
    TEXTMETRICA tm{};
    {
        const handles::WindowDc dc(m_hWnd);
        const handles::SelectObjectGuard font(dc.get(), WindowFont(m_hWnd));
        ::GetTextMetricsA(dc.get(), &tm);
    }
    RECT client{};
    if (m_pDockSite)
        m_pDockSite->GetClientRect(&client);
    return SIZE{client.right - client.left, tm.tmHeight + tm.tmExternalLeading + 8};
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    (void)disableIfNoHandler;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == ID_SEPARATOR)
            continue;
        bool on = true;
        CStatusCmdUI ui(static_cast<UINT>(i), m_panes[i].id, on);
        ui.DoUpdate(target, false);
        // A pane that is off keeps its width and shows nothing.
        SetPaneText(static_cast<int>(i), on ? m_panes[i].text : std::string());
    }
}

LRESULT CStatusBar::OnSize()
{
    // The panes keep their widths from the right edge.
    const LRESULT r = Default();
    ApplyParts();
    return r;
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: return OnSize();
    default: break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
