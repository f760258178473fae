// The six window commands end to end: fixture windows acted on from the Edit menu, the
// toolbar and the list's context menu, the commands greyed without a selection, the
// context menu's place, and the program's own row.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/resource.h"
#include "support/bars.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/listview.h"
#include "support/menus.h"
#include "support/registry.h"
#include "support/retries.h"
#include "support/screenshot.h"
#include "support/wait.h"
#include "support/window_self.h"
#include "support/winfixture.h"

namespace e2e {
namespace {

struct WindowCommand {
    const char* name;
    int id;
    WORD mnemonic;  // the same letter in the Edit menu and the context menu
    int position;   // item position in both menus
};

const WindowCommand kMinimize{"Minimize", ID_WND_MINIMIZE, 'I', 0};
const WindowCommand kRestore{"Restore", ID_WND_RESTORE, 'R', 1};
const WindowCommand kMaximize{"Maximize", ID_WND_MAXIMIZE, 'A', 2};
const WindowCommand kHide{"Hide", ID_WND_HIDE, 'H', 4};
const WindowCommand kShow{"Show", ID_WND_SHOW, 'S', 5};
const WindowCommand kClose{"Close", ID_WND_CLOSE, 'C', 7};
const WindowCommand kAllSix[] = {kMinimize, kRestore, kMaximize, kHide, kShow, kClose};

enum class Route { EditMenu, Toolbar, RightClick, ShiftF10, AppsKey };

const char* RouteName(Route route)
{
    switch (route) {
    case Route::EditMenu: return "Edit menu";
    case Route::Toolbar: return "toolbar";
    case Route::RightClick: return "right-click menu";
    case Route::ShiftF10: return "Shift+F10 menu";
    case Route::AppsKey: return "Menu-key menu";
    }
    return "?";
}

// What a popup shows, once it has painted as many items as the menu has.
std::string PopupPattern(HWND popup, size_t items)
{
    return BandKinds(WaitForPaintedPopup(popup, items));
}

// A command's status-bar prompt: its string in the program's resources up to the line break.
std::string PromptOf(int command)
{
    HMODULE module = LoadLibraryExA(BinPath("Holtscan.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[512] = {};
    if (module) {
        LoadStringA(module, static_cast<UINT>(command), text, sizeof text);
        FreeLibrary(module);
    }
    const std::string prompt = text;
    return prompt.substr(0, prompt.find('\n'));
}

// --- The session: Holtscan with fixture windows --------------------------------------

class WindowCommands : public testing::Test {
protected:
    // Starts the fixture windows first, so that the program's first fill lists them.
    void StartWith(const std::vector<std::string>& windowArgs)
    {
        if (!windowArgs.empty()) {
            ASSERT_TRUE(m_fixture.Start(windowArgs));
        }
        ASSERT_TRUE(m_app.Launch());
        m_list = m_app.List();
        m_frame = m_app.Frame();
        m_toolbar = m_app.Toolbar();
        ASSERT_NE(m_toolbar, nullptr);
        for (HWND hwnd : m_fixture.Windows()) {
            ASSERT_NE(RowOf(hwnd), -1) << "fixture window " << WindowTitle(hwnd) << " is not listed";
        }
    }

    int RowOf(HWND hwnd) const
    {
        const auto data = lv::AllItemData(m_list);
        const auto found = std::find(data.begin(), data.end(), reinterpret_cast<LPARAM>(hwnd));
        return found == data.end() ? -1 : static_cast<int>(found - data.begin());
    }

    // The fixture's windows in the order of their rows.
    std::vector<HWND> FixtureWindowsByRow() const
    {
        std::vector<HWND> windows = m_fixture.Windows();
        std::sort(windows.begin(), windows.end(), [&](HWND a, HWND b) { return RowOf(a) < RowOf(b); });
        return windows;
    }

    int NumberOf(HWND hwnd) const
    {
        const auto& windows = m_fixture.Windows();
        return static_cast<int>(std::find(windows.begin(), windows.end(), hwnd) - windows.begin());
    }

    long LastSequence() const
    {
        const auto log = m_fixture.Log();
        return log.empty() ? 0 : log.back().sequence;
    }

    // The fixture window numbers with this event and detail after the mark, in log order.
    std::vector<int> EventsSince(long mark, const std::string& event, const std::string& detail) const
    {
        std::vector<int> windows;
        for (const auto& e : m_fixture.Events(event)) {
            if (e.sequence > mark && (detail.empty() || e.detail == detail)) {
                windows.push_back(e.window);
            }
        }
        return windows;
    }

    // True while the program answers a message: it is not stuck waiting on anyone.
    bool Responds() const
    {
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(m_frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                   static_cast<UINT>(kDefaultTimeout.count()), &result) != 0;
    }

    // A window restored from here is activated by its own thread later on; a
    // message sent to each thread now is answered only after that, so that no
    // fixture window comes up over the toolbar after the frame was brought up.
    void FixturesCaughtUp() const
    {
        for (HWND hwnd : m_fixture.Windows()) {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                static_cast<UINT>(kDefaultTimeout.count()), &result);
        }
    }

    // Lets the program finish what it is doing and run its idle update: a
    // posted message is taken after everything queued before it, and the
    // sent one is answered once the program looks at its queue again.
    void Settle() const
    {
        PostMessageA(m_frame, WM_NULL, 0, 0);
        Responds();
    }

    // Once what had to come has come, lets the program finish its command and
    // watches for a while for anything more; the assertions after it tell what came.
    void WatchForMore(const std::function<bool()>& more) const
    {
        Responds();
        NeverWithin(more);
    }

    // Tried again when nothing opens, as a person would: Wine at times drops
    // a key press, and a fixture window just shown may still cover the row.
    HWND OpenContextMenu(Route route)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                CountRetry(std::string(RouteName(route)) + " opened again, no menu came");
            }
            if (!BringToFront(m_frame)) {
                continue;
            }
            switch (route) {
            case Route::RightClick: {
                const auto selected = lv::SelectedRows(m_list);
                const int row = selected.empty() ? lv::RowOfWindow(m_list, m_frame) : selected.front();
                lv::ShowRow(m_list, row);
                const POINT at = CenterOf(lv::RowScreenRect(m_list, row));
                WaitUntil([&] { return WindowFromPoint(at) == m_list; });
                ClickAt(at, MouseButton::Right);
                break;
            }
            case Route::ShiftF10: PressKey(VK_F10, {VK_SHIFT}); break;
            case Route::AppsKey: PressKey(VK_APPS); break;
            default: ADD_FAILURE() << RouteName(route) << " is no context menu"; return nullptr;
            }
            if (HWND popup = WaitForPopupMenu(m_frame, Duration(3000))) {
                return popup;
            }
            PressKey(VK_ESCAPE);
        }
        return nullptr;
    }

