// The window list end to end: fixture windows on the desktop, Holtscan started over
// them, its list compared with our own Z-order walk, refreshed with F5, and its column
// layout stored at exit and restored at the next start.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/listview.h"
#include "support/registry.h"
#include "support/screenshot.h"
#include "support/wait.h"
#include "support/winfixture.h"

namespace e2e {

// A list row with its item data, or the row our walk says it should be.
struct Row {
    HWND hwnd{nullptr};
    std::string title, active, minimized, maximized;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << "\n  {" << row.hwnd << " \"" << row.title << "\" \"" << row.active << "\" \"" << row.minimized
         << "\" \"" << row.maximized << "\"}";
}

namespace {

const std::vector<std::string> kHeaders{"Title", "Active", "Minimized", "Maximized"};

// Fixture windows by number; the titles are what winfixture sets.
constexpr int kNbsp = kTitleCases;
const std::vector<std::string> kWindowArgs = TitleCaseArgs({"title=\xA0nbsp\xA0"});

std::vector<Row> ListedRows(HWND list)
{
    std::vector<Row> rows;
    const auto cells = lv::Rows(list);
    const auto data = lv::AllItemData(list);
    for (size_t r = 0; r < cells.size() && r < data.size(); ++r) {
        const auto& c = cells[r];
        rows.push_back({reinterpret_cast<HWND>(data[r]), c.at(0), c.at(1), c.at(2), c.at(3)});
    }
    return rows;
}

// The rows the list should show now, by our own walk; `activeWindow` is the foreground
// window at the time of the fill.
std::vector<Row> ExpectedRows(HWND activeWindow)
{
    std::vector<Row> rows;
    for (const auto& w : WalkTitledWindows()) {
        rows.push_back({w.hwnd, w.title, w.hwnd == activeWindow ? "Active" : "",
                        w.minimized ? "Minimized" : "", w.maximized ? "Maximized" : ""});
    }
    return rows;
}

int RowOf(const std::vector<Row>& rows, HWND hwnd)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.hwnd == hwnd; });
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Each column as wide as its widest text, its title included, followed by "WW",
// measured by the list itself.
std::vector<int> MeasuredWidths(HWND list)
{
    std::vector<int> widths;
    const auto rows = lv::Rows(list);
    for (size_t c = 0; c < kHeaders.size(); ++c) {
        int widest = lv::StringWidth(list, kHeaders[c] + "WW");
        for (const auto& row : rows) {
            widest = std::max(widest, lv::StringWidth(list, row.at(c) + "WW"));
        }
        widths.push_back(widest);
    }
    return widths;
}

// The list's window as the screen shows it once it has stopped changing: two
// copies a moment apart that agree.
Capture SettledList(HWND list)
{
    Capture last = CaptureWindow(list);
    Capture now;
    WaitUntil([&] {
        Pause(Duration{100});
        now = CaptureWindow(list);
        const bool settled = now.pixels == last.pixels;
        last = now;
        return settled;
    });
    return now;
}

size_t DifferingPixels(const Capture& a, const Capture& b)
{
    if (a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        differing += a.pixels[i] != b.pixels[i];
    return differing;
}

class WindowList : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_windows.Start(kWindowArgs)); }

    reg::CleanProfile m_profile;
    WinFixture m_windows;
};

