// A column layout over an in-memory list control and profile, for the unit
// tests and the fuzzers. It models the control as far as the layout relies
// on it: 8 px a byte, 13 px for a 'W' (so a missing "WW" shows in every
// width), only the low 16 bits of a width kept, rows and columns only
// appended. Every call is logged; a call outside what the list holds is a
// misuse, told to onMisuse (by default it stops the program).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <new>
#include <string>
#include <vector>

#include "listext/column_layout.h"

namespace holtscan {

class FakeListView : public ColumnLayout {
public:
    using ColumnLayout::m_colWidths;
    using ColumnLayout::m_firstUpdate;
    using ColumnLayout::RunInitialUpdate;
    using ColumnLayout::SaveLayout;

    struct Column {
        int format = 0;
        std::string title;
        int width = 0;
    };

    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::uintptr_t> itemData;  // by row
    std::vector<int> order;
    std::uint32_t exStyle = 0x1;  // a bit of the list's own, which the layout keeps
    bool insertFails = false;
    bool styleThrows = false;  // a style change that fails by throwing
    bool lockRefused = false;  // another window holds the desktop's one lock
    bool orderReadable = true;
    std::vector<int> reportedOrder;  // what the list claims, when not empty
    std::map<std::string, int> profile;
    std::vector<std::string> log;
    std::vector<std::string> reads, writes;  // profile value names, in turn

    std::function<void(FakeListView&)> setup;  // SetupColumns
    std::function<void(FakeListView&)> fill;   // the derived view's update
    std::function<void(const std::string&)> onMisuse;

    static int Measure(const std::string& text)
    {
        int width = 0;
        for (const char c : text)
            width += c == 'W' ? 13 : 8;
        return width;
    }

    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (const Column& c : columns)
            widths.push_back(c.width);
        return widths;
    }

    std::vector<std::string> Column0() const
    {
        std::vector<std::string> cells;
        for (const auto& row : rows)
            cells.push_back(row.empty() ? std::string("?") : row[0]);
        return cells;
    }

    // The log lines that start with prefix.
    std::vector<std::string> Logged(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const auto& line : log) {
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // What holds after any sequence of the layout's operations.
    void CheckInvariants()
    {
        Expect(m_colWidths.size() == columns.size(), "a tracked width for each column");
        for (const auto& row : rows)
            Expect(row.size() == columns.size(), "a cell for each column");
        for (std::size_t i = 0; i < columns.size() && i < m_colWidths.size(); ++i)
            Expect(m_colWidths[i] >= Measure(columns[i].title + "WW"), "tracked width at least the title's");
    }

    void SetupColumns() override
    {
        if (setup)
            setup(*this);
        else
            ColumnLayout::SetupColumns();
    }

protected:
    int ListInsertColumn(int index, int format, const std::string& title) override
    {
        Log("insert column %d format %d %s", index, format, title.c_str());
        if (!Expect(index == static_cast<int>(columns.size()), "columns are inserted after the last"))
            return -1;
        columns.push_back(Column{format, title});
        for (auto& row : rows)
            row.emplace_back();
        ResetOrder();
        return index;
    }
    void ListDeleteColumn(int index) override
    {
        Log("delete column %d", index);
        // Always the last one, so the indices of the others stay put.
        if (!Expect(!columns.empty() && index == static_cast<int>(columns.size()) - 1,
                    "columns are deleted from the last"))
            return;
        columns.pop_back();
        for (auto& row : rows)
            row.pop_back();
        ResetOrder();
    }
    int ListStringWidth(const std::string& text) override { return Measure(text); }
    int ListGetColumnWidth(int index) override
    {
        Log("get width %d", index);
        return At(index).width;
    }
    void ListSetColumnWidth(int index, int width) override
    {
        Log("set width %d %d", index, width);
        At(index).width = static_cast<std::uint16_t>(width);
    }
    bool ListGetColumnOrder(std::vector<int>& out) override
    {
        Expect(out.size() == columns.size(), "order asked for with the column count");
        if (!orderReadable)
            return false;
        out = reportedOrder.empty() ? order : reportedOrder;
        return true;
    }
    void ListSetColumnOrder(const std::vector<int>& in) override
    {
        std::string text = "set order";
        for (const int i : in)
            text += " " + std::to_string(i);
        log.push_back(text);
        if (Expect(in.size() == columns.size(), "order given with the column count") &&
            Expect(IsColumnArrangement(in), "order given is an arrangement"))
            order = in;
    }
    int ListItemCount() override { return static_cast<int>(rows.size()); }
    int ListInsertItem(int index, std::uintptr_t data, const std::string& text) override
    {
        // Past the last row the control appends, as it does at the count.
        if (!Expect(index >= static_cast<int>(rows.size()), "rows are inserted after the last") ||
            insertFails)
            return -1;
        index = static_cast<int>(rows.size());
        Log("insert row %d %s", index, text.c_str());
        // Column 0's text; without columns the control keeps it nowhere.
        rows.emplace_back(columns.size());
        if (!columns.empty())
            rows.back()[0] = text;
        itemData.push_back(data);
        return index;
    }
    void ListSetItemText(int row, int column, const std::string& text) override
    {
        Log("text %d,%d %s", row, column, text.c_str());
        if (Expect(row >= 0 && row < static_cast<int>(rows.size()) && column >= 0 &&
                       column < static_cast<int>(columns.size()),
                   "text set into a cell of the list"))
            rows[row][column] = text;
    }
    void ListDeleteAllItems() override
    {
        Log("delete all rows");
        rows.clear();
        itemData.clear();
    }
    std::uint32_t ListGetExtendedStyle() override { return exStyle; }
    void ListSetExtendedStyle(std::uint32_t style) override
    {
        Log("set style 0x%x", static_cast<unsigned>(style));
        if (styleThrows)
            throw std::bad_alloc();
        exStyle = style;
    }
    bool ListLockUpdate() override
    {
        log.push_back(lockRefused ? "lock refused" : "lock");
        return !lockRefused;
    }
    void ListUnlockUpdate() override { log.push_back("unlock"); }

    int ProfileGetInt(const std::string& section, const std::string& name, int def) override
    {
        Log("read %s/%s", section.c_str(), name.c_str());
        Expect(section == "ListViewExt", "the layout's own section");
        reads.push_back(name);
        const auto it = profile.find(name);
        return it == profile.end() ? def : it->second;
    }
    void ProfileWriteInt(const std::string& section, const std::string& name, int value) override
    {
        Log("write %s/%s %d", section.c_str(), name.c_str(), value);
        Expect(section == "ListViewExt", "the layout's own section");
        writes.push_back(name);
        profile[name] = value;
    }

    void BaseInitialUpdate() override
    {
        Log("fill");
        if (fill)
            fill(*this);
    }

private:
    bool Expect(bool holds, const char* what)
    {
        if (holds)
            return true;
        if (onMisuse) {
            onMisuse(what);
        } else {
            std::fprintf(stderr, "fake list view: misused: %s\n", what);
            std::abort();
        }
        return false;
    }
    Column& At(int index)
    {
        if (Expect(index >= 0 && index < static_cast<int>(columns.size()), "a column of the list"))
            return columns[index];
        static Column none;
        return none = Column{};
    }
    void Log(const char* text) { log.push_back(text); }
    template <class... Args>
    void Log(const char* format, Args... args)
    {
        char line[200];
        std::snprintf(line, sizeof line, format, args...);
        log.push_back(line);
    }
    void ResetOrder()
    {
        order.resize(columns.size());
        std::iota(order.begin(), order.end(), 0);
    }
};

}  // namespace holtscan
