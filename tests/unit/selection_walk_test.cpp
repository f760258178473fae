// The walk over the selected rows that the window commands share.
#include "winlist/selection_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace holtscan {
namespace {

// A list of rows with a selection flag each; row data is 100 + the row's
// original position, so a handle tells which row it came from. Every call
// is logged in order.
class FakeList {
public:
    explicit FakeList(std::vector<bool> selected)
    {
        for (std::size_t i = 0; i < selected.size(); ++i)
            m_rows.push_back({100 + i, selected[i]});
    }

    int NextSelected(int after)
    {
        int found = -1;
        for (int i = after + 1; i < static_cast<int>(m_rows.size()); ++i) {
            if (m_rows[i].selected) {
                found = i;
                break;
            }
        }
        log.push_back("next(" + std::to_string(after) + ")=" + std::to_string(found));
        return found;
    }

    // The control reads a missing row's data as 0.
    std::uintptr_t RowData(int row)
    {
        return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[row].data : 0;
    }

    void Deselect(int row) { m_rows.at(row).selected = false; }
    void Erase(int row) { m_rows.erase(m_rows.begin() + row); }
    void Clear() { m_rows.clear(); }
    // Every row replaced by rows of other windows (data 200 + position).
    void Refill(std::vector<bool> selected)
    {
        m_rows.clear();
        for (std::size_t i = 0; i < selected.size(); ++i)
            m_rows.push_back({200 + i, selected[i]});
    }
    int Size() const { return static_cast<int>(m_rows.size()); }
    int IndexOf(std::uintptr_t data) const
    {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].data == data)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<std::string> log;

private:
    struct Row {
        std::uintptr_t data;
        bool selected;
    };
    std::vector<Row> m_rows;
};

TEST(SelectionWalk, ReadsEverySelectedRowBeforeActingThenActsInRowOrder)
{
    FakeList list({true, false, true, false, true});
    WalkSelection(list, [&](std::uintptr_t h) { list.log.push_back("act " + std::to_string(h)); });

    const std::vector<std::string> expected = {
        "next(-1)=0", "next(0)=2", "next(2)=4", "next(4)=-1", "act 100", "act 102", "act 104",
    };
    EXPECT_EQ(list.log, expected);
}

TEST(SelectionWalk, NoSelectionOrEmptyListDoesNothing)
{
    for (const auto& selected : {std::vector<bool>{}, std::vector<bool>{false, false, false}}) {
        SCOPED_TRACE(selected.size());
        FakeList list(selected);
        int acts = 0;
        WalkSelection(list, [&](std::uintptr_t) { ++acts; });
        EXPECT_EQ(acts, 0);
        EXPECT_EQ(list.log, std::vector<std::string>{"next(-1)=-1"});
    }
}

// An action can run other code meanwhile (the window system's sent messages,
// a refresh among them), which may change the list under the walk: the
// windows acted on are those of the rows selected when the walk began, each
// once, and no other.
TEST(SelectionWalk, ActsOnTheWindowsSelectedAtTheStartWhateverTheListDoes)
{
    struct Case {
        const char* name;
        void (*change)(FakeList&, std::uintptr_t);
    };
    const Case cases[] = {
        {"deselects every row",
         [](FakeList& l, std::uintptr_t) {
             for (int i = 0; i < l.Size(); ++i)
                 l.Deselect(i);
         }},
        {"deletes its own row", [](FakeList& l, std::uintptr_t h) { l.Erase(l.IndexOf(h)); }},
        {"deletes every row", [](FakeList& l, std::uintptr_t) { l.Clear(); }},
        // A refresh: other windows in other rows, rows selected again.
        {"refills the list",
         [](FakeList& l, std::uintptr_t) {
             l.Refill({true, true, true, true, true, true});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeList list({true, false, true, true, false});
        std::vector<std::uintptr_t> visited;
        WalkSelection(list, [&](std::uintptr_t h) {
            visited.push_back(h);
            c.change(list, h);
        });
        EXPECT_EQ(visited, (std::vector<std::uintptr_t>{100, 102, 103}));
    }
}

// Two selected rows of one window (a stale snapshot can hold that) give one
// action on it.
TEST(SelectionWalk, ActsOnceOnAWindowOfTwoRows)
{
    struct TwoRowsOneWindow {
        int NextSelected(int after) { return after < 2 ? after + 1 : -1; }
        std::uintptr_t RowData(int row) { return row == 1 ? 100 : 100 + static_cast<std::uintptr_t>(row); }
    } list;
    std::vector<std::uintptr_t> visited;
    WalkSelection(list, [&](std::uintptr_t h) { visited.push_back(h); });
    EXPECT_EQ(visited, (std::vector<std::uintptr_t>{100, 102}));
}

// A control that hands back a row it already gave, or an earlier one, must
// not trap the walk.
TEST(SelectionWalk, StopsWhenTheListDoesNotMoveForward)
{
    struct Broken {
        std::vector<int> answers;  // NextSelected's results, in call order
        std::size_t calls = 0;
        int NextSelected(int) { return calls < answers.size() ? answers[calls++] : -1; }
        std::uintptr_t RowData(int row) { return static_cast<std::uintptr_t>(row); }
    };
    const struct {
        const char* name;
        std::vector<int> answers;
        std::vector<std::uintptr_t> visited;
    } cases[] = {
        {"same row again", {1, 1, 1, 1}, {1}},
        {"an earlier row", {2, 3, 0, 3}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Broken list{c.answers};
        std::vector<std::uintptr_t> visited;
        WalkSelection(list, [&](std::uintptr_t h) { visited.push_back(h); });
        EXPECT_EQ(visited, c.visited);
    }
}

}  // namespace
}  // namespace holtscan
