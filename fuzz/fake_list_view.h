// A column layout over an in-memory list and profile that stops the fuzzer
// when the layout asks the list for anything outside what it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "listext/column_layout.h"

namespace holtscan {

// Implements the hooks that ColumnLayout calls with plain vectors and a map, and checks the
// arguments on the way in. Columns, the cells of every row and the order are changed together, so
// they agree in size after each hook. Tests drive it through the base's methods made public here,
// set the switches to make hooks fail, and supply columns and rows through setup and fill.
class FuzzListView : public ColumnLayout {
public:
    using ColumnLayout::m_colWidths;
    using ColumnLayout::RunInitialUpdate;
    using ColumnLayout::SaveLayout;

    struct Column {
        std::string title;
        int width = 0;
    };
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    // Column indices by position on screen, from the left.
    std::vector<int> order;
    std::uint32_t exStyle = 0;
    bool insertFails = false;
    bool orderReadable = true;
    std::vector<int> reportedOrder;  // what the list claims, when not empty
    std::map<std::string, int> profile;
    // Value names in call order, so a test can check the sequence as well as the count.
    std::vector<std::string> reads, writes;

    std::function<void(FuzzListView&)> setup;
    std::function<void(FuzzListView&)> fill;

    // A character is 1 to 16 wide by its low four bits: 'W' (0x57) is 8 and 'a' (0x61) is 2, so
    // "aWW" measures 18. Differing widths make a mix-up of texts show.
    static int Measure(const std::string& text)
    {
        int width = 0;
        for (const char c : text)
            width += (static_cast<unsigned char>(c) & 15) + 1;
        return width;
    }

    // Holds the layout's widths against the list: one for each column, and none below its title
    // plus "WW", which is 16 even for an empty title.
    void CheckInvariants() const
    {
        FUZZ_CHECK(m_colWidths.size() == columns.size());
        for (const auto& row : rows)
            FUZZ_CHECK(row.size() == columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i)
            FUZZ_CHECK(m_colWidths[i] >= Measure(columns[i].title + "WW"));
    }

    void SetupColumns() override
    {
        // Calling an empty std::function would throw, so without a callback the base's own columns
        // are used.
        if (setup)
            setup(*this);
        else
            ColumnLayout::SetupColumns();
    }

protected:
    int ListInsertColumn(int index, int, const std::string& title) override
    {
        FUZZ_CHECK(index == static_cast<int>(columns.size()));
        columns.push_back({title, 0});
        // Rows already present get an empty cell, or ListSetItemText would write past their end in
        // the new column.
        for (auto& row : rows)
            row.emplace_back();
        order.push_back(index);
        return index;
    }
    void ListDeleteColumn(int index) override
    {
        // Always the last one, so the indices of the others stay put.
        FUZZ_CHECK(index == static_cast<int>(columns.size()) - 1);
        columns.pop_back();
        for (auto& row : rows)
            row.pop_back();
        order.resize(columns.size());
        // Numbered afresh, as cutting the tail is not enough: {2, 0, 1} would become {2, 0} and
        // still name the deleted column 2.
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
    }
    int ListStringWidth(const std::string& text) override { return Measure(text); }
    int ListGetColumnWidth(int index) override { return At(index).width; }
    void ListSetColumnWidth(int index, int width) override
    {
        // Keeps the low 16 bits only: 70000 reads back as 4464 and -1 as 65535.
        At(index).width = static_cast<std::uint16_t>(width);
    }
    bool ListGetColumnOrder(std::vector<int>& out) override
    {
        // The caller has to size the vector before the call.
        FUZZ_CHECK(out.size() == columns.size());
        if (!orderReadable)
            return false;
        // A reported order is passed on unchecked, so its length and values can be anything.
        out = reportedOrder.empty() ? order : reportedOrder;
        return true;
    }
    void ListSetColumnOrder(const std::vector<int>& in) override
    {
        FUZZ_CHECK(in.size() == columns.size());
        // Stored or reported orders that are no arrangement must be turned down by the layout
        // before they get here.
        FUZZ_CHECK(IsColumnArrangement(in));
        order = in;
    }
    int ListItemCount() override { return static_cast<int>(rows.size()); }
    int ListInsertItem(int index, std::uintptr_t, const std::string& text) override
    {
        // Rows are only appended: at the count, or past it as the control takes it.
        FUZZ_CHECK(index >= static_cast<int>(rows.size()));
        // Fails before anything is added, so the rows stay as they were.
        if (insertFails)
            return -1;
        // Column 0's text; without columns the control keeps it nowhere.
        rows.emplace_back(columns.size());
        if (!columns.empty())
            rows.back()[0] = text;
        // The row's real index, not the one asked for: with 3 rows, an insert at 10 returns 3.
        return static_cast<int>(rows.size()) - 1;
    }
    void ListSetItemText(int row, int column, const std::string& text) override
    {
        FUZZ_CHECK(row >= 0 && row < static_cast<int>(rows.size()));
        FUZZ_CHECK(column >= 0 && column < static_cast<int>(columns.size()));
        rows[row][column] = text;
    }
    void ListDeleteAllItems() override { rows.clear(); }
    std::uint32_t ListGetExtendedStyle() override { return exStyle; }
    void ListSetExtendedStyle(std::uint32_t style) override { exStyle = style; }
    void ListLockUpdate(bool) override {}

    int ProfileGetInt(const std::string& section, const std::string& name, int def) override
    {
        FUZZ_CHECK(section == "ListViewExt");
        // Recorded even when the value is absent and the default is returned.
        reads.push_back(name);
        const auto it = profile.find(name);
        return it == profile.end() ? def : it->second;
    }
    void ProfileWriteInt(const std::string& section, const std::string& name, int value) override
    {
        FUZZ_CHECK(section == "ListViewExt");
        writes.push_back(name);
        profile[name] = value;
    }

    void BaseInitialUpdate() override
    {
        if (fill)
            fill(*this);
    }

private:
    // Checked access for the width hooks. The reference holds only until columns are added or
    // removed.
    Column& At(int index)
    {
        FUZZ_CHECK(index >= 0 && index < static_cast<int>(columns.size()));
        return columns[index];
    }
};

}  // namespace holtscan
