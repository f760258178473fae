// The harness proves itself on its own helper programs before it is trusted with Holtscan.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "framework/ids.h"
#include "support/bars.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/listview.h"
#include "support/menus.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/screenshot.h"
#include "support/session.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "support/winfixture.h"
#include "tests/kit/test_keys.h"

namespace e2e {
namespace {

// samplelist.exe: a frame with a menu bar, a toolbar, a status bar and a report list.
class SampleList : public testing::Test {
protected:
    // Every test gets its own samplelist.exe, because gtest builds a new fixture object for each
    // test. The helper is told the name of an event and the test goes on only once that event is
    // set, so no test reads controls that are still being filled.
    void SetUp() override
    {
        const std::string readyName = UniqueName("samplelist-ready");
        // Created before the process starts, so that a signal raised early is not lost. It is a
        // manual-reset event and starts unset.
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
        ASSERT_TRUE(m_process.Start(BinPath("samplelist.exe"), {"--ready", readyName}));
        const DWORD waited = WaitForSingleObject(ready, static_cast<DWORD>(kDefaultTimeout.count()));
        // Closed before the result is checked: a failing ASSERT returns from SetUp at once and
        // would skip the call.
        CloseHandle(ready);
        ASSERT_EQ(waited, WAIT_OBJECT_0);
        m_frame = WaitForTopLevel(m_process.Id(), "E2ESampleFrame");
        ASSERT_NE(m_frame, nullptr);
        // The list is found by its control id, since GetDlgItem works on any parent window, not
        // just dialogs. The two bars are found by their class names.
        m_list = GetDlgItem(m_frame, AFX_IDW_PANE_FIRST);
        m_toolbar = FindChildByClass(m_frame, "ToolbarWindow32");
        m_status = FindChildByClass(m_frame, "msctls_statusbar32");
        ASSERT_TRUE(m_list && m_toolbar && m_status);
    }
    // Runs while m_process is still alive, so the picture shows the helper's window as the failed
    // test left it. A helper that has already exited has nothing to show.
    void TearDown() override
    {
        if (HasFailure() && m_process.IsRunning()) {
            SaveScreenshot("at-failure");
        }
    }

    Process m_process;
    HWND m_frame{nullptr};
    HWND m_list{nullptr};
    HWND m_toolbar{nullptr};
    HWND m_status{nullptr};
};

TEST_F(SampleList, ReadsAndChangesTheListOfAnotherProcess)
{
    EXPECT_EQ(lv::HeaderTexts(m_list), (std::vector<std::string>{"Name", "Value", "Note"}));
    EXPECT_EQ(lv::ColumnWidths(m_list), (std::vector<int>{120, 80, 100}));
    EXPECT_EQ(lv::ColumnOrder(m_list), (std::vector<int>{0, 1, 2}));
    // The second name has two leading blanks and a trailing tab on purpose: the text must cross
    // the process boundary untrimmed. Empty cells must come back as empty strings, not be left
    // out.
    const std::vector<std::vector<std::string>> rows{
        {"alpha", "1", ""}, {"  spaced\t", "2", "x"}, {"Gamma", "3", ""}, {"delta", "4", "last"}};
    EXPECT_EQ(lv::Rows(m_list), rows);
    // The item data is 0x1000 plus the row index, so row 3 must give 0x1003. A read that mixed up
    // rows would show here even if the texts happened to match.
    EXPECT_EQ(lv::AllItemData(m_list), (std::vector<LPARAM>{0x1000, 0x1001, 0x1002, 0x1003}));
    EXPECT_EQ(lv::CellText(m_list, 3, 2), "last");

    EXPECT_TRUE(lv::SelectedRows(m_list).empty());
    lv::SelectRows(m_list, {1, 3});
    EXPECT_EQ(lv::SelectedRows(m_list), (std::vector<int>{1, 3}));
    // A new selection replaces the old one: after {1, 3} the result must be {2}, not {1, 2, 3}.
    lv::SelectRows(m_list, {2});
    EXPECT_EQ(lv::SelectedRows(m_list), (std::vector<int>{2}));

    // The order lists column indexes from left to right, so {2, 0, 1} shows Note, Name, Value.
    // Widths stay keyed by column index, which is why index 1 below is still Value, going from 80
    // to 95.
    lv::SetColumnOrder(m_list, {2, 0, 1});
    EXPECT_EQ(lv::ColumnOrder(m_list), (std::vector<int>{2, 0, 1}));
    lv::SetColumnWidth(m_list, 1, 95);
    EXPECT_EQ(lv::ColumnWidths(m_list)[1], 95);

    // The width in pixels depends on the font, so no exact number is expected, only that a longer
    // string ending in the same letters is wider.
    const int ww = lv::StringWidth(m_list, "WW");
    EXPECT_GT(ww, 0);
    EXPECT_GT(lv::StringWidth(m_list, "alphaWW"), ww);
    // The mask leaves out other extended styles the control may carry, so only the two of interest
    // are compared.
    EXPECT_EQ(lv::ExtendedStyle(m_list) & (LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP),
              static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP));

