// Column bookkeeping of the auto-sizing report list, over a fake list
// control and a fake profile.
#include "listext/column_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/unit/fake_list_view.h"

namespace holtscan {
namespace {

using Profile = decltype(FakeListView::profile);

// The shared fake, whose misuses fail the test at hand.
class FakeView : public FakeListView {
public:
    // Replaces the fake's default, which aborts the whole test program, with a non-fatal failure.
    // The fake then skips the misused call and the test runs on.
    FakeView()
    {
        onMisuse = [](const std::string& what) { ADD_FAILURE() << "the list misused: " << what; };
    }
};

// Width of a text as the layout measures it: with "WW" after it.
int Tracked(const std::string& text)
{
    // The fake counts 13 px for a 'W' and 8 px for any other byte, so "On" gives 2*8 + 2*13 = 42.
    // A layout that forgot the margin would be 26 px short in every expectation.
    return FakeView::Measure(text + "WW");
}

// A view with the given left-aligned columns whose fill puts the given
// cells (rows of texts by column index) into the list.
void Prepare(FakeListView& view, std::vector<std::string> titles,
             std::vector<std::vector<std::string>> cells = {})
{
    // The titles are captured by value because the callback runs later, from RunInitialUpdate,
    // when Prepare's parameters are gone.
    view.setup = [titles](FakeListView& v) {
        for (const auto& title : titles)
            v.AddColumn(title, 0);
    };
    // Runs on every RunInitialUpdate, not just the first. It clears the rows before adding its
    // own, so a second update replaces the content instead of doubling it.
    view.fill = [cells](FakeListView& v) {
        v.DeleteAllRows();
        for (const auto& row : cells) {
            // The views point into the closure's own copy of the cells, which outlives the AddRow
            // call.
            const std::vector<std::string_view> texts(row.begin(), row.end());
            v.AddRow(0, texts);
        }
    };
}

// Pins the whole sequence of calls, since the steps depend on each other: columns must exist
// before rows are filled in, and the content must be measured before a stored width may override
// the result.
TEST(ColumnLayout, FirstUpdateLaysOutFillsSizesThenAppliesTheProfile)
{
    FakeView view;
    view.setup = [](FakeListView& v) {
        v.AddColumn("Title", 0);
        v.AddColumn("On", 1);
    };
    view.fill = [](FakeListView& v) {
        v.DeleteAllRows();
        const int r = v.AppendRow();
        v.SetCell(r, 0, "abc");
        v.SetCell(r, 1, "On");
    };
    // Only column 1 has a stored width. Column 0's width and both order values are absent, so the
    // log shows them falling back to the measured 66 and to the order 0, 1.
    view.profile = {{"1_width", 70}};

    view.RunInitialUpdate();

    // Column 0 is sized by its title, 5*8 + 26 = 66, as "abc" needs only 50. The measured widths
    // are set first; the profile pass then reads each one back from the list to use it as the
    // default. The style starts as 0x1, and that bit survives in both 0x21 and 0x31.
    const std::vector<std::string> expected = {
        "delete all rows",
        "insert column 0 format 0 Title",
        "insert column 1 format 1 On",
        "fill",
        "delete all rows",
        "insert row 0 ",
        "text 0,0 abc",
        "text 0,1 On",
        "set width 0 66",  // "TitleWW"
        "set width 1 42",  // "OnWW"
        "get width 0",
        "read ListViewExt/0_width",
        "set width 0 66",
        "read ListViewExt/0_order",
        "get width 1",
        "read ListViewExt/1_width",
        "set width 1 70",
        "read ListViewExt/1_order",
        "set order 0 1",
        "lock",
        "set style 0x21",
        "unlock",
        "set style 0x31",
    };
    EXPECT_EQ(view.log, expected);
    EXPECT_FALSE(view.m_firstUpdate);
}

// The fake logs a style change before it throws, so "unlock" as the last entry proves that the
// lock is released while the exception passes through. A list left locked would stop repainting.
TEST(ColumnLayout, AStyleChangeThatThrowsLeavesTheListUnlocked)
{
    FakeView view;
    Prepare(view, {"Title"}, {{"a"}});
    view.styleThrows = true;
    EXPECT_THROW(view.RunInitialUpdate(), std::bad_alloc);
    // Calling back() on an empty log would be undefined, so the test stops here if nothing was
    // logged.
    ASSERT_FALSE(view.log.empty());
    EXPECT_EQ(view.log.back(), "unlock");
}

// Trimming has to happen before both measuring and sending, so each case checks the text shown as
// well as the width. With one column and an empty profile, the tracked width and the width on
// screen must agree.
TEST(ColumnLayout, TrackedWidthIsTheWidestTrimmedTextWithMargin)
{
    struct Case {
        const char* name;
        std::vector<std::string> cells;  // one row each, column 0
        std::vector<std::string> shown;
        int width;
    };
    // In the last case "WWWW" wins with 4*13 + 26 = 78 over "abcd" with 4*8 + 26 = 58, and its two
    // trailing spaces add nothing. Text that trims to nothing leaves the title's 8 + 26 = 34.
    const Case cases[] = {
        {"no rows: the title", {}, {}, Tracked("T")},
        {"trailing white space dropped", {"abc  \t"}, {"abc"}, Tracked("abc")},
        {"leading white space kept", {"  abc"}, {"  abc"}, Tracked("  abc")},
        {"white space only: the title", {" \t\r\n"}, {""}, Tracked("T")},
        {"widest of several rows", {"ab", "WWWW  ", "abcd"}, {"ab", "WWWW", "abcd"}, Tracked("WWWW")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        std::vector<std::vector<std::string>> rows;
        for (const auto& cell : c.cells)
            rows.push_back({cell});
        Prepare(view, {"T"}, rows);

        view.RunInitialUpdate();

        EXPECT_EQ(view.Column0(), c.shown);
        EXPECT_EQ(view.m_colWidths, std::vector<std::int32_t>{c.width});
        EXPECT_EQ(view.Widths(), std::vector<int>{c.width});
        EXPECT_EQ(view.order, std::vector<int>{0});
    }
}

// The two sets of widths part ways after the first update: m_colWidths goes on following the
// content, while the list keeps what the user arranged.
TEST(ColumnLayout, LaterUpdatesGrowTrackedWidthsButLeaveTheScreenAlone)
{
    FakeView view;
    Prepare(view, {"Ttl", "B"}, {{"abc", "b"}});
    view.RunInitialUpdate();
    view.columns[1].width = 300;  // dragged by the user
    view.order = {1, 0};
    view.log.clear();

    // Replaces the setup callback too, but the expected log holds no column insertions: columns
    // are set up on the first update only.
    Prepare(view, {"Ttl", "B"}, {{"a much wider title", "b"}, {"a", ""}});
    view.RunInitialUpdate();

    // The tracked width of column 0 grows from 50 to 18*8 + 26 = 170, while the list still shows
    // it 50 wide.
    EXPECT_EQ(view.m_colWidths, (std::vector<std::int32_t>{Tracked("a much wider title"), Tracked("B")}));
    EXPECT_EQ(view.Widths(), (std::vector<int>{Tracked("Ttl"), 300}));
    EXPECT_EQ(view.order, (std::vector<int>{1, 0}));
    // No width, order or profile call may appear here. The empty cell of row 1 sends no text, and
    // both style calls say 0x31 because the first update already left that style on the list.
    const std::vector<std::string> expected = {
        "fill",           "delete all rows", "insert row 0 a much wider title",
        "text 0,1 b",     "insert row 1 a",  "lock",
        "set style 0x31", "unlock",          "set style 0x31",
    };
    EXPECT_EQ(view.log, expected);

    // A narrower text lowers nothing.
    view.SetCell(0, 0, "x");
    EXPECT_EQ(view.m_colWidths[0], Tracked("a much wider title"));
}

// Feeds the same cells to two lists, one through AddRow and one through AppendRow and SetCell, and
// compares them after each case. The rows pile up over the cases, so a difference in one also
// shows in those after it.
TEST(ColumnLayout, AddRowShowsAndMeasuresWhatAppendRowAndSetCellWouldButSendsNoEmptyCell)
{
    struct Case {
        const char* name;
        std::uintptr_t data;
        std::vector<std::string> cells;
        std::string inserted;            // column 0's text, sent with the insert
        std::vector<std::string> texts;  // the text messages AddRow sends after it
    };
    // The texts are printf formats whose %d takes the row number, which rises by one with each
    // case: "text %d,1 Active" becomes "text 0,1 Active" in the first. The twelve 'W's in the last
    // case would need 182 px, so measuring a cell beyond the columns could not go unnoticed.
    const Case cases[] = {
        {"all set", 0x10, {"Title", "Active", "x"}, "Title", {"text %d,1 Active", "text %d,2 x"}},
        {"empty and blank cells not sent", 0x20, {"abc  \t", "", " \r\n"}, "abc", {}},
        {"leading space kept", 0x30, {"", "  a"}, "", {"text %d,1   a"}},
        {"fewer cells than columns", 0x40, {"only"}, "only", {}},
        {"cells beyond the columns ignored",
         0x50,
         {"a", "b", "c", "WWWWWWWWWWWW"},
         "a",
         {"text %d,1 b", "text %d,2 c"}},
    };
    FakeView added, set;
    Prepare(added, {"A", "B", "C"});
    Prepare(set, {"A", "B", "C"});
    added.RunInitialUpdate();
    set.RunInitialUpdate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        added.log.clear();
        std::vector<std::string_view> cells(c.cells.begin(), c.cells.end());

        const int row = added.AddRow(c.data, cells);

        const int expected = set.AppendRow();
        // Passes the surplus cell too; SetCell must ignore column 3 just as AddRow does.
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            set.SetCell(expected, static_cast<int>(i), c.cells[i]);
        EXPECT_EQ(row, expected);
        EXPECT_EQ(added.rows, set.rows);
        EXPECT_EQ(added.m_colWidths, set.m_colWidths);
        EXPECT_EQ(added.itemData.back(), c.data);

        std::vector<std::string> texts;
        for (const std::string& format : c.texts) {
            char line[64];
            std::snprintf(line, sizeof line, format.c_str(), row);
            texts.push_back(line);
        }
        EXPECT_EQ(added.Logged("insert row"),
                  std::vector<std::string>{"insert row " + std::to_string(row) + " " + c.inserted});
        EXPECT_EQ(added.Logged("text"), texts);
    }
    // The widths are the maxima over all cases: "Title" and "Active" beat the titles "A" and "B",
    // while no cell in the third column is wider than its title.
    EXPECT_EQ(added.m_colWidths,
              (std::vector<std::int32_t>{Tracked("Title"), Tracked("Active"), Tracked("C")}));

    // A refused row measures nothing.
    added.insertFails = true;
    const std::string_view wide[] = {"a text wider than any column"};
    // The other list never saw this text, so equal widths show that the insert is checked before
    // anything is measured.
    EXPECT_EQ(added.AddRow(1, wide), -1);
    EXPECT_EQ(added.m_colWidths, set.m_colWidths);

    // SetCell always sends: a blank text clears what was there.
    added.log.clear();
    // Row 0 held "Title" until now. The blank is trimmed to an empty text but still sent, unlike a
    // blank cell in AddRow, which goes into a new row with nothing to clear.
    added.SetCell(0, 0, " ");
    EXPECT_EQ(added.log, std::vector<std::string>{"text 0,0 "});
    EXPECT_EQ(added.rows[0][0], "");
}

// A missing value must not discard the stored ones beside it: each width falls back to the
// measured one and each order entry to its own index.
TEST(ColumnLayout, EachStoredValueFallsBackOnItsOwn)
{
    const int w0 = Tracked("Ttl"), w1 = Tracked("abcdefgh"), w2 = Tracked("C");
    struct Case {
        const char* name;
        Profile profile;
        std::vector<int> widths;
        std::vector<int> order;
    };
    // The fake keeps 16 bits of a width, as the control does: 65,636 - 65,536 = 100, and -65,536
    // becomes 0. An order entry names the column shown at that position, so "0_order" = 2 puts
    // column 2 first.
    const Case cases[] = {
        {"empty profile", {}, {w0, w1, w2}, {0, 1, 2}},
        {"one width", {{"1_width", 20}}, {w0, 20, w2}, {0, 1, 2}},
        {"order only", {{"0_order", 2}, {"1_order", 0}, {"2_order", 1}}, {w0, w1, w2}, {2, 0, 1}},
        {"all stored",
         {{"0_width", 5}, {"1_width", 6}, {"2_width", 400}, {"0_order", 1}, {"1_order", 2}, {"2_order", 0}},
         {5, 6, 400},
         {1, 2, 0}},
        {"low 16 bits reach the list", {{"0_width", 65'636}, {"2_width", -65'536}}, {100, w1, 0}, {0, 1, 2}},
        {"surplus values ignored",
         {{"3_width", 9}, {"3_order", 0}, {"17_width", 1}},
         {w0, w1, w2},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        Prepare(view, {"Ttl", "Bb", "C"}, {{"", "abcdefgh"}});
        view.profile = c.profile;

        view.RunInitialUpdate();

        EXPECT_EQ(view.Widths(), c.widths);
        EXPECT_EQ(view.order, c.order);
        // Every value is asked for in each case, stored or not, and nothing is read past the last
        // column.
        const std::vector<std::string> reads = {
            "read ListViewExt/0_width", "read ListViewExt/0_order", "read ListViewExt/1_width",
            "read ListViewExt/1_order", "read ListViewExt/2_width", "read ListViewExt/2_order",
        };
        EXPECT_EQ(view.Logged("read"), reads);
    }
}

// One bad entry discards the whole stored order, not just itself. Passing such an order on would
// also fail the test by itself, because the fake reports it as a misuse.
TEST(ColumnLayout, StoredOrderThatIsNoArrangementBecomesTheNaturalOrder)
{
    const struct {
        const char* name;
        Profile profile;
    } cases[] = {
        {"duplicate", {{"0_order", 1}, {"1_order", 1}, {"2_order", 0}}},
        {"out of range", {{"0_order", 0}, {"1_order", 1}, {"2_order", 3}}},
        {"negative", {{"0_order", -1}, {"1_order", 0}, {"2_order", 1}}},
        {"partly stored", {{"0_order", 1}}},  // 1, then the defaults 1 and 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        Prepare(view, {"A", "B", "C"});
        view.profile = c.profile;
        view.RunInitialUpdate();
        EXPECT_EQ(view.order, (std::vector<int>{0, 1, 2}));
    }
}

// What is saved comes from the list and not from m_colWidths, or the user's dragging would be
// lost: column 0 is tracked at 50 but must be stored as 123.
TEST(ColumnLayout, SaveWritesTheWidthsAndOrderOnScreen)
{
    FakeView view;
    Prepare(view, {"Ttl", "B"}, {{"abc", "b"}});
    view.profile = {{"2_width", 77}, {"2_order", 5}};
    view.RunInitialUpdate();
    view.columns[0].width = 123;
    view.order = {1, 0};
    view.log.clear();

    view.SaveLayout();

    const std::vector<std::string> writes = {
        "write ListViewExt/0_width 123",
        "write ListViewExt/0_order 1",
        "write ListViewExt/1_width " + std::to_string(Tracked("B")),
        "write ListViewExt/1_order 0",
    };
    EXPECT_EQ(view.Logged("write"), writes);
    // Values for columns that this list does not have stay as they were.
    EXPECT_EQ(view.profile.at("2_width"), 77);
    EXPECT_EQ(view.profile.at("2_order"), 5);

    // The next run opens as this one closed.
    FakeView next;
    // The wider text would measure 16*8 + 26 = 154, but the stored 123 takes precedence.
    Prepare(next, {"Ttl", "B"}, {{"a far wider text", "b"}});
    next.profile = view.profile;
    next.RunInitialUpdate();
    EXPECT_EQ(next.Widths(), (std::vector<int>{123, Tracked("B")}));
    EXPECT_EQ(next.order, (std::vector<int>{1, 0}));
}

// The list shows 2, 1, 0 but refuses to report it. The save must still write a valid arrangement,
// so that the next start reads back a usable order.
TEST(ColumnLayout, SaveStoresTheNaturalOrderWhenTheListCannotReportIt)
{
    FakeView view;
    Prepare(view, {"A", "B", "C"});
    view.RunInitialUpdate();
    view.order = {2, 1, 0};
    view.orderReadable = false;

    view.SaveLayout();

    EXPECT_EQ(view.profile.at("0_order"), 0);
    EXPECT_EQ(view.profile.at("1_order"), 1);
    EXPECT_EQ(view.profile.at("2_order"), 2);
}

// With no columns there is no index to build a value name from, so both loading and saving must
// leave the profile alone.
TEST(ColumnLayout, WithoutColumnsTheProfileIsUntouched)
{
    FakeView view;  // no SetupColumns of its own
    view.profile = {{"0_width", 50}, {"0_order", 0}};
    const Profile before = view.profile;

    view.RunInitialUpdate();
    view.SaveLayout();

    EXPECT_TRUE(view.Logged("read").empty());
    EXPECT_TRUE(view.Logged("write").empty());
    // The order is still sent once, with no entries, hence the log line without numbers.
    EXPECT_EQ(view.Logged("set order"), std::vector<std::string>{"set order"});
    EXPECT_EQ(view.profile, before);
    EXPECT_TRUE(view.columns.empty());
}

// The text is wider than any column, so measuring it before checking the position would show in
// m_colWidths. The empty log proves that the list was not called at all.
TEST(ColumnLayout, SetCellOutsideTheListIsIgnored)
{
    FakeView view;
    Prepare(view, {"A", "B"}, {{"a", "b"}, {"c", "d"}});
    view.RunInitialUpdate();
    const auto widths = view.m_colWidths;
    const auto rows = view.rows;
    view.log.clear();

    // Column 2 and row 2 are the first ones past the end; the others are negative or far outside.
    const struct {
        int row, column;
    } cases[] = {{0, -1}, {0, 2}, {0, 1'000'000}, {-1, 0}, {2, 0}, {-5, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        view.SetCell(c.row, c.column, "a text wider than any column");
        EXPECT_EQ(view.m_colWidths, widths);
        EXPECT_EQ(view.rows, rows);
        EXPECT_TRUE(view.log.empty());
    }
}

// Alignments other than 1 and 2 give the left format, including values out of range such as 3 and
// -1.
TEST(ColumnLayout, ColumnsAreAddedWithTheirFormatAndResetFromTheLast)
{
    const struct {
        int alignment, format;
    } cases[] = {
        {0, kFormatLeft}, {1, kFormatRight}, {2, kFormatCenter}, {3, kFormatLeft}, {-1, kFormatLeft}};
    FakeView view;
    for (const auto& c : cases)
        view.AddColumn("T", c.alignment);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].alignment);
        EXPECT_EQ(view.columns.at(i).format, cases[i].format);
    }
    // A column is tracked from the moment it is added, before any row exists.
    EXPECT_EQ(view.m_colWidths.size(), std::size(cases));
    view.log.clear();

