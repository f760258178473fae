// Column bookkeeping of the auto-sizing report list: tracked widths, the
// first-update sequence and the stored layout. Platform-free: the list
// control and the profile are reached through the pure virtuals below,
// which the Win32 view implements with messages and the registry.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace holtscan {

// List-view column formats (LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER).
inline constexpr int kFormatLeft = 0;
inline constexpr int kFormatRight = 1;
inline constexpr int kFormatCenter = 2;

// Extended list styles added at every initial update.
inline constexpr std::uint32_t kExFullRowSelect = 0x20;   // LVS_EX_FULLROWSELECT
inline constexpr std::uint32_t kExHeaderDragDrop = 0x10;  // LVS_EX_HEADERDRAGDROP

// 2 is centre, 1 right, anything else left.
constexpr int ColumnFormat(int alignment) noexcept
{
    return alignment == 2 ? kFormatCenter : alignment == 1 ? kFormatRight : kFormatLeft;
}

// "%d_width" and "%d_order" for column n.
std::string WidthValueName(int column);
std::string OrderValueName(int column);

// True when order holds each of 0 .. order.size()-1 exactly once.
bool IsColumnArrangement(const std::vector<int>& order) noexcept;

// The list takes the low 16 bits of a width; from 0x8000 up it reads them
// as negative, as one of its size-to-fit codes. The widest real width:
inline constexpr int kWidestColumn = 0x7FFF;
constexpr bool IsListWidth(int width) noexcept
{
    return (static_cast<unsigned>(width) & 0xFFFFu) <= static_cast<unsigned>(kWidestColumn);
}

class ColumnLayout {
public:
    virtual ~ColumnLayout() = default;

    // Operations for the derived view.
    void AddColumn(std::string_view title, int alignment);
    // An empty row after the last one, with item data 0.
    int AppendRow();
    // Trailing white space is dropped before the text is shown and measured.
    // A cell outside the list's rows or columns is ignored.
    void SetCell(int row, int column, std::string_view text);
    // A fill's row in one call: a row after the last one that carries
    // itemData from its insert on, with cells by column index; column 0's
    // text comes with the insert. Each cell is trimmed and measured as
    // SetCell does it, but of the others only the non-empty ones are sent,
    // the rest being empty already. Cells beyond the columns are ignored.
    // Returns the row's index, or -1 (and measures nothing) when the list
    // refuses the row.
    int AddRow(std::uintptr_t itemData, std::span<const std::string_view> cells);
    void DeleteAllRows();
    void ResetColumns();
    void ApplyColumnWidths();

    // Called once per view, during the first initial update, right after
    // ResetColumns. A view without columns need not override it.
    virtual void SetupColumns();

protected:
    // The initial update: lays the columns out the first time, refills
    // every time, and sets the extended styles. A stored order that is not
    // an arrangement of the columns is replaced by the natural order.
    void RunInitialUpdate();
    // Writes every column's on-screen width and display order; the natural
    // order when the list cannot report it.
    void SaveLayout();
    // The list control, by column index.
    virtual int ListInsertColumn(int index, int format, const std::string& title) = 0;
    virtual void ListDeleteColumn(int index) = 0;
    virtual int ListStringWidth(const std::string& text) = 0;
    virtual int ListGetColumnWidth(int index) = 0;
    // Only the low 16 bits of width reach the control.
    virtual void ListSetColumnWidth(int index, int width) = 0;
    // Fills order (already sized to the column count); false when the
    // control cannot report it.
    virtual bool ListGetColumnOrder(std::vector<int>& order) = 0;
    virtual void ListSetColumnOrder(const std::vector<int>& order) = 0;
    virtual int ListItemCount() = 0;
    // A row with the given item data and column 0's text, its other cells
    // empty, at the index or, past the last row, after it; the row's index,
    // or -1 on failure.
    virtual int ListInsertItem(int index, std::uintptr_t itemData, const std::string& text) = 0;
    virtual void ListSetItemText(int row, int column, const std::string& text) = 0;
    virtual void ListDeleteAllItems() = 0;
    virtual std::uint32_t ListGetExtendedStyle() = 0;
    virtual void ListSetExtendedStyle(std::uint32_t style) = 0;
    // The desktop has one update lock: false when another window holds it,
    // and then only the taker of a lock may give it back.
    virtual bool ListLockUpdate() = 0;
    virtual void ListUnlockUpdate() = 0;

    // The application's profile.
    virtual int ProfileGetInt(const std::string& section, const std::string& name, int def) = 0;
    virtual void ProfileWriteInt(const std::string& section, const std::string& name, int value) = 0;

    // The framework's own initial update, which runs the derived view's fill.
    virtual void BaseInitialUpdate() = 0;

    std::vector<std::int32_t> m_colWidths;
    bool m_firstUpdate = true;
    std::string m_profileSection = "ListViewExt";

private:
    int MeasureWithMargin(std::string_view text);
    void GrowWidth(int column, std::string_view cell);
};

}  // namespace holtscan