    // Posted, not sent, so the test does not wait inside the helper's close handling. The unusual
    // exit code 7 shows that WaitForExit passes on the real code and not a default of 0.
    PostMessageA(m_frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_process.WaitForExit(), 7u);
}

TEST_F(SampleList, ReadsToolbarAndStatusBar)
{
    // The separator takes up an index of its own, so command 101 is at index 2 and not 1.
    const auto buttons = tb::Buttons(m_toolbar);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0].command, 100);
    EXPECT_TRUE(buttons[0].IsEnabled());
    EXPECT_TRUE(buttons[1].IsSeparator());
    EXPECT_EQ(buttons[2].command, 101);
    EXPECT_FALSE(buttons[2].IsEnabled());
    // State looks a button up by command id, not by index. The mask is needed because the state
    // holds other bits as well, such as the enabled one, and an unknown command gives -1.
    EXPECT_EQ(tb::State(m_toolbar, 103) & TBSTATE_CHECKED, TBSTATE_CHECKED);
    EXPECT_EQ(tb::State(m_toolbar, 4242), -1);
    RECT frame;
    GetWindowRect(m_frame, &frame);
    // Only loose bounds are checked, since button sizes vary with theme and font: the rectangle
    // must have some width and lie within the frame, both in screen coordinates.
    const RECT first = tb::ButtonScreenRect(m_toolbar, 0);
    EXPECT_GT(first.right, first.left);
    EXPECT_GE(first.left, frame.left);
    EXPECT_LE(first.bottom, frame.bottom);

    // These are right edges, not widths: part 1 runs from about 200 to 300, and -1 lets the last
    // part reach the right end of the bar.
    EXPECT_EQ(sb::Parts(m_status), (std::vector<int>{200, 300, -1}));
    EXPECT_EQ(sb::Text(m_status, 0), "Ready");
    EXPECT_EQ(sb::Text(m_status, 2), "Part 2");
    const RECT second = sb::PartScreenRect(m_status, 1);
    const RECT third = sb::PartScreenRect(m_status, 2);
    EXPECT_GT(second.right, second.left);
    // Neighbouring parts may overlap by up to two pixels for their borders.
    EXPECT_LE(second.right, third.left + 2);
}

TEST_F(SampleList, KeysAndMouseReachTheForegroundWindow)
{
    // Keys go to whichever window is in front, so the rest of the test means nothing unless this
    // succeeds.
    ASSERT_TRUE(BringToFront(m_frame));
    PressKey(VK_F5);
    // The helper handles the key in its own time, so the row count is polled. It starts with four
    // rows and each refresh adds one, which puts the new row at index 4.
    ASSERT_TRUE(WaitUntil([&] { return lv::RowCount(m_list) == 5; }));
    EXPECT_EQ(lv::CellText(m_list, 4, 0), "refreshed 1");
    EXPECT_EQ(sb::Text(m_status, 0), "Refreshed 1");

    // Rows by mouse, a second one with Ctrl held.
    ClickAt(CenterOf(lv::RowScreenRect(m_list, 2)));
    ASSERT_TRUE(WaitUntil([&] { return lv::SelectedRows(m_list) == std::vector<int>{2}; }));
    ClickAt(CenterOf(lv::RowScreenRect(m_list, 0)), MouseButton::Left, {VK_CONTROL});
    EXPECT_TRUE(WaitUntil([&] { return lv::SelectedRows(m_list) == std::vector<int>{0, 2}; }));

    // A header dragged onto the first one, then a divider dragged to the right.
    const RECT note = lv::HeaderItemScreenRect(m_list, 2);
    const RECT name = lv::HeaderItemScreenRect(m_list, 0);
    // Dropped four pixels inside the left edge of Name, so Note lands before it and the order
    // becomes {2, 0, 1}.
    DragMouse(CenterOf(note), {name.left + 4, CenterOf(name).y});
    EXPECT_TRUE(WaitUntil([&] {
        return lv::ColumnOrder(m_list) == std::vector<int>{2, 0, 1};
    })) << "order now "
        << ::testing::PrintToString(lv::ColumnOrder(m_list));
    // Read only after the first drag, because moving Note to the front has shifted the other
    // headers and an older rectangle would miss the divider.
    const RECT value = lv::HeaderItemScreenRect(m_list, 1);
    const int before = lv::ColumnWidths(m_list)[1];
    // A divider is grabbed at the right edge of its column, here one pixel inside it, and pulled
    // 40 pixels to the right. The check asks only for a wider column, not for exactly 40 pixels
    // more.
    DragMouse({value.right - 1, CenterOf(value).y}, {value.right + 39, CenterOf(value).y});
    EXPECT_TRUE(WaitUntil([&] { return lv::ColumnWidths(m_list)[1] > before; }));

    // The menu bar through keys: its popup shows, the prompts follow the highlight.
    // Right after mouse drags Wine may drop the first Alt+letter; the helper
    // presses it again.
    ASSERT_TRUE(BringToFront(m_frame));
    HWND popup = OpenMenuBarPopup(m_frame, 'F');
    ASSERT_NE(popup, nullptr);
    // Read from its pixels: Refresh, the greyed Disabled, a separator, Exit.
    EXPECT_EQ(BandKinds(WaitForPaintedPopup(popup, 4)), "EG-E");
    // A popup opened by keys starts with its first item highlighted, so the prompt of command 100
    // is due before any arrow key. Down then reaches 101: a greyed item can be highlighted and has
    // its prompt too.
    EXPECT_TRUE(WaitUntil([&] { return sb::Text(m_status, 0) == "Prompt 100"; })) << sb::Text(m_status, 0);
    PressKey(VK_DOWN);
    EXPECT_TRUE(WaitUntil([&] { return sb::Text(m_status, 0) == "Prompt 101"; })) << sb::Text(m_status, 0);
    PressKey(VK_UP);
    // An ASSERT here, since Enter runs whatever is highlighted; on another item the checks below
    // would tell nothing about Refresh.
    ASSERT_TRUE(WaitUntil([&] { return sb::Text(m_status, 0) == "Prompt 100"; })) << sb::Text(m_status, 0);
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitForNoPopupMenu(m_frame));
    // Enter ran Refresh a second time: five rows after F5, six now.
    EXPECT_TRUE(WaitUntil([&] { return lv::RowCount(m_list) == 6; }));
}

