// List-view messages whose pointers must point into the list's own process.
#include "support/listview.h"

#include <commctrl.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/remote.h"
#include "support/session.h"

namespace e2e::lv {

namespace {

constexpr size_t kTextCapacity = 4096;
// One block: the item or column record first, its text buffer after it.
constexpr size_t kTextOffset = 256;

// Texts cross to the list as UTF-16 and are this process's ANSI texts here:
// the program's ANSI code page need not be this test's.
std::wstring ToWide(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string FromWide(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                        nullptr);
    return narrow;
}

size_t WideBlockSize(size_t capacity)
{
    return kTextOffset + (capacity + 1) * sizeof(wchar_t);
}

std::string CellTextVia(RemoteMemory& memory, HWND list, int row, int column, size_t capacity = kTextCapacity)
{
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = static_cast<wchar_t*>(memory.Address(kTextOffset));
    item.cchTextMax = static_cast<int>(capacity + 1);
    memory.WriteValue(item);
    const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), memory.AsLParam());
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    memory.ReadBytes(text.data(), text.size() * sizeof(wchar_t), kTextOffset);
    return FromWide(text);
}

LPARAM ItemDataVia(RemoteMemory& memory, HWND list, int row)
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    memory.WriteValue(item);
    if (!SendMessageA(list, LVM_GETITEMA, 0, memory.AsLParam())) {
        return 0;
    }
    return memory.ReadValue<LVITEMA>().lParam;
}

// The windows Holtscan's list stands for in these rows.
std::vector<HWND> WindowsOfRows(HWND list, const std::vector<int>& rows)
{
    RemoteMemory memory(list, sizeof(LVITEMA));
    std::vector<HWND> windows;
    for (int row : rows) {
        windows.push_back(reinterpret_cast<HWND>(ItemDataVia(memory, list, row)));
    }
    return windows;
}

RECT ToScreen(HWND window, RECT rect)
{
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

int RowCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

int ColumnCount(HWND list)
{
    return static_cast<int>(SendMessageA(Header(list), HDM_GETITEMCOUNT, 0, 0));
}

std::string CellText(HWND list, int row, int column, size_t capacity)
{
    RemoteMemory memory(list, WideBlockSize(capacity));
    if (!memory.Valid()) {
        return {};
    }
    return CellTextVia(memory, list, row, column, capacity);
}

std::vector<std::vector<std::string>> Rows(HWND list)
{
    RemoteMemory memory(list, WideBlockSize(kTextCapacity));
    const int columns = ColumnCount(list);
    std::vector<std::vector<std::string>> rows(static_cast<size_t>(RowCount(list)));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            rows[r].push_back(CellTextVia(memory, list, static_cast<int>(r), c));
        }
    }
    return rows;
}

LPARAM ItemData(HWND list, int row)
{
    RemoteMemory memory(list, sizeof(LVITEMA));
    return ItemDataVia(memory, list, row);
}

std::vector<LPARAM> AllItemData(HWND list)
{
    RemoteMemory memory(list, sizeof(LVITEMA));
    std::vector<LPARAM> data;
    for (int r = 0, n = RowCount(list); r < n; ++r) {
        data.push_back(ItemDataVia(memory, list, r));
    }
    return data;
}

std::vector<std::string> HeaderTexts(HWND list)
{
    RemoteMemory memory(list, WideBlockSize(kTextCapacity));
    std::vector<std::string> texts;
    for (int c = 0, n = ColumnCount(list); c < n; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = static_cast<wchar_t*>(memory.Address(kTextOffset));
        column.cchTextMax = static_cast<int>(kTextCapacity);
        const wchar_t none = L'\0';
        memory.WriteBytes(&none, sizeof none, kTextOffset);
        memory.WriteValue(column);
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), memory.AsLParam());
        std::wstring text(kTextCapacity + 1, L'\0');
        memory.ReadBytes(text.data(), text.size() * sizeof(wchar_t), kTextOffset);
        text.resize(text.find(L'\0'));
        texts.push_back(FromWide(text));
    }
    return texts;
}

std::vector<int> ColumnWidths(HWND list)
{
    std::vector<int> widths;
    for (int c = 0, n = ColumnCount(list); c < n; ++c) {
        widths.push_back(static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0)));
    }
    return widths;
}

std::vector<int> ColumnOrder(HWND list)
{
    const int n = ColumnCount(list);
    std::vector<int> order(static_cast<size_t>(n), -1);
    if (n == 0) {
        return order;
    }
    RemoteMemory memory(list, sizeof(int) * order.size());
    memory.WriteBytes(order.data(), sizeof(int) * order.size());
    SendMessageA(list, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(n), memory.AsLParam());
    memory.ReadBytes(order.data(), sizeof(int) * order.size());
    return order;
}