    // Runs the command as a person would along the route; false if the way there failed.
    bool Run(const WindowCommand& command, Route route)
    {
        if (!BringToFront(m_frame)) {
            ADD_FAILURE() << "Holtscan does not come to the front";
            return false;
        }
        HWND popup = nullptr;
        switch (route) {
        case Route::EditMenu:
            popup = OpenMenuBarPopup(m_frame, 'E');
            if (!popup) {
                break;
            }
            PressKey(command.mnemonic);
            return WaitForNoPopupMenu(m_frame);
        case Route::Toolbar: {
            const auto buttons = tb::Buttons(m_toolbar);
            for (size_t i = 0; i < buttons.size(); ++i) {
                if (buttons[i].command == command.id) {
                    // The bar catches up with the selection when the program next idles.
                    PostMessageA(m_frame, WM_NULL, 0, 0);
                    WaitUntil(
                        [&] { return SendMessageA(m_toolbar, TB_ISBUTTONENABLED, command.id, 0) != 0; });
                    // Fixture windows just shown may still be coming up over the bar.
                    const POINT at = CenterOf(tb::ButtonScreenRect(m_toolbar, static_cast<int>(i)));
                    if (!WaitUntil(
                            [&] { return WindowFromPoint(at) == m_toolbar || !BringToFront(m_frame); })) {
                        ADD_FAILURE() << "the toolbar stays covered";
                        return false;
                    }
                    ClickAt(at);
                    return true;
                }
            }
            ADD_FAILURE() << "no toolbar button for " << command.name;
            return false;
        }
        case Route::RightClick: {
            popup = OpenContextMenu(route);
            if (!popup) {
                break;
            }
            // Chosen by a click on the item, as the mouse opened the menu.
            const auto bands = WaitForPaintedPopup(popup, 8);
            if (bands.size() != 8) {
                ADD_FAILURE() << "context menu reads as " << BandKinds(bands);
                return false;
            }
            RECT rect;
            GetWindowRect(popup, &rect);
            const PopupBand& item = bands[static_cast<size_t>(command.position)];
            ClickAt({rect.left + (rect.right - rect.left) / 2, rect.top + (item.top + item.bottom) / 2});
            return WaitForNoPopupMenu(m_frame);
        }
        case Route::ShiftF10:
        case Route::AppsKey:
            popup = OpenContextMenu(route);
            if (!popup) {
                break;
            }
            PressKey(command.mnemonic);
            return WaitForNoPopupMenu(m_frame);
        }
        ADD_FAILURE() << "no popup menu from the " << RouteName(route);
        return false;
    }

    // Refreshes until every one of the windows has a row: a walk of the Z-order passes
    // over a window that moves in it meanwhile, as windows just shown still do.
    bool ListAll(const std::vector<HWND>& windows)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                CountRetry("a window coming up was not listed, refreshed again");
            }
            lv::SelectRows(m_list, {RowOf(m_frame)});
            PostMessageA(m_frame, WM_COMMAND, MAKEWPARAM(ID_LIST_REFRESH, 0), 0);
            if (!WaitUntil([&] { return lv::SelectedRows(m_list).empty(); })) {
                ADD_FAILURE() << "the list was not refreshed";
                return false;
            }
            if (std::none_of(windows.begin(), windows.end(), [&](HWND hwnd) { return RowOf(hwnd) == -1; })) {
                return true;
            }
        }
        ADD_FAILURE() << "a window is not listed";
        return false;
    }

    // Selects the rows of these windows alone; false if one of them has none.
    bool SelectWindows(const std::vector<HWND>& windows)
    {
        std::vector<int> rows;
        for (HWND hwnd : windows) {
            rows.push_back(RowOf(hwnd));
        }
        std::sort(rows.begin(), rows.end());
        if (std::count(rows.begin(), rows.end(), -1) != 0) {
            ADD_FAILURE() << "a window is not listed";
            return false;
        }
        lv::SelectRows(m_list, rows);
        return true;
    }

    // Posts the command and then a refresh, which is taken, and the selection gone, only
    // once the command has returned; true if it returned. held gets how long that took.
    bool PostedCommandReturns(const WindowCommand& command, long long* held = nullptr)
    {
        const auto began = std::chrono::steady_clock::now();
        PostMessageA(m_frame, WM_COMMAND, MAKEWPARAM(command.id, 0), 0);
        PostMessageA(m_frame, WM_COMMAND, MAKEWPARAM(ID_LIST_REFRESH, 0), 0);
        const bool returned = WaitUntil([&] { return lv::SelectedRows(m_list).empty(); });
        if (held) {
            *held = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - began).count();
        }
        return returned;
    }

    WinFixture m_fixture;
    Holtscan m_app;
    HWND m_frame{nullptr};
    HWND m_list{nullptr};
    HWND m_toolbar{nullptr};
};

const std::vector<std::string> kFiveWindows{"title=Holtscan cmd one", "title=Holtscan cmd two",
                                            "title=Holtscan cmd three", "title=Holtscan cmd four",
                                            "title=Holtscan cmd five"};

// Each show command along every route on the first, third and fifth fixture rows: those
// windows and no others are acted on, in row order, and the list stays as it was.
TEST_F(WindowCommands, ShowCommandsActOnTheSelectedWindowsInRowOrder)
{
    StartWith(kFiveWindows);
    const std::vector<HWND> byRow = FixtureWindowsByRow();
    const std::vector<HWND> selected{byRow[0], byRow[2], byRow[4]};
    const std::vector<int> selectedRows{RowOf(byRow[0]), RowOf(byRow[2]), RowOf(byRow[4])};
    const std::vector<int> expectedOrder{NumberOf(byRow[0]), NumberOf(byRow[2]), NumberOf(byRow[4])};

    lv::SelectRows(m_list, selectedRows);
    ASSERT_EQ(lv::SelectedRows(m_list), selectedRows);
    const auto rowsBefore = lv::Rows(m_list);

    struct Case {
        const WindowCommand& command;
        int setUp;  // the state every fixture window is put in first
        const char* event;
        const char* detail;
        bool (*done)(HWND);  // holds for an acted-on window, not for the others
    };
    const Case cases[] = {
        {kMinimize, SW_RESTORE, "WM_SIZE", "MINIMIZED", [](HWND h) { return IsIconic(h) != 0; }},
        {kRestore, SW_MINIMIZE, "WM_SIZE", "RESTORED", [](HWND h) { return !IsIconic(h); }},
        {kMaximize, SW_RESTORE, "WM_SIZE", "MAXIMIZED", [](HWND h) { return IsZoomed(h) != 0; }},
        {kHide, SW_RESTORE, "WM_SHOWWINDOW", "HIDE 0", [](HWND h) { return !IsWindowVisible(h); }},
        {kShow, SW_HIDE, "WM_SHOWWINDOW", "SHOW 0", [](HWND h) { return IsWindowVisible(h) != 0; }},
    };
    const Route routes[] = {Route::EditMenu, Route::Toolbar, Route::RightClick, Route::ShiftF10,
                            Route::AppsKey};
    for (Route route : routes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.command.name) + " from the " + RouteName(route));
            for (HWND hwnd : byRow) {
                ShowWindow(hwnd, c.setUp);
            }
            FixturesCaughtUp();
            const long mark = LastSequence();
            ASSERT_TRUE(Run(c.command, route));
            WaitUntil([&] { return EventsSince(mark, c.event, c.detail).size() >= selected.size(); });
            WatchForMore([&] {
                return EventsSince(mark, c.event, c.detail).size() > selected.size() ||
                       std::any_of(byRow.begin(), byRow.end(), [&](HWND hwnd) {
                           return c.done(hwnd) &&
                                  std::find(selected.begin(), selected.end(), hwnd) == selected.end();
                       });
            });
            EXPECT_EQ(EventsSince(mark, c.event, c.detail), expectedOrder);
            for (HWND hwnd : byRow) {
                const bool isSelected = std::find(selected.begin(), selected.end(), hwnd) != selected.end();
                EXPECT_EQ(c.done(hwnd), isSelected) << WindowTitle(hwnd);
            }
            EXPECT_EQ(lv::Rows(m_list), rowsBefore);
            EXPECT_EQ(lv::SelectedRows(m_list), selectedRows);
            if (HasFailure()) {
                return;
            }
        }
    }

    // The rows told the state of the fill until now; a refresh shows the new one.
    for (HWND hwnd : byRow) {
        ShowWindow(hwnd, SW_RESTORE);
    }
    FixturesCaughtUp();
    ASSERT_TRUE(Run(kMinimize, Route::EditMenu));
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(selected.back()) != 0; }));
    EXPECT_EQ(lv::Rows(m_list), rowsBefore);
    ASSERT_TRUE(m_app.RefreshWithF5());
    for (HWND hwnd : byRow) {
        const bool isSelected = std::find(selected.begin(), selected.end(), hwnd) != selected.end();
        EXPECT_EQ(lv::CellText(m_list, RowOf(hwnd), 2), isSelected ? "Minimized" : "") << WindowTitle(hwnd);
    }
}