TEST_F(SampleList, ScreenshotsAreBitmapsOfWhatIsShown)
{
    ASSERT_TRUE(BringToFront(m_frame));
    // Makes the frame and its children paint before the call returns, so the copy is not taken of
    // a half-drawn window.
    RedrawWindow(m_frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // One expected picture; a null window stands for the whole virtual desktop, which spans all
    // monitors.
    struct Case {
        HWND window;
        int width;
        int height;
    };
    RECT frame;
    GetWindowRect(m_frame, &frame);
    const Case cases[] = {
        {nullptr, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)},
        {m_frame, frame.right - frame.left, frame.bottom - frame.top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window ? "window" : "desktop");
        const std::string path = SaveScreenshot(c.window ? "window" : "desktop", c.window);
        ASSERT_FALSE(path.empty());
        // Binary mode matters: text mode would change line-end bytes and stop at a 0x1A byte in
        // the pixels.
        std::ifstream in(path, std::ios::binary);
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER info{};
        in.read(reinterpret_cast<char*>(&file), sizeof file);
        in.read(reinterpret_cast<char*>(&info), sizeof info);
        // The letters "BM" read as a little-endian word: 'B' is 0x42 and 'M' is 0x4D. The positive
        // height expected below means rows stored from the bottom up.
        EXPECT_EQ(file.bfType, 0x4D42);
        EXPECT_EQ(info.biWidth, c.width);
        EXPECT_EQ(info.biHeight, c.height);
        EXPECT_EQ(info.biBitCount, 24);
        // A real picture of a frame has many colours; a failed copy is one flat colour.
        std::set<unsigned> colours;
        // Stops at eight different colours, so a large desktop picture is not read to its end when
        // the answer is already clear.
        for (char pixel[3]; in.read(pixel, 3) && colours.size() < 8;) {
            // The three bytes are packed into one number as a set key. Without the casts a signed
            // char such as 0xFF would widen to -1 and set all the upper bits, making different
            // colours look the same.
            colours.insert(static_cast<unsigned char>(pixel[0]) | static_cast<unsigned char>(pixel[1]) << 8 |
                           static_cast<unsigned char>(pixel[2]) << 16);
        }
        EXPECT_GE(colours.size(), 3u);
    }
}

// A copy of the screen that is one colour where a window is shown is no picture
// of it: the harness says so as its own fault instead of letting a test read it.
TEST(ScreenCapture, OneColourWhereAWindowIsShownIsAHarnessFault)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(0x20, 0x80, 0x40));
    wc.lpszClassName = "E2EFlatWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // A popup has no caption or border, so its whole area is the brush colour. Being topmost keeps
    // ordinary windows from adding colours of their own.
    HWND flat = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, 100, 100,
                                200, 120, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(flat, nullptr);
    ShowWindow(flat, SW_SHOWNOACTIVATE);
    // The test has no message loop, so the paint is forced here; otherwise the window would be
    // shown but not yet filled.
    UpdateWindow(flat);

    Capture capture;
    // Passes only if the statement reports exactly one non-fatal failure containing this text, and
    // that failure does not count against the test. The result is assigned to a variable declared
    // outside so that it can be checked afterwards.
    EXPECT_NONFATAL_FAILURE(capture = CaptureWindow(flat), "HARNESS FAULT");
    EXPECT_TRUE(capture.Empty()) << "in front: " << WindowTitle(GetForegroundWindow());

    // The window goes first, as a class cannot be unregistered while a window of it exists.
    DestroyWindow(flat);
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
    DeleteObject(wc.hbrBackground);
}

// The window windowArgs of the fixture tests, by number.
const std::vector<std::string> kWindowArgs = TitleCaseArgs({"title=Stubborn;refuseclose"});

TEST(WinFixture, MakesTheWindowsAsked)
{
    WinFixture fixture;
    ASSERT_TRUE(fixture.Start(kWindowArgs));
    ASSERT_EQ(fixture.Windows().size(), kWindowArgs.size());
    // Numbers 4 and 5 are missing from the table because they are checked below by handle: 5 is
    // titled "Dup", and a lookup by number must still tell the two apart.
    struct Expected {
        int number;
        const char* title;
        bool visible, minimized, maximized;
    };
    const Expected expected[] = {
        {0, "Alpha", true, false, false},   {1, "  two  spaces \t", true, false, false},
        {2, "", true, false, false},        {3, "   ", true, false, false},
        {6, "Hidden", false, false, false}, {7, "Mini", true, true, false},
        {8, "Maxi", true, false, true},     {9, "Stubborn", true, false, false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.number);
        const HWND hwnd = fixture.Window(e.number);
        EXPECT_EQ(WindowTitle(hwnd), e.title);
        // Visible and minimized are independent: a minimized window keeps its visible style, so
        // "Mini" expects both to be true.
        EXPECT_EQ(IsWindowVisible(hwnd) != 0, e.visible);
        EXPECT_EQ(IsIconic(hwnd) != 0, e.minimized);
        EXPECT_EQ(IsZoomed(hwnd) != 0, e.maximized);
    }
    EXPECT_NE(fixture.Window(4), fixture.Window(5));
    EXPECT_EQ(WindowTitle(fixture.Window(5)), "Dup");
}

