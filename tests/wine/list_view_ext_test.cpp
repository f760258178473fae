// The auto-sizing report list over Wine's real "SysListView32" and registry:
// window styles, widths sized to the contents, and the layout written when
// the window goes and applied at the next first initial update.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/app.h"
#include "list_host.h"
#include "framework/registry.h"
#include "listext/list_view_ext.h"
#include "winlist/holtscan_view.h"

namespace {

// The profile of these tests lives in a key of their own.
CWinApp g_app("HoltscanListTest");

const std::string kSection = wine_tests::kTestCompanyKey + "\\HoltscanListTest\\ListViewExt";

class SampleListView : public CListViewExt {
public:
    std::vector<std::vector<std::string>> rows = {{"alpha", "1"}, {"a much longer name  \t", "22"}};
    int fills = 0;
    bool oneCallRows = false;  // the fill's AddRow instead of AppendRow and SetCell
    int widthAsks = 0;         // LVM_GETSTRINGWIDTHA received
    using CListViewExt::m_colWidths;
    using CListViewExt::m_textMeasure;
    using CListViewExt::TextMeasure;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == LVM_GETSTRINGWIDTHA)
            ++widthAsks;
        return CListViewExt::WindowProc(message, wParam, lParam);
    }

    void SetupColumns() override
    {
        AddColumn("Name", 0);
        AddColumn("Value", 1);
        AddColumn("Note", 7);  // any other alignment is left
    }
    void OnUpdate(CView*, LPARAM, CObject*) override
    {
        ++fills;
        DeleteAllRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& cells = rows[i];
            if (oneCallRows) {
                const std::vector<std::string_view> texts(cells.begin(), cells.end());
                AddRow(100 + i, texts);
                continue;
            }
            const int r = AppendRow();
            for (size_t c = 0; c < cells.size(); ++c)
                SetCell(r, static_cast<int>(c), cells[c]);
            LVITEMA item{};
            item.mask = LVIF_PARAM;
            item.iItem = r;
            item.lParam = static_cast<LPARAM>(100 + i);
            SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
};

class ListViewExtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wine_tests::UseCleanTestProfile(g_app);
        m_host.emplace("ListViewExtTestParent");
        m_parent = m_host->get();
        ASSERT_TRUE(m_parent);
    }
    void TearDown() override
    {
        m_host.reset();
        registry::DeleteTree(HKEY_CURRENT_USER, wine_tests::kTestCompanyKey);
    }

    // A new view, created and given its first initial update; the window
    // owns the object from then on.
    SampleListView* NewView(bool oneCallRows = false, std::vector<std::vector<std::string>> rows = {},
                            std::optional<SampleListView::TextMeasure> measure = {})
    {
        auto owned = std::make_unique<SampleListView>();
        SampleListView* view = owned.get();
        view->oneCallRows = oneCallRows;
        if (measure)
            view->m_textMeasure = *measure;
        if (!rows.empty())
            view->rows = std::move(rows);
        view = m_host->AddPane(std::move(owned));
        EXPECT_TRUE(view);
        if (!view)
            return nullptr;
        view->SendMessage(WM_INITIALUPDATE);
        return view;
    }

    static int Width(HWND list, int column)
    {
        return static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    }
    static int Measure(HWND list, const std::string& text)
    {
        return static_cast<int>(
            ::SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    static std::vector<int> Order(HWND list)
    {
        std::vector<int> order(3);
        ::SendMessageA(list, LVM_GETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
        return order;
    }
    static DWORD Stored(const char* name)
    {
        DWORD value = 0xDEADBEEF;
        registry::ReadDword(kSection, name, value);
        return value;
    }

    std::optional<wine_tests::ListHost> m_host;
    HWND m_parent = nullptr;
};

TEST_F(ListViewExtTest, FirstUpdateGivesAReportListSizedToItsContents)
{
    SampleListView* view = NewView();
    HWND list = view->m_hWnd;
    const auto style = static_cast<DWORD>(::GetWindowLongA(list, GWL_STYLE));
    EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
    EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
    EXPECT_FALSE(style & LVS_SINGLESEL);
    EXPECT_FALSE(style & WS_BORDER);
    EXPECT_TRUE(::GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const auto ex = static_cast<DWORD>(::SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(ex & LVS_EX_HEADERDRAGDROP);

    // Each column: the wider of its title and its widest trimmed cell, plus "WW".
    EXPECT_EQ(Width(list, 0), Measure(list, "a much longer nameWW"));
    EXPECT_EQ(Width(list, 1), Measure(list, "ValueWW"));
    EXPECT_EQ(Width(list, 2), Measure(list, "NoteWW"));
    EXPECT_EQ(Order(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(view->fills, 1);

    LVCOLUMNA col{};
    col.mask = LVCF_FMT;
    ::SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&col));
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    ::SendMessageA(list, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&col));
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);

    char cell[64] = "";
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = cell;
    item.cchTextMax = sizeof cell;
    ::SendMessageA(list, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(cell, "a much longer name");
}

TEST_F(ListViewExtTest, LaterUpdatesRefillWithoutResizingOrReadingTheProfile)
{
    SampleListView* view = NewView();
    HWND list = view->m_hWnd;
    const int before = Width(list, 0);
    registry::WriteDword(kSection, "0_width", 33);
    view->rows.push_back({"a title far wider than anything before it", "3"});
    view->SendMessage(WM_INITIALUPDATE);
    EXPECT_EQ(view->fills, 2);
    EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Width(list, 0), before);
    EXPECT_EQ(::SendMessageA(ListView_GetHeader(list), HDM_GETITEMCOUNT, 0, 0), 3);  // columns not recreated
}

TEST_F(ListViewExtTest, LayoutIsWrittenOnDestroyAndAppliedAtTheNextStart)
{
    HWND list = NewView()->m_hWnd;
    ::SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(123, 0));
    std::vector<int> order{2, 0, 1};
    ::SendMessageA(list, LVM_SETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    const int width0 = Width(list, 0);
    registry::WriteDword(kSection, "7_width", 555);  // no such column: left alone
    ::DestroyWindow(list);

    EXPECT_EQ(Stored("0_width"), static_cast<DWORD>(width0));
    EXPECT_EQ(Stored("1_width"), 123u);
    EXPECT_EQ(Stored("0_order"), 2u);
    EXPECT_EQ(Stored("1_order"), 0u);
    EXPECT_EQ(Stored("2_order"), 1u);
    EXPECT_EQ(Stored("7_width"), 555u);
    EXPECT_EQ(Stored("3_width"), 0xDEADBEEFu);

    // Only the low 16 bits of a stored width reach the list: 65,636 is 100.
    registry::WriteDword(kSection, "2_width", 65636);
    list = NewView()->m_hWnd;
    EXPECT_EQ(Width(list, 0), width0);
    EXPECT_EQ(Width(list, 1), 123);
    EXPECT_EQ(Width(list, 2), 100);
    EXPECT_EQ(Order(list), order);
}

// The desktop has one update lock. Held by another window, it is refused to the list,
// and the list's first update must not give it back on that window's behalf.
TEST_F(ListViewExtTest, ALockHeldByAnotherWindowStaysHeld)
{
    wine_tests::ListHost other("ListViewExtTestLockHolder");
    ASSERT_TRUE(::LockWindowUpdate(other.get()));
    HWND list = NewView()->m_hWnd;
    const bool stillHeld = !::LockWindowUpdate(list);
    ::LockWindowUpdate(nullptr);
    EXPECT_TRUE(stillHeld) << "the list unlocked another window's lock";
    const auto ex = static_cast<DWORD>(::SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);
}

TEST_F(ListViewExtTest, DamagedStoredOrderFallsBackToTheNaturalOrder)
{
    registry::WriteDword(kSection, "0_order", 1);
    registry::WriteDword(kSection, "1_order", 1);        // twice
    registry::WriteString(kSection, "2_width", "wide");  // wrong type reads as absent
    HWND list = NewView()->m_hWnd;
    EXPECT_EQ(Order(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Width(list, 2), Measure(list, "NoteWW"));
}

// The ctest run names the path; a run that names none asks the platform,
// which is Wine's here.
bool RunNamesTheWindowsPath()
{
    char path[16] = "";
    ::GetEnvironmentVariableA("HOLTSCAN_PLATFORM_PATH", path, sizeof path);
    return std::string(path) == "windows";
}

TEST_F(ListViewExtTest, TheListsOwnMeasureAndTheOneOfOurOwnSizeTheColumnsAlike)
{
    // Windows' way asks the list for every text; Wine's way never does.
    using Way = SampleListView::TextMeasure;
    const std::vector<std::vector<std::string>> rows = {
        {"alpha", "1"}, {"caf\xE9 cr\xE8me \xA9  \t", "22", "WWWWWWWW"}, {"tab\there", "", ""}};
    const struct {
        const char* name;
        std::optional<Way> measure;
        bool asksTheList;
    } cases[] = {
        {"the list's own", Way::List, true},
        {"a DC of our own", Way::MemoryDc, false},
        {"the default of the path the run names", std::nullopt, RunNamesTheWindowsPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleListView* view = NewView(false, rows, c.measure);
        HWND list = view->m_hWnd;
        const int asks = view->widthAsks;
        EXPECT_EQ(Width(list, 0), Measure(list, "caf\xE9 cr\xE8me \xA9WW"));
        EXPECT_EQ(Width(list, 1), Measure(list, "ValueWW"));
        EXPECT_EQ(Width(list, 2), Measure(list, "WWWWWWWWWW"));
        EXPECT_EQ(asks > 0, c.asksTheList);
        ::DestroyWindow(list);
        // The next list measures anew instead of opening as this one closed.
        registry::DeleteTree(HKEY_CURRENT_USER, wine_tests::kTestCompanyKey);
    }
}

// What the list holds, as another program would read it.
struct Shown {
    std::vector<std::vector<std::string>> cells;
    std::vector<LPARAM> data;
    std::vector<int> widths;
    bool operator==(const Shown&) const = default;
};

Shown Read(HWND list)
{
    Shown shown;
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < 3; ++c) {
            char text[128] = "?";
            LVITEMA item{};
            item.iSubItem = c;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ::SendMessageA(list, LVM_GETITEMTEXTA, r, reinterpret_cast<LPARAM>(&item));
            row.push_back(text);
        }
        shown.cells.push_back(row);
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = r;
        ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        shown.data.push_back(item.lParam);
    }
    for (int c = 0; c < 3; ++c)
        shown.widths.push_back(static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0)));
    return shown;
}