// What a menu of the resources should show: separators, and the six commands grey or not.
std::string ExpectedPattern(const std::vector<MenuItem>& items, bool withSelection)
{
    std::string pattern;
    for (const auto& item : items) {
        const bool windowCommand =
            std::any_of(std::begin(kAllSix), std::end(kAllSix),
                        [&](const WindowCommand& c) { return c.id == static_cast<int>(item.id); });
        pattern += item.separator ? '-' : windowCommand && !withSelection ? 'G' : 'E';
    }
    return pattern;
}

std::vector<MenuItem> PopupOf(const std::vector<MenuItem>& bar, const std::string& text)
{
    for (const auto& item : bar) {
        if (item.text == text) {
            return item.items;
        }
    }
    ADD_FAILURE() << "no pop-up " << text;
    return {};
}

// The six items grey in the Edit menu, the toolbar and the context menu while no row is
// selected and not once one is; Refresh never.
TEST_F(WindowCommands, GreyedWithoutASelectionEverywhereButRefresh)
{
    StartWith({});
    const auto bar = MenuFromResources(BinPath("Holtscan.exe"), IDR_APP_FRAME);
    const auto edit = PopupOf(bar, "&Edit");
    const auto view = PopupOf(bar, "&View");
    const auto contextMenu = MenuFromResources(BinPath("Holtscan.exe"), IDR_WINDOW_CONTEXT);
    ASSERT_EQ(contextMenu.size(), 1u);
    const auto context = contextMenu[0].items;
    const auto refresh =
        std::find_if(view.begin(), view.end(), [](auto& i) { return i.id == ID_LIST_REFRESH; });
    ASSERT_NE(refresh, view.end());
    const size_t refreshBand = static_cast<size_t>(refresh - view.begin());

    for (const bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection ? "a row selected" : "no row selected");
        lv::SelectRows(
            m_list, withSelection ? std::vector<int>{lv::RowOfWindow(m_list, m_frame)} : std::vector<int>{});
        ASSERT_TRUE(BringToFront(m_frame));
        Settle();

        for (const auto& command : kAllSix) {
            EXPECT_TRUE(WaitUntil([&] {
                return (SendMessageA(m_toolbar, TB_ISBUTTONENABLED, command.id, 0) != 0) == withSelection;
            })) << command.name
                << " on the toolbar";
        }
        EXPECT_NE(SendMessageA(m_toolbar, TB_ISBUTTONENABLED, ID_LIST_REFRESH, 0), 0);

        HWND popup = OpenMenuBarPopup(m_frame, 'E');
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(PopupPattern(popup, edit.size()), ExpectedPattern(edit, withSelection)) << "Edit menu";
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitForNoPopupMenu(m_frame));

        popup = OpenMenuBarPopup(m_frame, 'V');
        ASSERT_NE(popup, nullptr);
        const std::string viewPattern = PopupPattern(popup, view.size());
        ASSERT_EQ(viewPattern.size(), view.size()) << viewPattern;
        EXPECT_EQ(viewPattern[refreshBand], 'E') << "View menu " << viewPattern;
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitForNoPopupMenu(m_frame));

        popup = OpenContextMenu(Route::ShiftF10);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(PopupPattern(popup, context.size()), ExpectedPattern(context, withSelection))
            << "context menu";
        if (withSelection) {
            EXPECT_FALSE(SaveScreenshot("context-menu").empty());
            SaveScreenshot("context-menu-popup", popup);
        }
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitForNoPopupMenu(m_frame));
    }
}

// The keyboard opens the context menu just inside the list's top-left corner, the mouse
// where it was; the status bar shows the prompts of its items; closed with Esc the menu
// leaves everything as it was. (A mirrored layout
// cannot be given to another program's list afterwards under Wine, so it is not tried.)
TEST_F(WindowCommands, ContextMenuOpensWhereAskedAndEscDoesNothing)
{
    StartWith(kFiveWindows);
    const std::vector<HWND> byRow = FixtureWindowsByRow();
    lv::SelectRows(m_list, {RowOf(byRow[0]), RowOf(byRow[2]), RowOf(byRow[4])});
    const auto rowsBefore = lv::Rows(m_list);
    const auto selectionBefore = lv::SelectedRows(m_list);
    lv::ShowRow(m_list, selectionBefore.front());

    POINT corner{0, 0};
    ClientToScreen(m_list, &corner);
    const std::string maximizePrompt = PromptOf(ID_WND_MAXIMIZE);
    ASSERT_FALSE(maximizePrompt.empty());
    for (const Route route : {Route::ShiftF10, Route::AppsKey, Route::RightClick}) {
        SCOPED_TRACE(RouteName(route));
        const POINT expected = route == Route::RightClick
                                   ? CenterOf(lv::RowScreenRect(m_list, selectionBefore.front()))
                                   : POINT{corner.x + 5, corner.y + 5};
        ASSERT_TRUE(BringToFront(m_frame));
        const long mark = LastSequence();
        const HWND popup = OpenContextMenu(route);
        ASSERT_NE(popup, nullptr);
        RECT rect;
        GetWindowRect(popup, &rect);
        EXPECT_EQ(rect.left, expected.x);
        EXPECT_EQ(rect.top, expected.y);
        // The frame owns the menu, so its status bar tells the highlighted item's prompt.
        const auto bands = WaitForPaintedPopup(popup, 8);  // a loaded machine paints it late
        ASSERT_GT(bands.size(), static_cast<size_t>(kMaximize.position));
        const PopupBand& item = bands[static_cast<size_t>(kMaximize.position)];
        // The pointer may already rest where the last route's menu had this
        // item; it has to move onto the item for the menu to highlight it.
        MoveMouseTo({rect.right + 20, rect.bottom + 20});
        WaitForPaintedPopup(popup, 8, /*highlightAllowed=*/false);
        MoveMouseTo({rect.left + (rect.right - rect.left) / 2, rect.top + (item.top + item.bottom) / 2});
        EXPECT_TRUE(WaitUntil([&] { return sb::Text(m_app.StatusBar(), 0) == maximizePrompt; }))
            << sb::Text(m_app.StatusBar(), 0);
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitForNoPopupMenu(m_frame));
        WatchForMore([&] { return LastSequence() != mark; });
        EXPECT_EQ(m_fixture.Log().back().sequence, mark);
        for (HWND hwnd : byRow) {
            EXPECT_TRUE(IsWindowVisible(hwnd) && !IsIconic(hwnd) && !IsZoomed(hwnd)) << WindowTitle(hwnd);
        }
        EXPECT_EQ(lv::Rows(m_list), rowsBefore);
        EXPECT_EQ(lv::SelectedRows(m_list), selectionBefore);
    }
}