TEST(WinFixture, LogsStateChangesAndCloseRequestsInOrder)
{
    WinFixture fixture;
    ASSERT_TRUE(fixture.Start(kWindowArgs));
    // Creating the windows has already logged sizes, so only entries with a higher sequence number
    // than this belong to the changes below.
    const long before = fixture.Log().back().sequence;
    // ShowWindow delivers its messages to the other process before it returns, so the log is read
    // without polling. The windows are taken out of numeric order, 5, 0, 7, 6, so a log sorted by
    // window number would fail the comparison.
    ShowWindow(fixture.Window(5), SW_MINIMIZE);
    ShowWindow(fixture.Window(0), SW_MINIMIZE);
    ShowWindow(fixture.Window(7), SW_RESTORE);
    ShowWindow(fixture.Window(6), SW_SHOW);

    std::vector<std::pair<int, std::string>> sizes;
    for (const auto& e : fixture.Events("WM_SIZE")) {
        if (e.sequence > before) {
            sizes.emplace_back(e.window, e.detail);
        }
    }
    // A window shown for the first time is sized then too.
    const std::vector<std::pair<int, std::string>> expectedSizes{
        {5, "MINIMIZED"}, {0, "MINIMIZED"}, {7, "RESTORED"}, {6, "RESTORED"}};
    EXPECT_EQ(sizes, expectedSizes);
    const auto shows = fixture.Events("WM_SHOWWINDOW");
    EXPECT_TRUE(std::any_of(shows.begin(), shows.end(),
                            [](auto& e) { return e.window == 6 && e.detail == "SHOW 0"; }));

    for (HWND hwnd : fixture.Windows()) {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    }
    // Kept while the window exists, so that the handle itself can be tested after Stop.
    const HWND stubborn = fixture.Window(9);
    // The stubborn window's refusal may be logged after the others are gone.
    ASSERT_TRUE(WaitUntil([&] {
        // Every window is asked to close but one refuses, so one fewer destruction than close
        // request is expected. Waiting for both counts keeps the checks below from running on a
        // half-written log.
        return fixture.Events("WM_DESTROY").size() == kWindowArgs.size() - 1 &&
               fixture.Events("WM_CLOSE").size() == kWindowArgs.size();
    }));
    EXPECT_TRUE(IsWindow(stubborn));
    const auto closes = fixture.Events("WM_CLOSE");
    ASSERT_EQ(closes.size(), kWindowArgs.size());
    for (const auto& e : closes) {
        EXPECT_EQ(e.detail, e.window == 9 ? "REFUSED" : "CLOSING") << e.window;
    }
    // One window is left, so the helper must still be running; Stop must then end it with code 0
    // and take the refusing window with it.
    EXPECT_TRUE(fixture.process().IsRunning());
    EXPECT_EQ(fixture.Stop(), 0u);
    EXPECT_FALSE(IsWindow(stubborn));
}

TEST(WinFixture, BulkAndChurnModes)
{
    // A single argument makes all 25 windows. Titles count from 1 with four digits while Window
    // counts from 0, so index 24 is "Bulk 0025".
    WinFixture bulk;
    ASSERT_TRUE(bulk.Start({"bulk=25;hidden"}));
    ASSERT_EQ(bulk.Windows().size(), 25u);
    EXPECT_EQ(WindowTitle(bulk.Window(0)), "Bulk 0001");
    EXPECT_EQ(WindowTitle(bulk.Window(24)), "Bulk 0025");

    WinFixture churn;
    ASSERT_TRUE(churn.Start({"churn"}));
    // Churn windows come and go; some must be seen while it runs.
    EXPECT_TRUE(WaitUntil([&] {
        for (const auto& w : WalkTitledWindows()) {
            // A starts-with test: rfind with position 0 can match only at the very beginning of
            // the title.
            if (w.title.rfind("Churn ", 0) == 0) {
                return true;
            }
        }
        return false;
    }));
    // Stopped before the log is read, because the one CHURNED entry is looked for after the end.
    // Its detail is a number, which must be above zero.
    EXPECT_EQ(churn.Stop(), 0u);
    const auto churned = churn.Events("CHURNED");
    ASSERT_EQ(churned.size(), 1u);
    EXPECT_GT(std::stol(churned[0].detail), 0);
}

// Callback for EnumWindows. The LPARAM carries the address of the caller's vector, which must
// outlive the enumeration, and returning TRUE asks for the next window.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM out)
{
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
    return TRUE;
}

TEST(OwnWalk, TrimsTitlesAndFollowsTheZOrder)
{
    struct TrimCase {
        const char* raw;
        const char* trimmed;
    };
    // Only the blanks at the ends go; the two inside "two  spaces" stay. The last case shows that
    // byte 0xA0 is not treated as a blank, although it is a no-break space in many code pages.
    const TrimCase trims[] = {{"", ""},
                              {" \t\n\v\f\r", ""},
                              {"  two  spaces \t", "two  spaces"},
                              {"a", "a"},
                              {"\xA0x\xA0", "\xA0x\xA0"}};
    for (const auto& t : trims) {
        EXPECT_EQ(TrimTitle(t.raw), t.trimmed) << '"' << t.raw << '"';
    }

    WinFixture fixture;
    ASSERT_TRUE(fixture.Start(kWindowArgs));
    const auto walk = WalkTitledWindows();
    std::vector<HWND> zOrder;
    // A second, independent listing to compare against: EnumWindows yields top-level windows from
    // the top of the Z order down.
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&zOrder));
    // A window that is not in the list gets the list's size as its position, which is behind all
    // the real ones.
    auto position = [&](HWND hwnd) { return std::find(zOrder.begin(), zOrder.end(), hwnd) - zOrder.begin(); };
    // Each entry is compared with the one before it, which is enough to prove the whole order.
    for (size_t i = 1; i < walk.size(); ++i) {
        EXPECT_LT(position(walk[i - 1].hwnd), position(walk[i].hwnd)) << walk[i].title;
    }
    auto find = [&](HWND hwnd) {
        return std::find_if(walk.begin(), walk.end(), [&](auto& w) { return w.hwnd == hwnd; });
    };
    EXPECT_EQ(find(fixture.Window(1))->title, "two  spaces");
    // Windows whose title is empty or all blanks are left out of the walk, while the hidden window
    // 6 is still listed.
    EXPECT_EQ(find(fixture.Window(2)), walk.end());
    EXPECT_EQ(find(fixture.Window(3)), walk.end());
    EXPECT_NE(find(fixture.Window(6)), walk.end());
    EXPECT_TRUE(find(fixture.Window(7))->minimized);
    EXPECT_TRUE(find(fixture.Window(8))->maximized);
}