TEST_F(WindowList, FirstFillListsEveryTitledWindowInZOrderWithItsState)
{
    const HWND foregroundAtFill = GetForegroundWindow();
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    const HWND list = app.List();
    const auto rows = ListedRows(list);

    // The own main window was filled in before the program gave it its caption.
    auto expected = ExpectedRows(foregroundAtFill);
    const int frameRow = RowOf(rows, app.Frame());
    ASSERT_NE(frameRow, -1) << "the program's own main window is not listed";
    ASSERT_EQ(RowOf(expected, app.Frame()), frameRow);
    EXPECT_FALSE(rows[frameRow].title.empty());
    expected[frameRow].title = rows[frameRow].title;
    EXPECT_EQ(rows, expected);

    // The cases that matter, spelled out in case the walk above shares a mistake.
    struct Case {
        int window;
        const char* title;  // nullptr: no row
        const char* state;  // the one state cell set, or ""
    };
    const Case cases[] = {
        {kAlpha, "Alpha", ""},       {kSpaced, "two  spaces", ""}, {kEmpty, nullptr, ""},
        {kBlank, nullptr, ""},       {kDup1, "Dup", ""},           {kDup2, "Dup", ""},
        {kHidden, "Hidden", ""},     {kMini, "Mini", "Minimized"}, {kMaxi, "Maxi", "Maximized"},
        {kNbsp, "\xA0nbsp\xA0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kWindowArgs[c.window]);
        const int r = RowOf(rows, m_windows.Window(c.window));
        if (!c.title) {
            EXPECT_EQ(r, -1);
            continue;
        }
        ASSERT_NE(r, -1);
        EXPECT_EQ(rows[r].title, c.title);
        EXPECT_EQ(rows[r].minimized + rows[r].maximized, c.state);
    }
    EXPECT_NE(RowOf(rows, m_windows.Window(kDup1)), RowOf(rows, m_windows.Window(kDup2)));

    EXPECT_TRUE(lv::SelectedRows(list).empty());
    EXPECT_EQ(lv::HeaderTexts(list), kHeaders);
    EXPECT_EQ(lv::ColumnOrder(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(lv::ColumnWidths(list), MeasuredWidths(list));
    EXPECT_FALSE(SaveScreenshot().empty());
    EXPECT_EQ(app.Close(), 0u);
}

TEST_F(WindowList, ChangesOnTheDesktopShowOnlyAfterF5)
{
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    const HWND list = app.List();
    const auto before = ListedRows(list);
    const auto widthsBefore = lv::ColumnWidths(list);

    const HWND closed = m_windows.Window(kDup2);
    ShowWindow(m_windows.Window(kAlpha), SW_MINIMIZE);
    ShowWindow(m_windows.Window(kMini), SW_RESTORE);
    ShowWindow(m_windows.Window(kMaxi), SW_HIDE);
    PostMessageA(closed, WM_CLOSE, 0, 0);
    WinFixture late;
    ASSERT_TRUE(late.Start({"title=Late window with a title far wider than anything listed before it"}));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(closed); }));

    // Give the program every chance to react before looking: a sent message round trip
    // and its own main window brought to the front.
    ASSERT_TRUE(BringToFront(app.Frame()));
    SendMessageA(list, WM_NULL, 0, 0);
    EXPECT_EQ(ListedRows(list), before) << "the list changed without a refresh";

    ASSERT_TRUE(app.RefreshWithF5()) << "F5 gave no refill";
    EXPECT_TRUE(WaitUntil([&] { return ListedRows(list) == ExpectedRows(app.Frame()); }));
    const auto after = ListedRows(list);
    EXPECT_EQ(after, ExpectedRows(app.Frame()));

    const int frameRow = RowOf(after, app.Frame());
    ASSERT_NE(frameRow, -1);
    EXPECT_EQ(after[frameRow].active, "Active");
    EXPECT_EQ(after[frameRow].title, "Holtscan");
    EXPECT_EQ(RowOf(after, closed), -1);
    EXPECT_NE(RowOf(after, late.Window(0)), -1);
    EXPECT_NE(RowOf(after, m_windows.Window(kMaxi)), -1) << "a hidden window must stay listed";
    EXPECT_EQ(after[RowOf(after, m_windows.Window(kAlpha))].minimized, "Minimized");
    EXPECT_TRUE(lv::SelectedRows(list).empty());
    EXPECT_EQ(lv::ColumnWidths(list), widthsBefore) << "a refresh must not resize the columns";
    EXPECT_EQ(app.Close(), 0u);
}

// What a user can tell of the list besides its pixels.
struct ListView {
    int topRow{0};
    std::vector<int> selected;
    int focused{-1};
    std::string caption;
    bool operator==(const ListView&) const = default;
};

void PrintTo(const ListView& view, std::ostream* out)
{
    *out << "{top row " << view.topRow << ", selected " << testing::PrintToString(view.selected)
         << ", focused " << view.focused << ", caption \"" << view.caption << "\"}";
}

ListView ViewOf(HWND frame, HWND list)
{
    return {lv::TopRow(list), lv::SelectedRows(list), lv::FocusedRow(list), WindowTitle(frame)};
}