// A window of this process, hidden or shown as asked by its own thread, whose thread
// then does not look at its queue until it is released: a program that waited for it to
// handle a message would hang.
class BusyWindow {
public:
    explicit BusyWindow(const std::string& title, int showCmd = SW_HIDE)
        : m_release(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_stop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_created(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this, title, showCmd] { Run(title, showCmd); });
        WaitForSingleObject(m_created, static_cast<DWORD>(kDefaultTimeout.count()));
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    ~BusyWindow()
    {
        SetEvent(m_stop);
        SetEvent(m_release);
        m_thread.join();
        CloseHandle(m_release);
        CloseHandle(m_stop);
        CloseHandle(m_created);
    }

    HWND Handle() const { return m_hwnd; }
    // Lets the thread run its queue; true once a close request has arrived there.
    bool ReleaseAndWaitForClose()
    {
        SetEvent(m_release);
        return WaitUntil([&] { return m_closes > 0; });
    }
    // Lets the thread run its queue from now on.
    void Release() { SetEvent(m_release); }
    int Closes() const { return m_closes; }
    bool CloseWasPostedWithZeros() const { return m_closePosted; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        auto* self = WindowSelf<BusyWindow>(hwnd, message, lParam);
        if (message == WM_CLOSE && self) {
            self->m_closePosted = !InSendMessage() && wParam == 0 && lParam == 0;
            ++self->m_closes;
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void Run(const std::string& title, int showCmd)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "HoltscanBusyWindow";
        RegisterClassA(&wc);
        m_hwnd = CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                 nullptr, nullptr, wc.hInstance, this);
        ShowWindow(m_hwnd, showCmd);
        SetEvent(m_created);
        WaitForSingleObject(m_release, INFINITE);
        // Until the close request has come or the test has gone on without it.
        const auto deadline = GetTickCount() + static_cast<DWORD>(kDefaultTimeout.count());
        while (m_closes == 0 && GetTickCount() < deadline) {
            if (MsgWaitForMultipleObjects(1, &m_stop, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0) {
                break;
            }
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            }
        }
        DestroyWindow(m_hwnd);
    }

    HANDLE m_release;
    HANDLE m_stop;
    HANDLE m_created;
    std::thread m_thread;
    HWND m_hwnd{nullptr};
    std::atomic<int> m_closes{0};
    std::atomic<bool> m_closePosted{false};
};

// Close posts an ordinary request to each selected window: one that accepts goes, one
// that refuses stays, and the program answers at once while a busy one has not looked.
TEST_F(WindowCommands, ClosePostsARequestAndNeverWaits)
{
    BusyWindow busy("Holtscan close busy");
    ASSERT_NE(busy.Handle(), nullptr);
    StartWith({"title=Holtscan close accepts", "title=Holtscan close refuses;refuseclose",
               "title=Holtscan close also accepts", "title=Holtscan close unselected"});
    ASSERT_NE(RowOf(busy.Handle()), -1);
    const HWND accepts = m_fixture.Window(0);
    const HWND refuses = m_fixture.Window(1);
    const HWND alsoAccepts = m_fixture.Window(2);
    const HWND unselected = m_fixture.Window(3);
    std::vector<HWND> asked{accepts, refuses, alsoAccepts};
    std::sort(asked.begin(), asked.end(), [&](HWND a, HWND b) { return RowOf(a) < RowOf(b); });
    std::vector<int> rows{RowOf(busy.Handle())};
    std::vector<int> expectedOrder;
    for (HWND hwnd : asked) {
        rows.push_back(RowOf(hwnd));
        expectedOrder.push_back(NumberOf(hwnd));
    }
    std::sort(rows.begin(), rows.end());
    lv::SelectRows(m_list, rows);
    const auto rowsBefore = lv::Rows(m_list);

    const long mark = LastSequence();
    ASSERT_TRUE(Run(kClose, Route::EditMenu));
    EXPECT_TRUE(Responds());
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(accepts) && !IsWindow(alsoAccepts); }));
    WaitUntil([&] { return EventsSince(mark, "WM_CLOSE", "").size() >= expectedOrder.size(); });
    WatchForMore([&] {
        return EventsSince(mark, "WM_CLOSE", "").size() > expectedOrder.size() || !IsWindow(refuses) ||
               !IsWindow(unselected);
    });
    EXPECT_EQ(EventsSince(mark, "WM_CLOSE", ""), expectedOrder);
    EXPECT_EQ(EventsSince(mark, "WM_CLOSE", "REFUSED"), std::vector<int>{1});
    EXPECT_TRUE(IsWindow(refuses));
    EXPECT_TRUE(IsWindow(unselected));
    EXPECT_EQ(lv::Rows(m_list), rowsBefore);
    EXPECT_EQ(lv::SelectedRows(m_list), rows);

    EXPECT_EQ(busy.Closes(), 0);
    ASSERT_TRUE(busy.ReleaseAndWaitForClose());
    EXPECT_TRUE(busy.CloseWasPostedWithZeros());
    EXPECT_EQ(busy.Closes(), 1);
    EXPECT_TRUE(m_app.process().IsRunning());
}

