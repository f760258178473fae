// The toolbar and the status bar.
#include "framework/bars.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/app.h"
#include "framework/frame.h"
#include "framework/ids.h"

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
        m_bEnableChanged = true;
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
        m_bEnableChanged = true;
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

void CControlBar::EnableDocking(DWORD dockStyle)
{
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
}

bool CControlBar::IsFloating() const
{
    return m_pDockSite && m_hWnd && ::GetAncestor(m_hWnd, GA_ROOT) != m_pDockSite->m_hWnd;
}

bool CControlBar::IsHorizontal() const
{
    return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
}

bool CControlBar::IsVisible() const
{
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IDLEUPDATECMDUI)
        return 0;  // the frame updates its bars itself
    return CWnd::WindowProc(message, wParam, lParam);
}

// --- toolbar -------------------------------------------------------------------

CToolBar::~CToolBar()
{
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, RECT borders, UINT id)
{
    (void)borders;
    m_dwStyle = style & CBRS_ALL;
    m_nGripper = (m_dwStyle & CBRS_GRIPPER) ? 8 : 0;
    DWORD windowStyle = (style & ~CBRS_ALL) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (m_dwStyle & CBRS_TOOLTIPS)
        windowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, parent->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(parent->m_hWnd));
    m_pDockSite = parent;
    parent->AddControlBar(this);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT resourceId)
{
    HINSTANCE inst = AfxGetResourceHandle();
    HRSRC res = ::FindResourceA(inst, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(kToolbarResourceType));
    if (!res)
        return FALSE;
    const DWORD bytes = ::SizeofResource(inst, res);
    const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(inst, res)));
    if (!words || bytes < 8 || words[0] != 1)
        return FALSE;
    const WORD count = words[3];
    if (bytes < 8u + 2u * count)
        return FALSE;
    std::vector<UINT> ids(words + 4, words + 4 + count);

    // Black, greys and white follow the current button colours.
    HBITMAP bitmap = ::CreateMappedBitmap(inst, static_cast<INT_PTR>(resourceId), 0, nullptr, 0);
    if (!bitmap)
        return FALSE;
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;

    m_sizeImage = {words[1], words[2]};
    m_sizeButton = {words[1] + 7, words[2] + 7};
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(m_sizeImage.cx, m_sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
    const int images = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](UINT i) { return i != 0; }));
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
    SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(images), reinterpret_cast<LPARAM>(&add));
    return SetButtons(ids);
}

BOOL CToolBar::SetButtons(const std::vector<UINT>& ids)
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
        return FALSE;
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_ids.size() ? m_ids[static_cast<size_t>(index)] : 0;
}

int CToolBar::GetCount() const
{
    return static_cast<int>(m_ids.size());
}

SIZE CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    int width = 0;
    const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    if (count > 0) {
        RECT r{};
        SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&r));
        width = r.right;
    }
    const int border = 2;
    SIZE size{width + m_nGripper + 2 * border, m_sizeButton.cy + 2 * border};
    if (stretch && m_pDockSite) {
        RECT client;
        m_pDockSite->GetClientRect(&client);
        if (horizontal)
            size.cx = std::max<LONG>(size.cx, client.right - client.left);
    }
    return size;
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

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        // Room for the gripper at the leading edge and a thin border.
        auto* r = reinterpret_cast<RECT*>(lParam);
        r->left += m_nGripper + 2;
        r->top += 2;
        r->right -= 2;
        r->bottom -= 2;
        return 0;
    }
    case WM_NCPAINT: {
        HDC dc = ::GetWindowDC(m_hWnd);
        RECT win;
        GetWindowRect(&win);
        ::OffsetRect(&win, -win.left, -win.top);
        RECT client;
        GetClientRect(&client);
        ::OffsetRect(&client, m_nGripper + 2, 2);
        ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        ::FillRect(dc, &win, ::GetSysColorBrush(COLOR_BTNFACE));
        if (m_nGripper) {
            RECT g{win.left + 3, win.top + 3, win.left + 6, win.bottom - 3};
            ::DrawEdge(dc, &g, BDR_RAISEDINNER, BF_RECT);
        }
        ::ReleaseDC(m_hWnd, dc);
        return 0;
    }
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// --- status bar ----------------------------------------------------------------

BOOL CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id)
{
    m_dwStyle = style & CBRS_ALL;
    DWORD windowStyle = (style & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (parent->GetStyle() & WS_THICKFRAME)
        windowStyle |= SBARS_SIZEGRIP;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, parent->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        return FALSE;
    m_pDockSite = parent;
    parent->AddControlBar(this);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    std::vector<Pane> panes;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, WindowFont(m_hWnd));
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        Pane p{ids[i], {}, {}, 0};
        if (p.id != ID_SEPARATOR) {
            if (!LoadResString(p.id, p.text)) {
                ok = false;
                break;
            }
            SIZE ext{};
            ::GetTextExtentPoint32A(dc, p.text.c_str(), static_cast<int>(p.text.size()), &ext);
            p.width = ext.cx + 8;
        }
        panes.push_back(std::move(p));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    if (!ok)
        return FALSE;
    m_panes = std::move(panes);
    ApplyParts();
    return TRUE;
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

std::string CStatusBar::GetPaneText(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_panes.size())
        return {};
    return m_panes[static_cast<size_t>(index)].shown;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

SIZE CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    (void)stretch;
    (void)horizontal;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, WindowFont(m_hWnd));
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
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

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        const LRESULT r = Default();
        ApplyParts();
        return r;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