TEST(Registry, HelpersWriteReadAndRemoveTheProfile)
{
    reg::CleanProfile clean;
    EXPECT_FALSE(reg::KeyExists(reg::kProfileKey));
    reg::WriteDword(reg::kLayoutKey, reg::WidthName(0), 123);
    // The largest DWORD must read back as a value: a missing value is reported as nullopt below,
    // not by a special number.
    reg::WriteDword(reg::kLayoutKey, reg::OrderName(12), 0xFFFFFFFFu);
    EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, "0_width"), 123u);
    EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, "12_order"), 0xFFFFFFFFu);
    EXPECT_EQ(reg::ValueType(reg::kLayoutKey, "0_width"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(reg::ValueType(reg::kLayoutKey, "1_width"), static_cast<DWORD>(REG_NONE));
    EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, "1_width"), std::nullopt);
    auto names = reg::ValueNames(reg::kLayoutKey);
    // The registry promises no order for the names it lists, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0_width", "12_order"}));
    reg::DeleteValue(reg::kLayoutKey, "0_width");
    EXPECT_EQ(reg::ValueNames(reg::kLayoutKey), (std::vector<std::string>{"12_order"}));
    reg::DeleteTree(reg::kVendorKey);
    EXPECT_FALSE(reg::KeyExists(reg::kVendorKey));
}

// The user's settings come back exactly: keys with names the ANSI code page
// lacks, empty keys, values of every kind, the default value.
TEST(Registry, SavedTreeComesBackAsItWas)
{
    // A unique name keeps the test away from any settings already there and from another run at
    // the same time.
    const std::wstring root = L"Software\\HoltscanHarness-" + reg::Wide(UniqueName("saved"));
    const std::wstring wideChild = root + L"\\\x0416\x20AC\x4E2D";  // Zhe, euro, zhong
    const std::wstring emptyChild = root + L"\\empty";
    ASSERT_TRUE(reg::CreateKeyW(wideChild));
    ASSERT_TRUE(reg::CreateKeyW(emptyChild));
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Strings are raw UTF-16 bytes, low byte first: 'd', 0, 0, 0 is "d" with its terminator, and
    // the list is "a", "b" and a final empty string, ten bytes in all. The DWORD bytes give
    // 0x12345678. The value with no data must come back as present and empty.
    const std::vector<Value> values{
        {L"", REG_SZ, {'d', 0, 0, 0}},
        {L"width", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {L"\x0416name", REG_BINARY, {0, 1, 2, 0xFF}},
        {L"nothing", REG_BINARY, {}},
        {L"list", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
    };
    // Sets the same five values under any existing key. An ASSERT in a lambda leaves only the
    // lambda, so the size check further down is what stops the test when values were not written.
    auto write = [&](const std::wstring& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key), ERROR_SUCCESS);
        for (const auto& v : values) {
            RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
        }
        RegCloseKey(key);
    };
    write(root);
    write(wideChild);
    // Returns the values sorted by name, so that two readings can be compared by index; a key that
    // cannot be opened gives an empty list. A name of more than 63 characters or data over 64
    // bytes would end the loop early, so test values added above must stay smaller.
    auto read = [](const std::wstring& path) {
        std::vector<Value> found;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return found;
        }
        for (DWORD i = 0;; ++i) {
            wchar_t name[64];
            // Both lengths are overwritten by each call with what was actually read, so they must
            // be set to the full buffer size every time round.
            DWORD length = 64;
            BYTE data[64];
            DWORD size = sizeof data;
            DWORD type = 0;
            if (RegEnumValueW(key, i, name, &length, nullptr, &type, data, &size) != ERROR_SUCCESS) {
                break;
            }
            found.push_back({std::wstring(name, length), type, std::vector<BYTE>(data, data + size)});
        }
        RegCloseKey(key);
        std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.name < b.name; });
        return found;
    };
    const auto rootBefore = read(root);
    const auto childBefore = read(wideChild);
    ASSERT_EQ(rootBefore.size(), values.size());

    // The tree is captured here, so this must come after the values are written and before
    // anything is deleted. The changes below go both ways, since Restore must put back what is
    // gone and also remove what was added.
    const SavedRegistryTree saved(root);
    EXPECT_TRUE(saved.Existed());
    reg::DeleteTreeW(wideChild);
    reg::DeleteTreeW(emptyChild);
    ASSERT_TRUE(reg::CreateKeyW(root + L"\\added"));
    saved.Restore();

    EXPECT_TRUE(reg::KeyExistsW(wideChild));
    EXPECT_TRUE(reg::KeyExistsW(emptyChild));
    EXPECT_FALSE(reg::KeyExistsW(root + L"\\added")) << "what a test made stays";
    for (const auto& [path, before] : {std::pair{root, rootBefore}, std::pair{wideChild, childBefore}}) {
        const auto after = read(path);
        // The loop indexes both lists by the size of one, so unequal sizes must stop the test
        // here.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_TRUE(after[i].name == before[i].name && after[i].type == before[i].type &&
                        after[i].data == before[i].data)
                << "value " << i;
        }
    }
    // Removed so that the second half really starts without the tree.
    reg::DeleteTreeW(root);

    // A tree that was not there is not there afterwards either.
    const SavedRegistryTree none(root);
    EXPECT_FALSE(none.Existed());
    ASSERT_TRUE(reg::CreateKeyW(root));
    none.Restore();
    EXPECT_FALSE(reg::KeyExistsW(root));
}