// A show command does not wait on a window whose thread takes no messages: the walk goes
// on to the next selected window, the program keeps answering and taking input, and the
// stuck window gets its command once its thread looks at its queue again.
TEST_F(WindowCommands, ShowCommandsDoNotWaitOnAWindowThatTakesNoMessages)
{
    struct Case {
        const char* name;
        const WindowCommand& command;
        int setUp;           // how the stuck window was shown, and the answering one is put first
        bool (*done)(HWND);  // null: nothing to see but that the program goes on
    };
    const Case cases[] = {
        {"Minimize", kMinimize, SW_SHOWNOACTIVATE, [](HWND h) { return IsIconic(h) != 0; }},
        {"Restore", kRestore, SW_SHOWMINNOACTIVE, [](HWND h) { return IsWindowVisible(h) && !IsIconic(h); }},
        {"Maximize", kMaximize, SW_SHOWNOACTIVATE, [](HWND h) { return IsZoomed(h) != 0; }},
        {"Hide", kHide, SW_SHOWNOACTIVATE, [](HWND h) { return !IsWindowVisible(h); }},
        {"Show on a hidden window", kShow, SW_HIDE, [](HWND h) { return IsWindowVisible(h) != 0; }},
        // A minimized window stays so when shown.
        {"Show on a minimized window", kShow, SW_SHOWMINNOACTIVE, nullptr},
    };
    std::vector<std::unique_ptr<BusyWindow>> stuck;
    for (const Case& c : cases) {
        stuck.push_back(std::make_unique<BusyWindow>(std::string("Holtscan stuck ") + c.name, c.setUp));
        ASSERT_NE(stuck.back()->Handle(), nullptr);
    }
    StartWith({"title=Holtscan answers"});
    const HWND answers = m_fixture.Window(0);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const HWND hwnd = stuck[i]->Handle();
        ASSERT_NE(RowOf(hwnd), -1);
        ShowWindow(answers, c.setUp);
        FixturesCaughtUp();
        std::vector<int> rows{RowOf(hwnd), RowOf(answers)};
        std::sort(rows.begin(), rows.end());
        lv::SelectRows(m_list, rows);

        ASSERT_TRUE(Run(c.command, Route::EditMenu));
        if (c.done) {
            EXPECT_TRUE(WaitUntil([&] { return c.done(answers); })) << "the walk stopped at the stuck window";
            EXPECT_FALSE(c.done(hwnd)) << "the stuck window acted meanwhile";
        }
        EXPECT_TRUE(Responds());
        // Keys are input, taken only once the command has returned.
        EXPECT_TRUE(m_app.RefreshWithF5()) << "the program takes no input";
        if (HasFailure()) {
            return;
        }
    }

    // Once their threads look at their queues, the commands are there.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        stuck[i]->Release();
        if (cases[i].done) {
            EXPECT_TRUE(WaitUntil([&] { return cases[i].done(stuck[i]->Handle()); }));
        }
    }
    EXPECT_TRUE(m_app.process().IsRunning());
}

// Windows of this process on one thread of their own that is slow with its messages, in
// one of two ways: it blocks inside one kind of them (a show message, or one of its own
// to stop it at once) until released, or it reads its messages only every 250 ms. Logs
// the WM_SIZE of its windows, in order.
class SlowWindows {
public:
    enum class Slowness { BlocksInside, ReadsEvery250Ms };

    SlowWindows(const std::string& stem, int count, Slowness slowness, UINT blockingMessage = 0)
        : m_slowness(slowness),
          m_blockingMessage(blockingMessage),
          m_release(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_created(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this, stem, count] { Run(stem, count); });
        WaitForSingleObject(m_created, static_cast<DWORD>(kDefaultTimeout.count()));
    }
    SlowWindows(const SlowWindows&) = delete;
    SlowWindows& operator=(const SlowWindows&) = delete;
    ~SlowWindows()
    {
        m_stop = true;
        SetEvent(m_release);
        for (HWND hwnd : m_windows) {
            PostMessageA(hwnd, WM_NULL, 0, 0);  // wakes a thread waiting for messages
        }
        m_thread.join();
        CloseHandle(m_release);
        CloseHandle(m_created);
    }

    const std::vector<HWND>& Windows() const { return m_windows; }
    // From now on the first of the blocking messages blocks.
    void Arm() { m_armed = true; }
    bool Blocked() const { return m_blocked; }
    // Lets a blocked thread go on and take its messages as it comes to them.
    void Release() { SetEvent(m_release); }
    // The first change of size or visibility of one of the windows from now on has
    // the thread send Holtscan's frame this command, and then a close request if
    // asked, before it goes on, as another program could.
    enum class ThenClose { No, Yes };
    void SendOnFirstChange(HWND frame, int command, ThenClose thenClose = ThenClose::No)
    {
        m_sendTo = frame;
        m_thenClose = thenClose == ThenClose::Yes;
        m_sendCommand = command;
    }

    // The WM_SIZE details of one window, in the order they came.
    std::vector<std::string> Sizes(HWND hwnd) const
    {
        std::vector<std::string> sizes = Log(hwnd);
        sizes.erase(std::remove(sizes.begin(), sizes.end(), kAsked), sizes.end());
        return sizes;
    }
    // Its WM_SIZE details and, as kAsked, each WM_NULL another thread sent it, in order.
    std::vector<std::string> Log(HWND hwnd) const
    {
        std::lock_guard<std::mutex> lock(m_logLock);
        std::vector<std::string> log;
        for (const auto& [window, detail] : m_log) {
            if (window == hwnd) {
                log.push_back(detail);
            }
        }
        return log;
    }
    static constexpr const char* kAsked = "ASKED";

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        auto* self = WindowSelf<SlowWindows>(hwnd, message, lParam);
        if (self && message == WM_SIZE && wParam <= SIZE_MAXIMIZED) {
            const char* details[] = {"RESTORED", "MINIMIZED", "MAXIMIZED"};
            std::lock_guard<std::mutex> lock(self->m_logLock);
            self->m_log.emplace_back(hwnd, details[wParam]);
        }
        if (self && message == WM_NULL && InSendMessage()) {
            std::lock_guard<std::mutex> lock(self->m_logLock);
            self->m_log.emplace_back(hwnd, kAsked);
        }
        if (self && message == WM_WINDOWPOSCHANGED && self->m_sendCommand != 0) {
            const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
            if (((flags & SWP_NOSIZE) == 0 || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0) &&
                !self->m_sent.exchange(true)) {
                DWORD_PTR result = 0;
                SendMessageTimeoutA(self->m_sendTo, WM_COMMAND, MAKEWPARAM(self->m_sendCommand, 0), 0,
                                    SMTO_NORMAL, static_cast<UINT>(kDefaultTimeout.count()), &result);
                if (self->m_thenClose) {
                    SendMessageTimeoutA(self->m_sendTo, WM_CLOSE, 0, 0, SMTO_NORMAL,
                                        static_cast<UINT>(kDefaultTimeout.count()), &result);
                }
            }
        }
        if (self && message == self->m_blockingMessage && self->m_armed && !self->m_blocked.exchange(true)) {
            WaitForSingleObject(self->m_release, INFINITE);
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void Run(const std::string& stem, int count)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "HoltscanSlowWindow";
        RegisterClassA(&wc);
        for (int i = 0; i < count; ++i) {
            const std::string title = stem + " " + std::to_string(i + 1);
            HWND hwnd = CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 20 + i,
                                        20 + i, 200, 100, nullptr, nullptr, wc.hInstance, this);
            ShowWindow(hwnd, SW_SHOWNOACTIVATE);
            m_windows.push_back(hwnd);
        }
        SetEvent(m_created);
        while (!m_stop) {
            if (m_slowness == Slowness::ReadsEvery250Ms) {
                Sleep(250);
            } else {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
            }
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            }
        }
        for (HWND hwnd : m_windows) {
            DestroyWindow(hwnd);
        }
    }

    const Slowness m_slowness;
    const UINT m_blockingMessage;
    HANDLE m_release;
    HANDLE m_created;
    std::thread m_thread;
    std::vector<HWND> m_windows;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_blocked{false};
    std::atomic<bool> m_stop{false};
    std::atomic<HWND> m_sendTo{nullptr};
    std::atomic<int> m_sendCommand{0};
    std::atomic<bool> m_thenClose{false};
    std::atomic<bool> m_sent{false};
    mutable std::mutex m_logLock;
    std::vector<std::pair<HWND, std::string>> m_log;
};

// How long a command may keep a posted message, and so input, waiting: far below the
// hangs these targets caused (over 5 s to for ever) and far above the 300 ms a command
// may wait on other threads, so that a loaded machine does not reach it.
constexpr Duration kTakesInputAgainBound{3000};