void SetColumnWidth(HWND list, int column, int width)
{
    SendMessageA(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

void SetColumnOrder(HWND list, const std::vector<int>& order)
{
    RemoteMemory memory(list, sizeof(int) * (order.size() + 1));
    memory.WriteBytes(order.data(), sizeof(int) * order.size());
    SendMessageA(list, LVM_SETCOLUMNORDERARRAY, order.size(), memory.AsLParam());
}

int StringWidth(HWND list, const std::string& text)
{
    const std::wstring wide = ToWide(text);
    RemoteMemory memory(list, (wide.size() + 1) * sizeof(wchar_t));
    memory.WriteBytes(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, memory.AsLParam()));
}

DWORD ExtendedStyle(HWND list)
{
    return static_cast<DWORD>(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

std::vector<int> SelectedRows(HWND list)
{
    std::vector<int> rows;
    for (int r = -1;;) {
        r = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(r), LVNI_SELECTED));
        if (r < 0) {
            return rows;
        }
        rows.push_back(r);
    }
}

bool IsWindowList(HWND list)
{
    return ClassName(GetAncestor(list, GA_ROOT)) == kFrameClass;
}

bool SelectionIsOwn(HWND list)
{
    if (!IsWindowList(list)) {
        return true;
    }
    const std::string foreign = FirstForeign(WindowsOfRows(list, SelectedRows(list)));
    EXPECT_TRUE(foreign.empty()) << "the selection holds " << foreign
                                 << ", a window of another program, which no test may act on";
    return foreign.empty();
}

int RowOfWindow(HWND list, HWND window)
{
    const auto data = AllItemData(list);
    for (size_t row = 0; row < data.size(); ++row) {
        if (reinterpret_cast<HWND>(data[row]) == window) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void SelectRows(HWND list, const std::vector<int>& rows)
{
    if (IsWindowList(list)) {
        if (std::any_of(rows.begin(), rows.end(), [](int row) { return row < 0; })) {
            // Row -1 would select every row.
            ADD_FAILURE() << "refused to select a row before the first";
            return;
        }
        if (const std::string foreign = FirstForeign(WindowsOfRows(list, rows)); !foreign.empty()) {
            ADD_FAILURE() << "refused to select row of " << foreign
                          << ": a window of another program, which no test may act on";
            return;
        }
    }
    RemoteMemory memory(list, sizeof(LVITEMA));
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    memory.WriteValue(item);
    // Row -1 addresses every row.
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), memory.AsLParam());
    item.state = LVIS_SELECTED;
    memory.WriteValue(item);
    for (int r : rows) {
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(r), memory.AsLParam());
    }
}

int FocusedRow(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void FocusRow(HWND list, int row)
{
    RemoteMemory memory(list, sizeof(LVITEMA));
    LVITEMA item{};
    item.stateMask = LVIS_FOCUSED;
    item.state = LVIS_FOCUSED;
    memory.WriteValue(item);
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), memory.AsLParam());
}

int TopRow(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
}

void ShowRow(HWND list, int row)
{
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

HWND Header(HWND list)
{
    return reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
}

RECT HeaderItemScreenRect(HWND list, int column)
{
    const HWND header = Header(list);
    RemoteMemory memory(header, sizeof(RECT));
    RECT rect{};
    memory.WriteValue(rect);
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), memory.AsLParam());
    return ToScreen(header, memory.ReadValue<RECT>());
}

RECT RowScreenRect(HWND list, int row)
{
    RemoteMemory memory(list, sizeof(RECT));
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    memory.WriteValue(rect);
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), memory.AsLParam());
    return ToScreen(list, memory.ReadValue<RECT>());
}

std::wstring TitleCellW(HWND list, int row)
{
    constexpr size_t kTextOffset = 256;
    constexpr int kCapacity = 1024;
    RemoteMemory memory(list, kTextOffset + (kCapacity + 1) * sizeof(wchar_t));
    LVITEMW item{};
    item.pszText = static_cast<wchar_t*>(memory.Address(kTextOffset));
    item.cchTextMax = kCapacity;
    memory.WriteValue(item);
    const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), memory.AsLParam());
    std::wstring text(static_cast<size_t>(length), L'\0');
    memory.ReadBytes(text.data(), text.size() * sizeof(wchar_t), kTextOffset);
    return text;
}

}  // namespace e2e::lv