    view.ResetColumns();

    // Deleting from the highest index down keeps the remaining indices valid; going up from 0
    // would shift the columns after each deletion.
    const std::vector<std::string> expected = {
        "delete all rows", "delete column 4", "delete column 3",
        "delete column 2", "delete column 1", "delete column 0",
    };
    EXPECT_EQ(view.log, expected);
    EXPECT_TRUE(view.m_colWidths.empty());
}

// The position of a new row must come from the list's own count. A counter kept by the layout
// would go wrong after a refused insert or a row added from outside.
TEST(ColumnLayout, RowsAreAddedAtTheEndAndAFailurePassesThrough)
{
    FakeView view;
    view.AddColumn("A", 0);
    const std::string_view cells[] = {"x"};
    EXPECT_EQ(view.AppendRow(), 0);
    EXPECT_EQ(view.AddRow(0xCAFE, cells), 1);
    view.insertFails = true;
    EXPECT_EQ(view.AppendRow(), -1);
    EXPECT_EQ(view.AddRow(5, cells), -1);
    view.insertFails = false;
    // Rows that came by other means than the layout's own count as well.
    view.rows.emplace_back(1);
    // Keeps the fake's item data in step with the row added directly above, so the next insert
    // lands at index 3.
    view.itemData.push_back(9);
    EXPECT_EQ(view.AddRow(7, cells), 3);
    EXPECT_EQ(view.AppendRow(), 4);
    // AppendRow stores 0 as the row's data, and the two refused inserts left nothing behind.
    EXPECT_EQ(view.itemData, (std::vector<std::uintptr_t>{0, 0xCAFE, 9, 7, 0}));
    view.DeleteAllRows();
    EXPECT_EQ(view.AddRow(1, cells), 0);
}

TEST(ColumnLayout, ValueNamesAndArrangements)
{
    EXPECT_EQ(WidthValueName(0), "0_width");
    EXPECT_EQ(WidthValueName(12), "12_width");
    EXPECT_EQ(OrderValueName(0), "0_order");
    EXPECT_EQ(OrderValueName(12), "12_order");

    // An arrangement holds each index from 0 to size - 1 exactly once, so {1} fails for one column
    // and {0, 2} for two. The empty order counts as one, which a list without columns relies on.
    const struct {
        std::vector<int> order;
        bool arrangement;
    } cases[] = {
        {{}, true},      {{0}, true},      {{2, 0, 1}, true}, {{1}, false},
        {{0, 0}, false}, {{0, -1}, false}, {{0, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.order));
        EXPECT_EQ(IsColumnArrangement(c.order), c.arrangement);
    }
}

}  // namespace
}  // namespace holtscan