// Whatever a target does inside its show messages, a show command holds Holtscan for no
// longer than one short wait: it takes input again, a window ahead of the slow ones that
// answers promptly is still done, and the slow windows get their command once they take it.
TEST_F(WindowCommands, ShowCommandsTakeInputAgainSoonWhateverTheTargetDoes)
{
    using Slowness = SlowWindows::Slowness;
    struct Case {
        const char* name;
        const WindowCommand& command;
        int windows;
        Slowness slowness;
        UINT blockingMessage;
        bool (*done)(HWND);
    };
    const Case cases[] = {
        {"blocks in WM_SIZE", kMinimize, 1, Slowness::BlocksInside, WM_SIZE,
         [](HWND h) { return IsIconic(h) != 0; }},
        {"blocks in WM_WINDOWPOSCHANGING", kMaximize, 1, Slowness::BlocksInside, WM_WINDOWPOSCHANGING,
         [](HWND h) { return IsZoomed(h) != 0; }},
        {"blocks in WM_SHOWWINDOW", kHide, 1, Slowness::BlocksInside, WM_SHOWWINDOW,
         [](HWND h) { return !IsWindowVisible(h); }},
        {"reads its messages every 250 ms, 50 windows", kMinimize, 50, Slowness::ReadsEvery250Ms, 0,
         [](HWND h) { return IsIconic(h) != 0; }},
        {"100 windows of a thread stuck in the first one's WM_SIZE", kMinimize, 100, Slowness::BlocksInside,
         WM_SIZE, [](HWND h) { return IsIconic(h) != 0; }},
        // Stopped just before the command, it is not yet taken for hung.
        {"100 windows of a thread that has just stopped reading its messages", kMinimize, 100,
         Slowness::BlocksInside, WM_APP, [](HWND h) { return IsIconic(h) != 0; }},
    };
    StartWith({"title=Holtscan answers"});
    const HWND answers = m_fixture.Window(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlowWindows slow(std::string("Holtscan slow ") + c.name, c.windows, c.slowness, c.blockingMessage);
        ASSERT_EQ(slow.Windows().size(), static_cast<size_t>(c.windows));
        ShowWindow(answers, SW_SHOWNOACTIVATE);
        // Its row first: past the command's one wait, a window is handed its
        // show without waiting, however promptly it answers.
        SetWindowPos(answers, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        FixturesCaughtUp();
        std::vector<HWND> selected{answers};
        selected.insert(selected.end(), slow.Windows().begin(), slow.Windows().end());
        ASSERT_TRUE(ListAll(selected));
        std::vector<int> rows;
        for (HWND hwnd : selected) {
            rows.push_back(RowOf(hwnd));
        }
        std::sort(rows.begin(), rows.end());
        lv::SelectRows(m_list, rows);
        slow.Arm();
        if (c.blockingMessage == WM_APP) {
            PostMessageA(slow.Windows()[0], WM_APP, 0, 0);
            ASSERT_TRUE(WaitUntil([&] { return slow.Blocked(); }));
        }

        long long held = 0;
        const bool tookInput = PostedCommandReturns(c.command, &held);
        std::printf("[ MEASURED ] %s: %s held Holtscan %lld ms\n", c.name, c.command.name, held);
        EXPECT_TRUE(tookInput) << "the command never returned";
        EXPECT_LT(held, kTakesInputAgainBound.count());
        EXPECT_TRUE(c.done(answers)) << "the window that answers was not done before the command returned";

        slow.Release();
        for (HWND hwnd : slow.Windows()) {
            EXPECT_TRUE(WaitUntil([&] { return c.done(hwnd); })) << WindowTitle(hwnd);
        }

        ShowWindow(answers, SW_RESTORE);
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_TRUE(m_app.process().IsRunning());
}

// Commands on one window take effect in the order they were given, also when its thread
// missed the wait of the first and answers in time for the second.
TEST_F(WindowCommands, CommandsOnAWindowTakeEffectInTheOrderGiven)
{
    using Slowness = SlowWindows::Slowness;
    StartWith({});
    struct Case {
        const char* name;
        int windows;
        Slowness slowness;
        bool stuckThroughTheFirst;  // and back before the second
    };
    const Case cases[] = {
        {"a thread stuck through the first command", 3, Slowness::BlocksInside, true},
        {"a thread that reads its messages every 250 ms", 20, Slowness::ReadsEvery250Ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlowWindows slow(std::string("Holtscan order ") + c.name, c.windows, c.slowness, WM_APP);
        ASSERT_TRUE(ListAll(slow.Windows()));
        const auto selectAll = [&] {
            std::vector<int> rows;
            for (HWND hwnd : slow.Windows()) {
                rows.push_back(RowOf(hwnd));
            }
            std::sort(rows.begin(), rows.end());
            lv::SelectRows(m_list, rows);
            return std::count(rows.begin(), rows.end(), -1) == 0;
        };
        ASSERT_TRUE(selectAll()) << "a window is not listed";
        if (c.stuckThroughTheFirst) {
            slow.Arm();
            PostMessageA(slow.Windows()[0], WM_APP, 0, 0);
            ASSERT_TRUE(WaitUntil([&] { return slow.Blocked(); }));
            ASSERT_TRUE(PostedCommandReturns(kMinimize));
            slow.Release();
            ASSERT_TRUE(selectAll());
            ASSERT_TRUE(PostedCommandReturns(kRestore));
        } else {
            PostMessageA(m_frame, WM_COMMAND, MAKEWPARAM(ID_WND_MINIMIZE, 0), 0);
            ASSERT_TRUE(PostedCommandReturns(kRestore));
        }
        for (HWND hwnd : slow.Windows()) {
            SCOPED_TRACE(WindowTitle(hwnd));
            EXPECT_TRUE(WaitUntil([&] {
                const auto sizes = slow.Sizes(hwnd);
                return std::find(sizes.begin(), sizes.end(), "MINIMIZED") != sizes.end() &&
                       sizes.back() != "MINIMIZED";
            }));
            WatchForMore([&] { return IsIconic(hwnd) != 0; });
            EXPECT_FALSE(IsIconic(hwnd)) << "Minimize came after Restore";
            const auto sizes = slow.Sizes(hwnd);
            ASSERT_FALSE(sizes.empty());
            EXPECT_EQ(sizes.back(), "RESTORED");
        }
        if (HasFailure()) {
            return;
        }
    }
}

// Twenty threads that each stop reading their messages for 3 s, as the folder windows of
// a shell do while their drive stalls: a Minimize over all of them holds Holtscan for one
// short wait in all, and every window is minimized once its thread reads again.
TEST_F(WindowCommands, AShowCommandWaitsOnceInAllWhateverTheNumberOfThreads)
{
    using Slowness = SlowWindows::Slowness;
    StartWith({});
    std::vector<std::unique_ptr<SlowWindows>> threads;
    std::vector<HWND> windows;
    for (int i = 0; i < 20; ++i) {
        threads.push_back(std::make_unique<SlowWindows>("Holtscan stalled " + std::to_string(i + 1), 1,
                                                        Slowness::BlocksInside, WM_APP));
        ASSERT_EQ(threads.back()->Windows().size(), 1u);
        windows.push_back(threads.back()->Windows()[0]);
    }
    ASSERT_TRUE(ListAll(windows));
    ASSERT_TRUE(SelectWindows(windows));
    for (const auto& thread : threads) {
        thread->Arm();
        PostMessageA(thread->Windows()[0], WM_APP, 0, 0);
    }
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(threads.begin(), threads.end(), [](const auto& t) { return t->Blocked(); });
    }));
    std::thread reader([&] {
        Sleep(3000);
        for (const auto& thread : threads) {
            thread->Release();
        }
    });

    long long held = 0;
    const bool returned = PostedCommandReturns(kMinimize, &held);
    reader.join();
    std::printf("[ MEASURED ] Minimize over 20 stalled threads held Holtscan %lld ms\n", held);
    EXPECT_TRUE(returned) << "the command never returned";
    EXPECT_LE(held, 1000);
    for (HWND hwnd : windows) {
        EXPECT_TRUE(WaitUntil([&] { return IsIconic(hwnd) != 0; })) << WindowTitle(hwnd);
    }
}