TEST_F(ListViewExtTest, RowsAddedInOneCallShowWhatAppendRowAndSetCellShow)
{
    // Empty and blank cells, which AddRow does not send, between set ones;
    // a refill over rows that had texts in those cells.
    const std::vector<std::vector<std::string>> first = {
        {"alpha", "", "x"}, {"", " \t", ""}, {"a much longer name  \t", "22"}};
    const std::vector<std::vector<std::string>> second = {{"b", "", ""}, {"", "", "WWWWWWWWWWWWWWWW"}};
    SampleListView* perCell = NewView(false, first);
    SampleListView* oneCall = NewView(true, first);
    EXPECT_EQ(Read(oneCall->m_hWnd), Read(perCell->m_hWnd));
    EXPECT_EQ(Read(oneCall->m_hWnd).cells[2], (std::vector<std::string>{"a much longer name", "22", ""}));

    perCell->rows = second;
    oneCall->rows = second;
    perCell->SendMessage(WM_INITIALUPDATE);
    oneCall->SendMessage(WM_INITIALUPDATE);
    EXPECT_EQ(Read(oneCall->m_hWnd), Read(perCell->m_hWnd));
    EXPECT_EQ(Read(oneCall->m_hWnd).data, (std::vector<LPARAM>{100, 101}));
    EXPECT_EQ(oneCall->m_colWidths, perCell->m_colWidths);
}

// Counts the rows the list says it deletes, as a list that frees data of
// its own for each row would see them.
template <class List>
class RowDeletionCounter : public List {
public:
    int deletedRows = 0;
    bool OnReflect(UINT reflected, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (reflected == WM_REFLECT_BASE + WM_NOTIFY &&
            reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(LVN_DELETEITEM))
            ++deletedRows;
        return List::OnReflect(reflected, wParam, lParam, result);
    }
};

TEST_F(ListViewExtTest, ARefillTellsTheDerivedListOfEveryRowDeletedButHoltscansViewIsSparedThem)
{
    // A parent of the framework's own, which reflects the list's
    // notifications back to it, as the frame does.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "ListViewExtTestParent", "reflecting parent", WS_OVERLAPPEDWINDOW, 0, 0,
                                600, 400, nullptr, nullptr));
    auto* list = new RowDeletionCounter<SampleListView>;
    ASSERT_TRUE(list->CreateEx(0, nullptr, "", 0, 0, 0, 500, 300, parent.m_hWnd, reinterpret_cast<HMENU>(1)));
    CWnd::GiveToWindow(std::unique_ptr<RowDeletionCounter<SampleListView>>(list));
    list->SendMessage(WM_INITIALUPDATE);
    auto* holtscan = new RowDeletionCounter<CHoltscanView>;
    ASSERT_TRUE(
        holtscan->CreateEx(0, nullptr, "", 0, 0, 0, 500, 300, parent.m_hWnd, reinterpret_cast<HMENU>(2)));
    CWnd::GiveToWindow(std::unique_ptr<RowDeletionCounter<CHoltscanView>>(holtscan));
    holtscan->SendMessage(WM_INITIALUPDATE);
    const int listed = static_cast<int>(holtscan->SendMessage(LVM_GETITEMCOUNT));
    ASSERT_GT(listed, 0);  // at least the titled parent
    list->deletedRows = 0;
    holtscan->deletedRows = 0;

    list->SendMessage(WM_INITIALUPDATE);
    holtscan->OnListRefresh();

    EXPECT_EQ(list->deletedRows, 2);
    EXPECT_EQ(holtscan->deletedRows, 0);
    EXPECT_GT(holtscan->SendMessage(LVM_GETITEMCOUNT), 0);
    parent.DestroyWindow();
}

}  // namespace