// Environment variable that marks a run of this same program as the probe. It is set only around
// the start of the child and read while the child's static objects are initialised.
constexpr char kSessionProbe[] = "HOLTSCAN_SESSION_PROBE";

// A test program keeps to a profile root of its own, which the checked
// program it starts is told and which is gone at its end; whatever the
// person has under Software\Kelderwick reads back byte for byte.
TEST(Session, EachProgramKeepsToARootOfItsOwnAndLeavesThePersonsSettings)
{
    const std::wstring vendor = L"Software\\Kelderwick";
    // Sample settings are written only under Wine, and deleted again at the end. Elsewhere the
    // test only reads the vendor key, so whatever is there stays.
    if (UnderWine()) {
        // The prefix is this test's own: settings of a person's to keep.
        reg::WriteDword("Software\\Kelderwick\\Holtscan\\ListViewExt", reg::WidthName(0), 77);
        reg::WriteString("Software\\Kelderwick\\Holtscan\\Recent File List", "File1", "C:\\users\\own.txt");
        reg::WriteDword("Software\\Kelderwick\\OtherApp", "Keep", 1);
        ASSERT_TRUE(reg::CreateKeyW(vendor + L"\\Holtscan\\\x0416\x4E2D"));
    }
    // The state to match at the end. It is taken after the samples are written, so they are part
    // of what must survive.
    const std::string before = reg::Dump(vendor);
    // Starts as an empty string, so an unset variable fails the comparison plainly instead of
    // comparing uninitialised bytes.
    char variable[MAX_PATH] = "";
    GetEnvironmentVariableA("HOLTSCAN_PROFILE_ROOT", variable, sizeof variable);
    EXPECT_EQ(variable, reg::kTestRoot) << "the checked program is not told this program's root";
    EXPECT_EQ(reg::kTestRoot,
              "Software\\Kelderwick Tests\\harness_test-" + std::to_string(GetCurrentProcessId()));

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    // The child gets a copy of this process's environment, so the variables are set here just
    // before the start and put back right after it, before any ASSERT can leave the test.
    SetEnvironmentVariableA(kSessionProbe, "1");
    SetEnvironmentVariableA("HOLTSCAN_FOREIGN_WINDOWS", "0");
    // Its report goes nowhere: its summary line must not stand for this program's.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // The handle has to be inheritable, and CreateProcessA is told to pass handles on; otherwise
    // the child could not use it as its output.
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION info{};
    // The filter keeps the child to the probe's cases. Without it the child would run this test
    // too and start yet another child. The string is not const because CreateProcessA wants a
    // buffer it may write to.
    std::string commandLine = QuoteArgument(self) + " --gtest_filter=SessionProbe.*";
    const bool started = CreateProcessA(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &info);
    SetEnvironmentVariableA(kSessionProbe, nullptr);
    SetEnvironmentVariableA("HOLTSCAN_FOREIGN_WINDOWS", ForeignWindows().empty() ? "0" : "1");
    CloseHandle(nul);
    ASSERT_TRUE(started);
    // If the wait times out after a minute this value stays, and as it is not 0 the check below
    // fails.
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &exitCode);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_EQ(exitCode, 0u) << "the probe's tests failed or it did not end";

    // The root's name ends in the process id, which is a plain number and still usable after the
    // handles are closed. It tells the child's root, which must be gone, from this program's,
    // which must remain.
    const std::string probeRoot =
        std::string(kit::kTestsKey) + "\\harness_test-" + std::to_string(info.dwProcessId);
    EXPECT_FALSE(reg::KeyExists(probeRoot)) << "the probe's root stayed";
    EXPECT_TRUE(reg::KeyExists(reg::kTestRoot)) << "another program's end took this one's root";
    EXPECT_EQ(reg::Dump(vendor), before);
    if (UnderWine()) {
        reg::DeleteTreeW(vendor);
    }
}

// Run by the test above in a program of its own: each test starts without
// the settings the one before wrote, in a root of the program's own.
void SessionProbeCase(int width)
{
    // These checks run in the child, where its own root must have replaced the one inherited from
    // the parent.
    char variable[MAX_PATH] = "";
    GetEnvironmentVariableA("HOLTSCAN_PROFILE_ROOT", variable, sizeof variable);
    EXPECT_EQ(variable, reg::kTestRoot);
    EXPECT_FALSE(reg::KeyExists(reg::kVendorKey));
    // Written after the check on purpose: both cases leave settings behind and both expect to find
    // none, so the second to run proves that the first one's were removed.
    reg::WriteDword(reg::kLayoutKey, reg::WidthName(1), static_cast<DWORD>(width));
    reg::WriteDword(reg::kProfileKey + "\\Probe", "x", 1);
}