// A command that comes while another one waits on a slow target, sent by another
// program from inside the target's show, runs after it: the later one is what the
// windows end as, each pair in either order.
TEST_F(WindowCommands, ACommandSentDuringAnotherOnesWaitTakesEffectAfterIt)
{
    using Slowness = SlowWindows::Slowness;
    struct Case {
        const char* name;
        const WindowCommand& outer;
        int setUp;  // how the windows are shown before the outer command
        int inner;
        bool (*later)(HWND);  // what the inner command leaves a window as
    };
    const Case cases[] = {
        {"Show sent while a Hide waits", kHide, SW_SHOWNOACTIVATE, ID_WND_SHOW,
         [](HWND h) { return IsWindowVisible(h) != 0; }},
        {"Hide sent while a Show waits", kShow, SW_HIDE, ID_WND_HIDE,
         [](HWND h) { return !IsWindowVisible(h); }},
        {"Restore sent while a Minimize waits", kMinimize, SW_SHOWNOACTIVATE, ID_WND_RESTORE,
         [](HWND h) { return !IsIconic(h) && IsWindowVisible(h); }},
        {"Minimize sent while a Restore waits", kRestore, SW_SHOWMINNOACTIVE, ID_WND_MINIMIZE,
         [](HWND h) { return IsIconic(h) != 0; }},
        {"Restore sent while a Maximize waits", kMaximize, SW_SHOWNOACTIVATE, ID_WND_RESTORE,
         [](HWND h) { return !IsZoomed(h) && !IsIconic(h); }},
    };
    StartWith({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlowWindows slow(std::string("Holtscan nested ") + c.name, 3, Slowness::ReadsEvery250Ms);
        for (HWND hwnd : slow.Windows()) {
            ShowWindow(hwnd, c.setUp);
        }
        ASSERT_TRUE(ListAll(slow.Windows()));
        ASSERT_TRUE(SelectWindows(slow.Windows()));
        slow.SendOnFirstChange(m_frame, c.inner);

        ASSERT_TRUE(PostedCommandReturns(c.outer));
        for (HWND hwnd : slow.Windows()) {
            EXPECT_TRUE(WaitUntil([&] { return c.later(hwnd); })) << WindowTitle(hwnd);
        }
        // Both commands' shows are made by now, unless one was left behind.
        WatchForMore([&] {
            return std::any_of(slow.Windows().begin(), slow.Windows().end(),
                               [&](HWND hwnd) { return !c.later(hwnd); });
        });
        for (HWND hwnd : slow.Windows()) {
            EXPECT_TRUE(c.later(hwnd)) << WindowTitle(hwnd) << " ends as the earlier command left it";
        }
        if (HasFailure()) {
            return;
        }
    }
}

// A close that comes during a command's wait, behind a command held there, is carried
// out at once: Holtscan ends as its close box would end it, the held command with it.
TEST_F(WindowCommands, ACloseDuringAWaitEndsHoltscanWithTheCommandsHeldThere)
{
    using Slowness = SlowWindows::Slowness;
    StartWith({});
    SlowWindows slow("Holtscan closed meanwhile", 3, Slowness::ReadsEvery250Ms);
    ASSERT_TRUE(ListAll(slow.Windows()));
    ASSERT_TRUE(SelectWindows(slow.Windows()));
    slow.SendOnFirstChange(m_frame, ID_WND_SHOW, SlowWindows::ThenClose::Yes);
    PostMessageA(m_frame, WM_COMMAND, MAKEWPARAM(ID_WND_HIDE, 0), 0);
    EXPECT_EQ(m_app.process().WaitForExit(), 0u);
}

// A window whose thread missed the wait of a Minimize and reads again while the Restore
// after it waits: that wait ends only after the window was minimized and restored, the
// order asked, so that the last thing Holtscan asked the window came after both. Where
// the show is posted to the window's queue, as Windows does, a wait that took the
// window's styles from before the Minimize ended before either was made; Wine hands the
// show over as a sent message, answered before a message sent after it.
TEST_F(WindowCommands, AWaitBehindAnEarlierShowEndsOnceBothAreMade)
{
    using Slowness = SlowWindows::Slowness;
    StartWith({});
    SlowWindows slow("Holtscan behind", 1, Slowness::BlocksInside, WM_APP);
    ASSERT_EQ(slow.Windows().size(), 1u);
    const HWND hwnd = slow.Windows()[0];
    ASSERT_TRUE(ListAll(slow.Windows()));
    ASSERT_TRUE(SelectWindows(slow.Windows()));
    slow.Arm();
    PostMessageA(hwnd, WM_APP, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return slow.Blocked(); }));
    const size_t mark = slow.Log(hwnd).size();
    ASSERT_TRUE(PostedCommandReturns(kMinimize));
    ASSERT_EQ(slow.Log(hwnd).size(), mark) << "the thread read its messages while it was to be stuck";

    ASSERT_TRUE(SelectWindows(slow.Windows()));
    std::thread reader([&] {
        Sleep(50);
        slow.Release();
    });
    const bool returned = PostedCommandReturns(kRestore);
    reader.join();
    ASSERT_TRUE(returned);
    const auto log = slow.Log(hwnd);
    std::vector<std::string> sizes(log.begin() + static_cast<std::ptrdiff_t>(mark), log.end());
    sizes.erase(std::remove(sizes.begin(), sizes.end(), SlowWindows::kAsked), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::string>{"MINIMIZED", "RESTORED"}));
    EXPECT_EQ(log.back(), SlowWindows::kAsked) << "the Restore's wait ended before its show was made";
}

