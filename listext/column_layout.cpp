// Tracked column widths, the first-update sequence and the stored layout.
#include "listext/column_layout.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "listext/text_trim.h"

namespace holtscan {

namespace {

std::vector<int> NaturalOrder(std::size_t count)
{
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

}  // namespace

std::string WidthValueName(int column)
{
    return std::to_string(column) + "_width";
}

std::string OrderValueName(int column)
{
    return std::to_string(column) + "_order";
}

bool IsColumnArrangement(const std::vector<int>& order) noexcept
{
    std::vector<bool> seen(order.size());
    for (const int column : order) {
        if (column < 0 || static_cast<std::size_t>(column) >= order.size() || seen[column])
            return false;
        seen[column] = true;
    }
    return true;
}

void ColumnLayout::AddColumn(std::string_view title, int alignment)
{
    const int index = static_cast<int>(m_colWidths.size());
    ListInsertColumn(index, ColumnFormat(alignment), std::string(title));
    // The width comes later, from ApplyColumnWidths; the insert's result
    // does not matter, the column count and m_colWidths must stay in step.
    m_colWidths.push_back(MeasureWithMargin(title));
}

int ColumnLayout::AppendRow()
{
    return ListInsertItem(ListItemCount(), 0, std::string());
}

void ColumnLayout::SetCell(int row, int column, std::string_view text)
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_colWidths.size())
        return;
    if (row < 0 || row >= ListItemCount())
        return;
    const std::string_view cell = TrimTrailing(text);
    ListSetItemText(row, column, std::string(cell));
    GrowWidth(column, cell);
}

int ColumnLayout::AddRow(std::uintptr_t itemData, std::span<const std::string_view> cells)
{
    const std::size_t columns = std::min(cells.size(), m_colWidths.size());
    // The first cell goes with the insert: one list message a row fewer.
    const std::string_view first = columns > 0 ? TrimTrailing(cells[0]) : std::string_view{};
    // An index past the last row appends, and the list tells where the row
    // went: no need to ask it for its count first, once a row.
    const int row = ListInsertItem(std::numeric_limits<int>::max(), itemData, std::string(first));
    if (row < 0)
        return row;
    if (columns > 0)
        GrowWidth(0, first);
    for (std::size_t column = 1; column < columns; ++column) {
        const std::string_view cell = TrimTrailing(cells[column]);
        // A new row's cells are empty already, as most state cells are.
        if (!cell.empty())
            ListSetItemText(row, static_cast<int>(column), std::string(cell));
        GrowWidth(static_cast<int>(column), cell);
    }
    return row;
}

void ColumnLayout::DeleteAllRows()
{
    ListDeleteAllItems();
}

void ColumnLayout::ResetColumns()
{
    const int count = static_cast<int>(m_colWidths.size());
    ListDeleteAllItems();
    m_colWidths.clear();
    // From the last to the first, so no column index shifts under the loop.
    for (int i = count - 1; i >= 0; --i)
        ListDeleteColumn(i);
}

void ColumnLayout::ApplyColumnWidths()
{
    // A text of a megabyte measures millions of pixels, which would wrap
    // round in the list's 16 bits to any width at all; the column gets the
    // widest the list takes instead.
    for (std::size_t i = 0; i < m_colWidths.size(); ++i)
        ListSetColumnWidth(static_cast<int>(i), std::min(m_colWidths[i], kWidestColumn));
}

void ColumnLayout::SetupColumns()
{
    ResetColumns();
}

void ColumnLayout::RunInitialUpdate()
{
    if (m_firstUpdate) {
        m_firstUpdate = false;
        ResetColumns();
        SetupColumns();
        BaseInitialUpdate();
        ApplyColumnWidths();

        const int count = static_cast<int>(m_colWidths.size());
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i) {
            // A stored width wins; the measured one is only the default. A
            // stored width the list would read as a size-to-fit code cannot
            // have come from this program: it is damage, and the measured
            // width stays.
            const int measured = ListGetColumnWidth(i);
            const int stored = ProfileGetInt(m_profileSection, WidthValueName(i), measured);
            ListSetColumnWidth(i, IsListWidth(stored) ? stored : measured);
            order[i] = ProfileGetInt(m_profileSection, OrderValueName(i), i);
        }
        // A partly stored or damaged order would leave headers over the
        // wrong columns; such an order is dropped as a whole.
        if (!IsColumnArrangement(order))
            order = NaturalOrder(order.size());
        ListSetColumnOrder(order);
    } else {
        BaseInitialUpdate();
    }

    {
        // Unlocked on every way out: a locked window draws nothing at all.
        // A lock refused is not ours to undo: it can be another program's.
        struct Unlock {
            ColumnLayout& layout;
            const bool locked;
            ~Unlock()
            {
                if (locked)
                    layout.ListUnlockUpdate();
            }
        };
        const Unlock unlock{*this, ListLockUpdate()};
        ListSetExtendedStyle(ListGetExtendedStyle() | kExFullRowSelect);
    }
    ListSetExtendedStyle(ListGetExtendedStyle() | kExHeaderDragDrop);
}

void ColumnLayout::SaveLayout()
{
    const int count = static_cast<int>(m_colWidths.size());
    std::vector<int> order(count);
    if (!ListGetColumnOrder(order) || order.size() != static_cast<std::size_t>(count))
        order = NaturalOrder(count);
    for (int i = 0; i < count; ++i) {
        ProfileWriteInt(m_profileSection, WidthValueName(i), ListGetColumnWidth(i));
        ProfileWriteInt(m_profileSection, OrderValueName(i), order[i]);
    }
}

int ColumnLayout::MeasureWithMargin(std::string_view text)
{
    // Two capital W keep every column about two letters wider than its text.
    std::string measured(text);
    measured += "WW";
    return ListStringWidth(measured);
}

void ColumnLayout::GrowWidth(int column, std::string_view cell)
{
    const int width = MeasureWithMargin(cell);
    if (width > m_colWidths[column])
        m_colWidths[column] = width;
}

}  // namespace holtscan