// Registered only in the probe's run, so that an ordinary run has no case to skip.
[[maybe_unused]] const bool kSessionProbeRegistered = [] {
    // With no buffer the call returns the size needed, terminator included: 2 for "1", and 0 when
    // the variable is not set.
    if (GetEnvironmentVariableA(kSessionProbe, nullptr, 0) != 0) {
        for (const auto& [name, width] : {std::pair{"EachTestStartsWithoutSettings", 5},
                                          std::pair{"TheNextTestStartsWithoutThemToo", 6}}) {
            // Tests must be registered before RUN_ALL_TESTS, which is why this happens in a static
            // initialiser. The width is copied into a capture of its own because C++17 does not
            // let a lambda capture a structured binding directly.
            testing::RegisterTest("SessionProbe", name, nullptr, nullptr, __FILE__, __LINE__,
                                  [width = width]() -> testing::Test* {
                                      struct Probe : testing::Test {
                                          explicit Probe(int w) : width(w) {}
                                          void TestBody() override { SessionProbeCase(width); }
                                          int width;
                                      };
                                      // gtest takes ownership of the object and deletes it after
                                      // the test.
                                      return new Probe(width);
                                  });
        }
    }
    // The value itself is of no interest; the constant exists so that the lambda runs at program
    // start.
    return true;
}();

// A test cannot select a row of another program's window in Holtscan's list:
// a window command would act on it.
TEST(OwnWindows, HoltscanRowsOfAnotherProgramAreRefused)
{
    WinFixture other;
    ASSERT_TRUE(other.Start({"title=" + UniqueName("Harness other")}));
    // Makes the harness treat this fixture as another program, though the test started it itself.
    // The second fixture is not marked and counts as the tests' own.
    CountAsForeign(other.process().Id());
    WinFixture own;
    ASSERT_TRUE(own.Start({"title=" + UniqueName("Harness own")}));
    // Launched after both fixtures, because their rows are looked up straight away without a
    // refresh.
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    const int otherRow = lv::RowOfWindow(app.List(), other.Window(0));
    const int ownRow = lv::RowOfWindow(app.List(), own.Window(0));
    ASSERT_GE(otherRow, 0);
    ASSERT_GE(ownRow, 0);

    // One foreign row refuses the whole request: the own row beside it must not be selected
    // either.
    EXPECT_NONFATAL_FAILURE(lv::SelectRows(app.List(), {ownRow, otherRow}), "another program");
    EXPECT_TRUE(lv::SelectedRows(app.List()).empty()) << "refused, yet selected";
    // To a list view, index -1 means all items, so letting it through would select every program's
    // window at once.
    EXPECT_NONFATAL_FAILURE(lv::SelectRows(app.List(), {-1}), "refused");
    EXPECT_TRUE(lv::SelectedRows(app.List()).empty());

    // Holtscan's own frame counts as the tests' own, so its row may be selected next to the
    // fixture's.
    lv::SelectRows(app.List(), {ownRow, app.FrameRow()});
    EXPECT_EQ(lv::SelectedRows(app.List()).size(), 2u);
    EXPECT_TRUE(lv::SelectionIsOwn(app.List()));
    // A selection made another way is caught before a test acts on it.
    lv::SelectRows(app.List(), {});
    ASSERT_TRUE(BringToFront(app.Frame()));
    // A real click does not pass through SelectRows, and it is allowed because the point lies in
    // Holtscan's window, not in the one the row stands for.
    ClickAt(CenterOf(lv::RowScreenRect(app.List(), otherRow)));
    ASSERT_TRUE(WaitUntil([&] { return lv::SelectedRows(app.List()) == std::vector<int>{otherRow}; }));
    // Starts as true so that the false checked below can only come from the call, which must both
    // report the failure and return the answer.
    bool selectionIsOwn = true;
    EXPECT_NONFATAL_FAILURE(selectionIsOwn = lv::SelectionIsOwn(app.List()), "another program");
    EXPECT_FALSE(selectionIsOwn);
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    EXPECT_TRUE(other.Events("WM_CLOSE").empty());
}

// The rectangle is zeroed first, so a window that no longer exists gives an empty one instead of
// leftover memory.
RECT WindowRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Puts the events into one line of text, empty when there are none. Comparing that with "" makes a
// failure name each stray event and the window it went to.
std::string Described(const std::vector<FixtureEvent>& events)
{
    std::string text;
    for (const auto& e : events) {
        text += " " + e.event + " " + e.detail + " to \"" + WindowTitle(e.hwnd) + "\"";
    }
    return text;
}