// A window of this process that, when it is minimized, puts a new titled window on top
// of the Z-order and has Holtscan refresh its list before it lets the minimize finish,
// as another program could: every row then holds another window than before.
class RefreshingWindow {
public:
    explicit RefreshingWindow(HWND holtscanFrame)
        : m_frame(holtscanFrame),
          m_stop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_created(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this] { Run(); });
        WaitForSingleObject(m_created, static_cast<DWORD>(kDefaultTimeout.count()));
    }
    RefreshingWindow(const RefreshingWindow&) = delete;
    RefreshingWindow& operator=(const RefreshingWindow&) = delete;
    ~RefreshingWindow()
    {
        SetEvent(m_stop);
        m_thread.join();
        CloseHandle(m_stop);
        CloseHandle(m_created);
    }

    HWND Handle() const { return m_hwnd; }
    HWND Newcomer() const { return m_newcomer; }
    bool Refreshed() const { return m_refreshed; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        auto* self = WindowSelf<RefreshingWindow>(hwnd, message, lParam);
        if (message == WM_SIZE && wParam == SIZE_MINIMIZED && self && hwnd == self->m_hwnd &&
            !self->m_newcomer) {
            self->m_newcomer =
                CreateWindowExA(0, kClass, "Holtscan cmd newcomer", WS_OVERLAPPEDWINDOW, 300, 300, 200, 100,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
            ShowWindow(self->m_newcomer, SW_SHOWNOACTIVATE);
            DWORD_PTR result = 0;
            self->m_refreshed =
                SendMessageTimeoutA(self->m_frame, WM_COMMAND, MAKEWPARAM(ID_LIST_REFRESH, 0), 0, SMTO_NORMAL,
                                    static_cast<UINT>(kDefaultTimeout.count()), &result) != 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void Run()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        m_hwnd = CreateWindowExA(0, kClass, "Holtscan cmd refreshes", WS_OVERLAPPEDWINDOW, 260, 260, 200, 100,
                                 nullptr, nullptr, wc.hInstance, this);
        ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        SetEvent(m_created);
        while (MsgWaitForMultipleObjects(1, &m_stop, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            }
        }
        if (m_newcomer) {
            DestroyWindow(m_newcomer);
        }
        DestroyWindow(m_hwnd);
    }

    static constexpr char kClass[] = "HoltscanRefreshingWindow";
    HWND m_frame;
    HANDLE m_stop;
    HANDLE m_created;
    std::thread m_thread;
    HWND m_hwnd{nullptr};
    std::atomic<HWND> m_newcomer{nullptr};
    std::atomic<bool> m_refreshed{false};
};

// While a window is being minimized, another program has the list refreshed: the rows
// move, and the selection goes with the fill. Exactly the windows selected when the
// command began are minimized, each once.
TEST_F(WindowCommands, ARefreshDuringACommandChangesNotWhichWindowsItActsOn)
{
    StartWith(kFiveWindows);
    RefreshingWindow refreshing(m_frame);
    ASSERT_NE(refreshing.Handle(), nullptr);
    ASSERT_TRUE(m_app.RefreshWithF5());
    const std::vector<HWND> byRow = FixtureWindowsByRow();
    ASSERT_LT(RowOf(refreshing.Handle()), RowOf(byRow[0])) << "the refreshing window is to be acted on first";
    lv::SelectRows(m_list, {RowOf(refreshing.Handle()), RowOf(byRow[1]), RowOf(byRow[3])});
    const std::vector<int> expectedOrder{NumberOf(byRow[1]), NumberOf(byRow[3])};

    const long mark = LastSequence();
    ASSERT_TRUE(Run(kMinimize, Route::EditMenu));
    ASSERT_TRUE(WaitUntil([&] { return refreshing.Refreshed(); })) << "the list was not refreshed meanwhile";
    WaitUntil([&] { return EventsSince(mark, "WM_SIZE", "MINIMIZED").size() >= expectedOrder.size(); });
    WatchForMore([&] { return EventsSince(mark, "WM_SIZE", "MINIMIZED").size() > expectedOrder.size(); });
    EXPECT_EQ(EventsSince(mark, "WM_SIZE", "MINIMIZED"), expectedOrder);
    EXPECT_TRUE(IsIconic(refreshing.Handle()));
    EXPECT_FALSE(IsIconic(refreshing.Newcomer()));
    EXPECT_NE(RowOf(refreshing.Newcomer()), -1) << "the refresh did not list the new window";
    EXPECT_TRUE(Responds());
}

// Rows whose windows have gone since the fill are passed over harmlessly; the other
// selected rows are still acted on.
TEST_F(WindowCommands, StaleRowsAreHarmless)
{
    StartWith(kFiveWindows);
    const std::vector<HWND> byRow = FixtureWindowsByRow();
    const HWND gone = byRow[2];
    PostMessageA(gone, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(gone); }));
    const std::vector<int> rows{RowOf(byRow[0]), RowOf(gone), RowOf(byRow[4])};
    ASSERT_EQ(rows[1] != -1, true) << "the closed window's row stays until a refresh";
    lv::SelectRows(m_list, rows);
    const auto rowsBefore = lv::Rows(m_list);
    const std::vector<int> live{NumberOf(byRow[0]), NumberOf(byRow[4])};

    const struct {
        const WindowCommand& command;
        Route route;
        const char* event;
        const char* detail;
    } cases[] = {{kMinimize, Route::EditMenu, "WM_SIZE", "MINIMIZED"},
                 {kClose, Route::Toolbar, "WM_CLOSE", "CLOSING"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.name);
        const long mark = LastSequence();
        ASSERT_TRUE(Run(c.command, c.route));
        WaitUntil([&] { return EventsSince(mark, c.event, c.detail).size() >= live.size(); });
        WatchForMore([&] { return EventsSince(mark, c.event, c.detail).size() > live.size(); });
        EXPECT_EQ(EventsSince(mark, c.event, c.detail), live);
        EXPECT_TRUE(Responds());
        EXPECT_EQ(lv::Rows(m_list), rowsBefore);
        EXPECT_EQ(lv::SelectedRows(m_list), rows);
    }
}

// The program's own main window is a row like any other.
TEST_F(WindowCommands, HideOnItsOwnRowHidesIt)
{
    StartWith({});
    const int own = RowOf(m_frame);
    ASSERT_NE(own, -1);
    lv::SelectRows(m_list, {own});
    const auto rowsBefore = lv::Rows(m_list);
    ASSERT_TRUE(Run(kHide, Route::ShiftF10));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(m_frame); }));
    EXPECT_TRUE(Responds());
    EXPECT_TRUE(m_app.process().IsRunning());

    ShowWindow(m_frame, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(m_frame));
    EXPECT_EQ(lv::Rows(m_list), rowsBefore);
    EXPECT_EQ(lv::SelectedRows(m_list), std::vector<int>{own});
    EXPECT_EQ(m_app.Close(), 0u);
}

TEST_F(WindowCommands, CloseOnItsOwnRowEndsItAndStoresTheLayout)
{
    reg::CleanProfile clean;
    StartWith({});
    // A layout of the user's own, so that what is stored is this session's.
    lv::SetColumnWidth(m_list, 1, 77);
    lv::SetColumnOrder(m_list, {2, 0, 3, 1});
    const auto widths = lv::ColumnWidths(m_list);
    const auto order = lv::ColumnOrder(m_list);
    ASSERT_EQ(widths.size(), 4u);
    ASSERT_FALSE(reg::KeyExists(reg::kLayoutKey));

    lv::SelectRows(m_list, {RowOf(m_frame)});
    ASSERT_TRUE(Run(kClose, Route::Toolbar));
    EXPECT_EQ(m_app.process().WaitForExit(), 0u);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::WidthName(column)),
                  static_cast<DWORD>(widths[column]));
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::OrderName(column)), static_cast<DWORD>(order[column]));
    }
}

}  // namespace
}  // namespace e2e
