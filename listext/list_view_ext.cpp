// CListViewExt over the real list-view control and the application profile.
#include "listext/list_view_ext.h"

#include <commctrl.h>

#include "framework/app.h"
#include "framework/gdi_text.h"

const CRuntimeClass CListViewExt::kRuntimeClass = MakeCreatableClass<CListViewExt, CListView>("CListViewExt");

bool CListViewExt::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Always the report view, several rows selectable, the selection shown
    // also without the focus.
    cs.style = (cs.style & ~LVS_SMALLICON) | LVS_REPORT | LVS_SHOWSELALWAYS;
    return CListView::PreCreateWindow(cs);
}

void CListViewExt::OnInitialUpdate()
{
    // Before the frame is first shown, nothing of the list is on the
    // screen, and each column and row it takes would have it lay out its
    // header and scroll bars anew. Its drawing is held back over the whole
    // first update instead, and given back once: the layout is made then,
    // and the first show paints it all.
    struct HeldOffScreen {
        HWND list;
        const bool held = !::IsWindowVisible(list) && (::GetWindowLongA(list, GWL_STYLE) & WS_VISIBLE);
        explicit HeldOffScreen(HWND wnd) : list(wnd)
        {
            if (held)
                ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        }
        ~HeldOffScreen()
        {
            if (held)
                ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        }
        HeldOffScreen(const HeldOffScreen&) = delete;
        HeldOffScreen& operator=(const HeldOffScreen&) = delete;
    };
    const HeldOffScreen hold(m_hWnd);
    RunInitialUpdate();
}

void CListViewExt::OnDestroy()
{
    SaveLayout();
    // Before the list deletes its font, which the DC still holds.
    ReleaseMeasureDC();
    CListView::OnDestroy();
}

int CListViewExt::ListInsertColumn(int index, int format, const std::string& title)
{
    LVCOLUMNA col{};
    col.mask = LVCF_FMT | LVCF_TEXT;
    col.fmt = format;
    col.pszText = const_cast<char*>(title.c_str());
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col)));
}

void CListViewExt::ListDeleteColumn(int index)
{
    SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index));
}

int CListViewExt::ListStringWidth(const std::string& text)
{
    if (m_textMeasure == TextMeasure::MemoryDc) {
        if (const std::optional<int> width = MeasureOnMemoryDc(text))
            return *width;
    }
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::optional<int> CListViewExt::MeasureOnMemoryDc(const std::string& text)
{
    // Under Wine LVM_GETSTRINGWIDTHA takes a window DC for every text, four
    // times a row of the fill. Wine's list measures the
    // text as UTF-16 of the ANSI code page in its own font, and so is it
    // measured here, on a memory DC that keeps that font selected.
    if (!m_measureFontKnown) {
        m_measureFontKnown = true;
        m_knownWidths.clear();
        m_measureFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        if (m_measureFont && !m_measureDC)
            m_measureDC.reset(::CreateCompatibleDC(nullptr));
        if (m_measureFont && m_measureDC)
            m_measureFontSelected.emplace(m_measureDC.get(), m_measureFont);
    }
    if (!m_measureFont || !m_measureDC)
        return std::nullopt;

    const bool isShort = text.size() <= forks::kShortText;
    if (isShort) {
        if (const auto known = m_knownWidths.find(text); known != m_knownWidths.end())
            return known->second;
    }
    const int width = static_cast<int>(gdi::TextExtent(m_measureDC.get(), text).cx);
    if (isShort && m_knownWidths.size() < forks::kKnownWidths)
        m_knownWidths.emplace(text, width);
    return width;
}

LRESULT CListViewExt::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT: OnFontMayChange(); break;
    case WM_SETTINGCHANGE: OnFontMayChange(); break;
    case WM_THEMECHANGED: OnFontMayChange(); break;
    case WM_ENDSESSION: OnEndSession(wParam != FALSE); break;
    default: break;
    }
    return CListView::WindowProc(message, wParam, lParam);
}

void CListViewExt::OnFontMayChange()
{
    // The list's font may change with these; its widths are measured anew.
    ForgetMeasures();
}

void CListViewExt::OnEndSession(bool ending)
{
    // As at the close: the process may be ended before the window goes.
    if (ending)
        SaveLayout();
}

void CListViewExt::ForgetMeasures()
{
    // The font may go once the list lets it go; it is not kept selected.
    m_measureFontSelected.reset();
    m_measureFontKnown = false;
    m_knownWidths.clear();
}

void CListViewExt::ReleaseMeasureDC()
{
    ForgetMeasures();
    m_measureDC.reset();
    m_measureFont = nullptr;
}

int CListViewExt::ListGetColumnWidth(int index)
{
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
}

void CListViewExt::ListSetColumnWidth(int index, int width)
{
    SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0));
}

bool CListViewExt::ListGetColumnOrder(std::vector<int>& order)
{
    int none = 0;
    return SendMessage(LVM_GETCOLUMNORDERARRAY, order.size(),
                       reinterpret_cast<LPARAM>(order.empty() ? &none : order.data())) != 0;
}

void CListViewExt::ListSetColumnOrder(const std::vector<int>& order)
{
    // The request goes out also without columns, with a count of 0.
    static int none = 0;
    SendMessage(LVM_SETCOLUMNORDERARRAY, order.size(),
                reinterpret_cast<LPARAM>(order.empty() ? &none : const_cast<int*>(order.data())));
}

int CListViewExt::ListItemCount()
{
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}

int CListViewExt::ListInsertItem(int index, std::uintptr_t itemData, const std::string& text)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<char*>(text.c_str());
    item.lParam = static_cast<LPARAM>(itemData);
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void CListViewExt::ListSetItemText(int row, int column, const std::string& text)
{
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CListViewExt::ListDeleteAllItems()
{
    SendMessage(LVM_DELETEALLITEMS);
}

std::uint32_t CListViewExt::ListGetExtendedStyle()
{
    return static_cast<std::uint32_t>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

void CListViewExt::ListSetExtendedStyle(std::uint32_t style)
{
    SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style));
}

bool CListViewExt::ListLockUpdate()
{
    return ::LockWindowUpdate(m_hWnd) != FALSE;
}

void CListViewExt::ListUnlockUpdate()
{
    ::LockWindowUpdate(nullptr);
}

int CListViewExt::ProfileGetInt(const std::string& section, const std::string& name, int def)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(section.c_str(), name.c_str(), def));
}

void CListViewExt::ProfileWriteInt(const std::string& section, const std::string& name, int value)
{
    AfxGetApp()->WriteProfileInt(section.c_str(), name.c_str(), value);
}

void CListViewExt::BaseInitialUpdate()
{
    CView::OnInitialUpdate();
}