// A refresh holds the list's drawing back and repaints only what it changed;
// whatever the rows did to the scroll bars, the list must then look as it
// does when painted afresh in full, and as a fill from an empty list leaves
// it: shown from its first row, nothing selected, the same focus and caption
// as after the first fill.
TEST_F(WindowList, AfterF5TheListLooksAsAFullRepaintDrawsIt)
{
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    const HWND list = app.List();
    const ListView afterFirstFill = ViewOf(app.Frame(), list);
    ASSERT_EQ(afterFirstFill.topRow, 0);
    const auto scrollToEnd = [&] {
        return SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(lv::RowCount(list) - 1), FALSE) &&
               lv::TopRow(list) > 0;
    };
    WinFixture many;
    WinFixture more;
    const struct {
        const char* change;
        std::function<bool()> make;
    } steps[] = {
        {"nothing changed", [] { return true; }},
        {"more rows than fit: a scroll bar comes", [&] { return many.Start({"bulk=60"}); }},
        {"the list scrolled down first, a row far down focused",
         [&] {
             lv::FocusRow(list, 40);
             return SendMessageA(list, LVM_SCROLL, 0, 400) != 0 && lv::TopRow(list) > 0;
         }},
        {"more rows again, scrolled to the end first",
         [&] { return more.Start({"bulk=20"}) && app.RefreshWithF5() && scrollToEnd(); }},
        {"fewer rows that still scroll, scrolled to the end first",
         [&] { return scrollToEnd() && more.Stop().has_value(); }},
        {"fewer rows again: the scroll bar goes", [&] { return many.Stop().has_value(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        ASSERT_TRUE(step.make());
        ASSERT_TRUE(app.RefreshWithF5());
        const Capture refreshed = SettledList(list);
        ASSERT_FALSE(refreshed.Empty());
        EXPECT_EQ(ViewOf(app.Frame(), list), afterFirstFill);
        RedrawWindow(list, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const Capture repainted = SettledList(list);
        const size_t differing = DifferingPixels(refreshed, repainted);
        EXPECT_EQ(differing, 0u);
        if (differing || HasFailure())
            SaveScreenshot("refresh-fault", list);
    }
    EXPECT_EQ(app.Close(), 0u);
}

TEST_F(WindowList, ColumnLayoutArrangedByHandIsStoredAtExitAndRestored)
{
    std::vector<int> widths;
    std::vector<int> order;
    {
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        const HWND list = app.List();
        ASSERT_TRUE(BringToFront(app.Frame()));

        // "Minimized" dragged in front of "Title", then Title's divider dragged wider.
        const RECT minimized = lv::HeaderItemScreenRect(list, 2);
        const RECT title = lv::HeaderItemScreenRect(list, 0);
        DragMouse(CenterOf(minimized), {title.left + 4, CenterOf(title).y});
        ASSERT_TRUE(WaitUntil([&] {
            return lv::ColumnOrder(list) == std::vector<int>{2, 0, 1, 3};
        })) << testing::PrintToString(lv::ColumnOrder(list));
        const RECT titleNow = lv::HeaderItemScreenRect(list, 0);
        const int titleWidth = lv::ColumnWidths(list)[0];
        DragMouse({titleNow.right - 1, CenterOf(titleNow).y}, {titleNow.right + 39, CenterOf(titleNow).y});
        // The header takes the drag's moves one by one: the width is read
        // once the last has been taken, when it no longer changes.
        int lastWidth = -1;
        ASSERT_TRUE(WaitUntil([&] {
            const int now = lv::ColumnWidths(list)[0];
            const bool settled = now > titleWidth && now == lastWidth;
            lastWidth = now;
            if (!settled)
                Pause(Duration{100});
            return settled;
        }));
        // And one width set the way another program would.
        lv::SetColumnWidth(list, 3, 61);

        widths = lv::ColumnWidths(list);
        order = lv::ColumnOrder(list);
        ASSERT_EQ(widths[3], 61);
        ASSERT_EQ(app.Close(), 0u);
    }

    auto names = reg::ValueNames(reg::kLayoutKey);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0_order", "0_width", "1_order", "1_width", "2_order",
                                               "2_width", "3_order", "3_width"}));
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(reg::ValueType(reg::kLayoutKey, reg::WidthName(c)), static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(reg::ValueType(reg::kLayoutKey, reg::OrderName(c)), static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::WidthName(c)), static_cast<DWORD>(widths[c]));
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::OrderName(c)), static_cast<DWORD>(order[c]));
    }

    Holtscan again;
    ASSERT_TRUE(again.Launch());
    EXPECT_EQ(lv::ColumnWidths(again.List()), widths);
    EXPECT_EQ(lv::ColumnOrder(again.List()), order);
    EXPECT_FALSE(SaveScreenshot("restored").empty());
    EXPECT_EQ(again.Close(), 0u);
}

TEST_F(WindowList, StoredValuesWinOverMeasuredWidthsEachOnItsOwn)
{
    // Column 0 stored wider than 16 bits, column 2 narrower than its title, columns 1
    // and 3 without a width; a full order; and values for a column the list lacks.
    reg::WriteDword(reg::kLayoutKey, "0_width", 65636);
    reg::WriteDword(reg::kLayoutKey, "2_width", 30);
    const std::vector<int> order{3, 0, 2, 1};
    for (int c = 0; c < 4; ++c) {
        reg::WriteDword(reg::kLayoutKey, reg::OrderName(c), static_cast<DWORD>(order[c]));
    }
    reg::WriteDword(reg::kLayoutKey, "7_width", 999);
    reg::WriteDword(reg::kLayoutKey, "7_order", 5);

    Holtscan app;
    ASSERT_TRUE(app.Launch());
    const HWND list = app.List();
    const auto measured = MeasuredWidths(list);
    EXPECT_EQ(lv::ColumnWidths(list), (std::vector<int>{65636 & 0xFFFF, measured[1], 30, measured[3]}));
    EXPECT_EQ(lv::ColumnOrder(list), order);
    EXPECT_EQ(app.Close(), 0u);

    EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, "0_width"), 100u) << "the width as the list had it";
    EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, "1_width"), static_cast<DWORD>(measured[1]));
    EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, "7_width"), 999u);
    EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, "7_order"), 5u);
}

}  // namespace
}  // namespace e2e