// Keys and clicks go only to the tests' own windows: refused, with the window
// named, while another program's is in front or under the point; a window
// of the tests' own is moved out from under an always-on-top one, or, too
// large to go round it, put above it.
TEST(OwnInput, ReachesOnlyTheTestsOwnWindowsWhichKeepClearOfOthersOnTop)
{
    WinFixture other;
    ASSERT_TRUE(
        other.Start({"title=Harness chat;at=520,400,200,100", "title=Harness note;topmost;at=560,150,100,80"},
                    /*logInput=*/true));
    CountAsForeign(other.process().Id());
    const HWND chat = other.Window(0);
    const HWND note = other.Window(1);
    // Laid out as left, top, width, height, this window spans 500 to 800 by 100 to 300. The note,
    // 560 to 660 by 150 to 230, lies wholly inside it, while the chat window starts at 400, below
    // it.
    WinFixture own;
    ASSERT_TRUE(own.Start({"title=Harness own;at=500,100,300,200"}, /*logInput=*/true));
    const HWND mine = own.Window(0);
    RECT noteRect = WindowRect(note);
    RECT common{};
    RECT mineRect = WindowRect(mine);
    // Guards the setup: without an overlap at the start, finding none after BringToFront would
    // prove nothing.
    ASSERT_TRUE(IntersectRect(&common, &mineRect, &noteRect)) << "the note does not cover the window";

    ASSERT_TRUE(BringToFront(mine));
    // Read again because BringToFront may have moved the window.
    mineRect = WindowRect(mine);
    EXPECT_FALSE(IntersectRect(&common, &mineRect, &noteRect)) << "brought to the front under the note";
    // The note comes over it again.
    SetWindowPos(note, HWND_TOPMOST, mineRect.left + 20, mineRect.top + 20, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
    // The note now begins 20 pixels inside the window and is 100 by 80, so a point 40 pixels in
    // lies on it. The wait is there because the note belongs to another process.
    ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint({mineRect.left + 40, mineRect.top + 40}) == note; }));
    noteRect = WindowRect(note);
    EXPECT_NONFATAL_FAILURE(ClickAt(CenterOf(noteRect)), "another program's window 'Harness note' is under");
    // This drag starts on the own window, near its lower right corner, and only its end is over
    // the note, so the end point must be checked as well as the start.
    EXPECT_NONFATAL_FAILURE(DragMouse({mineRect.right - 10, mineRect.bottom - 10}, CenterOf(noteRect)),
                            "'Harness note' is under");

    ASSERT_TRUE(KeepClear(mine));
    ClickAt(CenterOf(WindowRect(mine)));
    EXPECT_TRUE(WaitUntil([&] { return !own.Events("WM_LBUTTONDOWN").empty(); })) << "the click did not come";

    // A maximized window has no free place to move to, so here BringToFront must raise it above
    // the note instead.
    ShowWindow(mine, SW_MAXIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsZoomed(mine) != FALSE; }));
    ASSERT_TRUE(BringToFront(mine));
    EXPECT_TRUE(GetWindowLongA(mine, GWL_EXSTYLE) & WS_EX_TOPMOST)
        << "a maximized window goes above the note";
    // The very point that was refused earlier now belongs to the own window. The log keeps the
    // first click, so two are expected.
    ClickAt(CenterOf(noteRect));
    EXPECT_TRUE(WaitUntil([&] { return own.Events("WM_LBUTTONDOWN").size() == 2; }))
        << "the click did not come";

    ASSERT_TRUE(BringToFront(chat));
    EXPECT_NONFATAL_FAILURE(PressKey('A', {VK_SHIFT}), "another program's window 'Harness chat' is in front");
    EXPECT_NONFATAL_FAILURE(PostInput(chat, WM_KEYDOWN, 'A', 0x001E0001), "input not posted");
    // The point is on the own topmost window, yet the click is refused because another program's
    // window is in front: both conditions must hold.
    EXPECT_NONFATAL_FAILURE(ClickAt(CenterOf(WindowRect(mine))), "'Harness chat' is in front");

    // Gives stray input time to arrive; reading the log at once could pass before a late message
    // was written.
    NeverWithin([&] { return !other.Input().empty(); });
    EXPECT_EQ(Described(other.Input()), "") << "the other program's windows were given input";
    // The high bit tells whether the key is down at this moment. A Shift left down would spoil the
    // input of later tests.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "a refused chord left its modifier down";
}

// Scratch files stay in one folder of the program's own under the system's
// temp folder, which goes with everything in it.
TEST(TempFiles, OneFolderUnderTheSystemTempThatIsRemovedWhole)
{
    char system[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, system);
    const std::string own = TempPath();
    ASSERT_EQ(own.rfind(system, 0), 0u) << own;
    // The path must be longer than the system's temp folder, not equal to it, since everything
    // under it is deleted below.
    ASSERT_GT(own.size(), std::string(system).size());
    EXPECT_EQ(own.back(), '\\');
    std::string folder;
    {
        TempFolder scratch;
        scratch.File("kept.txt", "x");
        folder = scratch.Folder("inner");
    }
    // The unnamed stream is closed at the end of the statement, so no open handle keeps the file
    // from being deleted.
    std::ofstream(own + "left.txt") << "left behind";
    // A folder with a file in it shows that the removal goes into subfolders, as a folder that is
    // not empty cannot be removed directly.
    CreateDirectoryA((own + "sub").c_str(), nullptr);
    std::ofstream(own + "sub\\deep.txt") << "deeper";
    RemoveTempPath();
    for (const char* gone : {"left.txt", "sub\\deep.txt", "sub"}) {
        EXPECT_EQ(GetFileAttributesA((own + gone).c_str()), INVALID_FILE_ATTRIBUTES) << gone;
    }
    // The other program's log, open until the run ends, keeps it otherwise.
    if (ForeignWindows().empty()) {
        EXPECT_EQ(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES) << "the folder stayed";
    }
    // Asking for the path creates the folder again under the same name, so strings built from it
    // earlier stay valid.
    EXPECT_EQ(TempPath(), own) << "the same folder, made again for the tests after";
    EXPECT_NE(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Only the release test, which builds on the Linux host, runs a Unix program.
TEST(UnixPrograms, RunFromWineWithTheirExitStatus)
{
    // Holds the reason when no Unix shell can be reached, which then becomes the skip message; it
    // is empty when the test can run.
    if (const auto why = UnixShellUnreachable()) {
        GTEST_SKIP() << *why;
    }
    // A status other than 0 or 1 shows that the command's own exit code comes through, not just
    // success or failure.
    EXPECT_EQ(RunUnixCommand("exit 3"), 3);
}

TEST(Processes, QuotedArgumentsArriveUnchanged)
{
    struct Case {
        const char* arg;
        const char* quoted;
    };
    const Case cases[] = {{"plain", "plain"},
                          {"", "\"\""},
                          {"two words", "\"two words\""},
                          {"tab\there", "\"tab\there\""},
                          {"say \"hi\"", "\"say \\\"hi\\\"\""},
                          {"C:\\dir\\", "C:\\dir\\"},
                          {"C:\\my dir\\", "\"C:\\my dir\\\\\""}};
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteArgument(c.arg), c.quoted) << c.arg;
    }
}

}  // namespace
}  // namespace e2e
