// The main frame and its command surface end to end: the menu bar, the toolbar with
// its tooltip and prompt, the status bar's prompts and key indicators, the keys that
// refresh or do nothing, the View menu's bars, docking and floating the toolbar, and
// a frame that cannot be created.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/resource.h"
#include "support/bars.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/listview.h"
#include "support/menus.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/screenshot.h"
#include "support/wait.h"
#include "support/winfixture.h"

namespace e2e {
namespace {

constexpr char kToolbarClass[] = "ToolbarWindow32";
constexpr char kTooltipClass[] = "tooltips_class32";
constexpr char kDialogClass[] = "#32770";

// --- Where things are -------------------------------------------------------------------

RECT WindowRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientScreenRect(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LONG Width(const RECT& r)
{
    return r.right - r.left;
}

LONG Height(const RECT& r)
{
    return r.bottom - r.top;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != 0;
}

std::string Describe(const RECT& r)
{
    char text[64];
    snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// The toolbar wherever it is: in the frame, docked, or in its floating window.
HWND FindToolbar(Holtscan& app)
{
    if (HWND toolbar = FindChildByClass(app.Frame(), kToolbarClass)) {
        return toolbar;
    }
    for (HWND top : TopLevelWindowsOf(app.process().Id())) {
        if (top != app.Frame()) {
            if (HWND toolbar = FindChildByClass(top, kToolbarClass)) {
                return toolbar;
            }
        }
    }
    return nullptr;
}

bool IsFloating(HWND frame, HWND toolbar)
{
    return GetAncestor(toolbar, GA_ROOT) != frame;
}

// A point on the gripper: the leading edge, left in a row, top in a column.
POINT GripperPoint(HWND toolbar)
{
    const RECT r = WindowRect(toolbar);
    if (Width(r) >= Height(r)) {
        return {r.left + 5, (r.top + r.bottom) / 2};
    }
    return {(r.left + r.right) / 2, r.top + 5};
}

// The distinct values of one edge of the buttons: tops give the layout's
// rows, lefts its columns.
std::set<LONG> ButtonEdges(HWND toolbar, LONG RECT::*edge)
{
    std::set<LONG> edges;
    const auto buttons = tb::Buttons(toolbar);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i].IsSeparator()) {
            edges.insert(tb::ButtonScreenRect(toolbar, static_cast<int>(i)).*edge);
        }
    }
    return edges;
}

std::set<LONG> ButtonTops(HWND toolbar)
{
    return ButtonEdges(toolbar, &RECT::top);
}

std::set<LONG> ButtonLefts(HWND toolbar)
{
    return ButtonEdges(toolbar, &RECT::left);
}

std::vector<int> Commands(HWND toolbar)
{
    std::vector<int> ids;
    for (const auto& b : tb::Buttons(toolbar)) {
        ids.push_back(b.IsSeparator() ? 0 : b.command);
    }
    return ids;
}

const std::vector<int> kToolbarCommands{
    ID_LIST_REFRESH, 0, ID_WND_MINIMIZE, ID_WND_RESTORE, ID_WND_MAXIMIZE, 0, ID_WND_HIDE, ID_WND_SHOW, 0,
    ID_WND_CLOSE,    0, ID_APP_ABOUT};
// The commands that are buttons; the rest are separators.
const size_t kToolbarButtons =
    kToolbarCommands.size() -
    static_cast<size_t>(std::count(kToolbarCommands.begin(), kToolbarCommands.end(), 0));

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// What a tooltip shows now. GetWindowText of another process's window reads the text
// kept by the system, which a tooltip never sets; WM_GETTEXT asks the control.
std::string TipText(HWND tip)
{
    char text[256] = {};
    SendMessageA(tip, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// The visible tooltip window of the process, or null.
HWND VisibleTooltip(DWORD processId)
{
    for (HWND top : TopLevelWindowsOf(processId)) {
        if (IsWindowVisible(top) && ClassName(top) == kTooltipClass) {
            return top;
        }
    }
    return nullptr;
}

// The rectangle that the drag outline's visible sides make, empty when none shows.
RECT DragOutline(DWORD processId)
{
    RECT outline{};
    for (HWND top : TopLevelWindowsOf(processId)) {
        if (IsWindowVisible(top) && ClassName(top) == "AfxDragFrame") {
            const RECT side = WindowRect(top);
            UnionRect(&outline, &outline, &side);
        }
    }
    return outline;
}

// The close box of a tool window's small caption.
POINT CloseBoxOf(HWND window)
{
    const RECT r = WindowRect(window);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const int button = GetSystemMetrics(SM_CXSMSIZE);
    return {r.right - frame - button / 2 - 1,
            r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSMCAPTION) / 2};
}

POINT CaptionOf(HWND window)
{
    const RECT r = WindowRect(window);
    return {r.left + GetSystemMetrics(SM_CXFRAME) + 8,
            r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSMCAPTION) / 2};
}

// --- Popup menus read from the screen ------------------------------------------------

// How many items the menu bar's pop-up of that letter has, separators included.
size_t PopupSize(WORD letter)
{
    const std::string mnemonic{'&', static_cast<char>(letter)};
    for (const auto& popup : MenuFromResources(BinPath("Holtscan.exe"), IDR_APP_FRAME)) {
        if (popup.text.find(mnemonic) != std::string::npos) {
            return popup.items.size();
        }
    }
    ADD_FAILURE() << "no pop-up " << mnemonic;
    return 0;
}

// What a popup shows, item by item, while the mouse rests on one of its separators so
// that no item is highlighted: "-" a separator, otherwise "E" or "G" for enabled or
// greyed, with "v" after it for a check mark.
struct OpenPopup {
    HWND window{nullptr};
    std::vector<PopupBand> bands;
};

std::string Summary(const std::vector<PopupBand>& bands)
{
    std::string out;
    for (const auto& b : bands) {
        if (b.IsSeparator()) {
            out += "-";
            continue;
        }
        out += b.kind == BandKind::Enabled ? "E" : b.kind == BandKind::Greyed ? "G" : "?";
        if (b.checked) {
            out += "v";
        }
        out += " ";
    }
    return out;
}

bool CapsLockOn()
{
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

class Frame : public testing::Test {
protected:
    void SetUp() override
    {
        // A pointer left over a toolbar button by an earlier test would show
        // that button's prompt instead of "Ready".
        MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
        ASSERT_TRUE(m_app.Launch());
        m_status = m_app.StatusBar();
        ASSERT_NE(m_status, nullptr);
        ASSERT_TRUE(BringToFront(m_app.Frame()));
        ASSERT_TRUE(WaitUntil([&] { return Status() == "Ready"; })) << Status();
    }

    std::string Status() const { return sb::Text(m_status, 0); }
    HWND Toolbar() { return FindToolbar(m_app); }

    // True once the program has read every key pressed so far: it reads its
    // input in order, so a Caps Lock pressed now and shown in its CAP pane
    // comes after them. Pressed again, Caps Lock is off as before.
    bool KeysBeforeRead()
    {
        PressKey(VK_CAPITAL);
        const bool read = WaitUntil([&] { return sb::Text(m_status, 1) == "CAP"; });
        PressKey(VK_CAPITAL);
        return WaitUntil([&] { return sb::Text(m_status, 1).empty(); }) && read;
    }

    // A place inside the list, away from the menus, the toolbar and the rows.
    POINT QuietPoint() const
    {
        const RECT list = WindowRect(m_app.List());
        return {list.right - 40, list.bottom - 40};
    }

    // Opens a menu bar pop-up with Alt and its letter, waits for the prompt of its
    // first item, then rests the mouse on its first separator and waits for the empty
    // message line. The bands read then, or none if the pop-up has no separator.
    OpenPopup OpenOnSeparator(WORD letter, const std::string& firstPrompt)
    {
        OpenPopup open;
        MoveMouseTo(QuietPoint());
        open.window = OpenMenuBarPopup(m_app.Frame(), letter);
        if (!open.window) {
            ADD_FAILURE() << "no pop-up for Alt+" << static_cast<char>(letter);
            return open;
        }
        EXPECT_TRUE(WaitUntil([&] { return Status() == firstPrompt; }))
            << "Alt+" << static_cast<char>(letter) << ": " << Status();
        const size_t items = PopupSize(letter);
        const RECT popup = WindowRect(open.window);
        const auto bands = WaitForPaintedPopup(open.window, items);
        const auto separator =
            std::find_if(bands.begin(), bands.end(), [](auto& b) { return b.IsSeparator(); });
        if (separator == bands.end()) {
            return open;
        }
        MoveMouseTo({popup.left + Width(popup) / 2, popup.top + separator->Middle()});
        EXPECT_TRUE(WaitUntil([&] { return Status().empty(); })) << "on a separator: \"" << Status() << '"';
        open.bands = WaitForPaintedPopup(open.window, items, false);
        return open;
    }

    void CloseMenus()
    {
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitForNoPopupMenu(m_app.Frame()));
        MoveMouseTo(QuietPoint());
        EXPECT_TRUE(WaitUntil([&] { return Status() == "Ready"; })) << Status();
    }

    // The View menu as it shows now.
    std::string ViewMenu()
    {
        const OpenPopup open = OpenOnSeparator('V', "Show or hide the toolbar");
        const std::string summary = Summary(open.bands);
        CloseMenus();
        return summary;
    }

    void ChooseViewToolbar()
    {
        MoveMouseTo(QuietPoint());
        ASSERT_NE(OpenMenuBarPopup(m_app.Frame(), 'V'), nullptr);
        PressKey('T');
        EXPECT_TRUE(WaitForNoPopupMenu(m_app.Frame()));
    }

    // Drags the toolbar by its gripper (or, floating, by its window's caption)
    // and waits until the drag is over: the bar has moved, and the program
    // shows no outline and holds the mouse no more.
    void DragToolbarTo(POINT to)
    {
        HWND toolbar = Toolbar();
        ASSERT_NE(toolbar, nullptr);
        const RECT before = WindowRect(toolbar);
        const POINT from = IsFloating(m_app.Frame(), toolbar) ? CaptionOf(GetAncestor(toolbar, GA_ROOT))
                                                              : GripperPoint(toolbar);
        DragMouse(from, to);
        EXPECT_TRUE(WaitUntil([&] {
            return !SameRect(WindowRect(toolbar), before) && !DragOutlineShown() && !HoldsTheMouse();
        })) << "the drag did not end";
    }
    bool DragOutlineShown()
    {
        for (HWND hwnd : TopLevelWindowsOf(m_app.process().Id())) {
            if (ClassName(hwnd) == "AfxDragFrame" && IsWindowVisible(hwnd)) {
                return true;
            }
        }
        return false;
    }
    bool HoldsTheMouse()
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(m_app.Frame(), nullptr), &info) &&
               info.hwndCapture != nullptr;
    }

    reg::CleanProfile m_profile;
    Holtscan m_app;
    HWND m_status{nullptr};
};

// --- The menu bar ----------------------------------------------------------------------

TEST_F(Frame, MenuBarHasTheFourPopupsWithTheirItemsAndIds)
{
    struct Expected {
        const char* text;
        UINT id;
    };
    const std::vector<std::pair<const char*, std::vector<Expected>>> expected{
        {"&File", {{"E&xit", ID_APP_EXIT}}},
        {"&Edit",
         {{"M&inimize", ID_WND_MINIMIZE},
          {"&Restore", ID_WND_RESTORE},
          {"M&aximize", ID_WND_MAXIMIZE},
          {nullptr, 0},
          {"&Hide", ID_WND_HIDE},
          {"&Show", ID_WND_SHOW},
          {nullptr, 0},
          {"&Close", ID_WND_CLOSE}}},
        {"&View",
         {{"&Toolbar", ID_VIEW_TOOLBAR},
          {"&Status Bar", ID_VIEW_STATUS_BAR},
          {nullptr, 0},
          {"&Refresh\tF5", ID_LIST_REFRESH}}},
        {"&Help", {{"&About Holtscan...", ID_APP_ABOUT}}},
    };
    // The structure from the program's own resources: menus cannot be read across
    // processes under Wine.
    const auto bar = MenuFromResources(BinPath("Holtscan.exe"), IDR_APP_FRAME);
    ASSERT_EQ(bar.size(), expected.size());
    for (size_t i = 0; i < bar.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(bar[i].text, expected[i].first);
        const auto& items = bar[i].items;
        ASSERT_EQ(items.size(), expected[i].second.size());
        for (size_t j = 0; j < items.size(); ++j) {
            SCOPED_TRACE(j);
            const Expected& e = expected[i].second[j];
            EXPECT_EQ(items[j].separator, e.text == nullptr);
            if (e.text) {
                EXPECT_EQ(items[j].text, e.text);
                EXPECT_EQ(items[j].id, e.id);
                EXPECT_TRUE(items[j].items.empty());
            }
        }
    }

    // Live: each pop-up opens from its letter, and its highlighted first item shows
    // its prompt; closing the menus brings back "Ready".
    struct Live {
        WORD letter;
        const char* firstPrompt;
    };
    const Live live[] = {
        {'F', "Quit the application; prompts to save documents"},
        {'E', "Minimize the selected window"},
        {'V', "Show or hide the toolbar"},
        {'H', "Display program information, version number and copyright"},
    };
    for (const Live& l : live) {
        SCOPED_TRACE(std::string(1, static_cast<char>(l.letter)));
        MoveMouseTo(QuietPoint());
        EXPECT_NE(OpenMenuBarPopup(m_app.Frame(), l.letter), nullptr);
        EXPECT_TRUE(WaitUntil([&] { return Status() == l.firstPrompt; })) << Status();
        CloseMenus();
    }
    SaveScreenshot("frame", m_app.Frame());
}

TEST_F(Frame, EditSeparatorShowsAnEmptyLineAndTheItemsAreGreyWithoutASelection)
{
    lv::SelectRows(m_app.List(), {});
    OpenPopup open = OpenOnSeparator('E', "Minimize the selected window");
    EXPECT_EQ(Status(), "") << "the message line while the separator is highlighted";
    EXPECT_EQ(Summary(open.bands), "G G G -G G -G ");
    // From the separator the keys go on to the items next to it, with their prompts.
    PressKey(VK_DOWN);
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Hide the selected window"; })) << Status();
    CloseMenus();

    // A selected row enables them.
    lv::SelectRows(m_app.List(), {m_app.FrameRow()});
    open = OpenOnSeparator('E', "Minimize the selected window");
    EXPECT_EQ(Summary(open.bands), "E E E -E E -E ");
    PressKey(VK_UP);
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Maximize the selected window"; })) << Status();
    CloseMenus();
}

// --- The toolbar -----------------------------------------------------------------------

TEST_F(Frame, ToolbarHasTheTwelveItemsInOrderWithButtonsOf23By22)
{
    HWND toolbar = Toolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_FALSE(IsFloating(m_app.Frame(), toolbar));
    EXPECT_EQ(GetDlgCtrlID(toolbar), AFX_IDW_TOOLBAR);
    EXPECT_EQ(Commands(toolbar), kToolbarCommands);
    const auto buttons = tb::Buttons(toolbar);
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        if (buttons[i].IsSeparator()) {
            continue;
        }
        const RECT r = tb::ButtonScreenRect(toolbar, static_cast<int>(i));
        EXPECT_EQ(Width(r), 23);
        EXPECT_EQ(Height(r), 22);
    }
    // Docked at the top, one row, under the menu bar and above the list.
    EXPECT_EQ(ButtonTops(toolbar).size(), 1u);
    const RECT client = ClientScreenRect(m_app.Frame());
    const RECT bar = WindowRect(toolbar);
    EXPECT_EQ(bar.top, client.top);
    EXPECT_EQ(bar.left, client.left);
    EXPECT_LE(bar.bottom, WindowRect(m_app.List()).top);
    // Refresh and About are always there; the window commands wait for a selection.
    lv::SelectRows(m_app.List(), {});
    EXPECT_TRUE(WaitUntil([&] {
        return tb::State(toolbar, ID_WND_MINIMIZE) >= 0 &&
               !(tb::State(toolbar, ID_WND_MINIMIZE) & TBSTATE_ENABLED);
    }));
    EXPECT_TRUE(tb::State(toolbar, ID_LIST_REFRESH) & TBSTATE_ENABLED);
    EXPECT_TRUE(tb::State(toolbar, ID_APP_ABOUT) & TBSTATE_ENABLED);
}

TEST_F(Frame, RefreshButtonShowsItsTooltipAndPromptThenReady)
{
    HWND toolbar = Toolbar();
    ASSERT_NE(toolbar, nullptr);
    const POINT refresh = CenterOf(tb::ButtonScreenRect(toolbar, 0));
    MoveMouseTo({refresh.x - 2, refresh.y - 2});
    MoveMouseTo(refresh);
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Refresh the windows list"; })) << Status();
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        tip = VisibleTooltip(m_app.process().Id());
        return tip && TipText(tip) == "Refresh the list";
    })) << (tip ? TipText(tip) : "no tooltip");
    SaveScreenshot("tooltip");
    MoveMouseTo(QuietPoint());
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Ready"; })) << Status();
    EXPECT_TRUE(WaitUntil([&] { return VisibleTooltip(m_app.process().Id()) == nullptr; }));
}

// --- Keys --------------------------------------------------------------------------------

TEST_F(Frame, ToolbarTipsAreMadeWhenTheMouseFirstComesAndLeaveTheBarAsItWas)
{
    HWND toolbar = Toolbar();
    ASSERT_NE(toolbar, nullptr);
    const DWORD pid = m_app.process().Id();
    const auto tooltips = [pid] {
        size_t count = 0;
        for (HWND top : TopLevelWindowsOf(pid))
            count += ClassName(top) == kTooltipClass ? 1 : 0;
        return count;
    };
    const auto itemRects = [toolbar] {
        std::vector<RECT> rects;
        for (int i = 0; i < tb::ButtonCount(toolbar); ++i)
            rects.push_back(tb::ButtonScreenRect(toolbar, i));
        return rects;
    };
    const auto sameRects = [](const std::vector<RECT>& a, const std::vector<RECT>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameRect);
    };
    // Until the mouse has been over the bar, it has no tooltip window.
    EXPECT_EQ(tooltips(), 0u);
    const std::vector<RECT> before = itemRects();
    const Capture painted = CaptureWindow(toolbar);
    ASSERT_FALSE(painted.Empty());

    // Over the separator after Refresh: on the bar, over no button.
    MoveMouseTo(CenterOf(tb::ButtonScreenRect(toolbar, 1)));
    EXPECT_TRUE(WaitUntil([&] { return tooltips() == 1; })) << tooltips() << " tooltip windows";
    // The buttons were made its tools again: each where it was, as it was.
    EXPECT_TRUE(sameRects(itemRects(), before));
    EXPECT_EQ(Commands(toolbar), kToolbarCommands);
    EXPECT_TRUE(WaitUntil([&] { return CaptureWindow(toolbar).pixels == painted.pixels; }));
    SaveScreenshot("tips-made", m_app.Frame());

    // The last button's tip, far from where the first one's is.
    const int last = tb::ButtonCount(toolbar) - 1;
    const POINT about = CenterOf(tb::ButtonScreenRect(toolbar, last));
    MoveMouseTo({about.x - 2, about.y - 2});
    MoveMouseTo(about);
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        tip = VisibleTooltip(pid);
        return tip && TipText(tip) == "About";
    })) << (tip ? TipText(tip) : "no tooltip");
    MoveMouseTo(QuietPoint());
    EXPECT_TRUE(WaitUntil([&] { return VisibleTooltip(pid) == nullptr; }));
    EXPECT_EQ(tooltips(), 1u);
}

TEST_F(Frame, F5WithTheFocusInTheListRefills)
{
    const std::string title = "Frame test " + UniqueName("late");
    WinFixture late;
    ASSERT_TRUE(late.Start({"title=" + title}));
    auto listed = [&] {
        const auto rows = lv::Rows(m_app.List());
        return std::any_of(rows.begin(), rows.end(),
                           [&](auto& row) { return !row.empty() && row[0] == title; });
    };
    EXPECT_FALSE(listed()) << "the list is a snapshot until it is refilled";

    ASSERT_TRUE(BringToFront(m_app.Frame()));
    lv::ShowRow(m_app.List(), m_app.FrameRow());
    ClickAt(CenterOf(lv::RowScreenRect(m_app.List(), m_app.FrameRow())));
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(m_app.Frame()) == m_app.List(); }));
    PressKey(VK_F5);
    EXPECT_TRUE(WaitUntil(listed));
    EXPECT_EQ(FocusOf(m_app.Frame()), m_app.List());
}

TEST_F(Frame, TheEditAndPaneKeysDoNothing)
{
    ASSERT_TRUE(BringToFront(m_app.Frame()));
    lv::ShowRow(m_app.List(), m_app.FrameRow());
    ClickAt(CenterOf(lv::RowScreenRect(m_app.List(), m_app.FrameRow())));
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(m_app.Frame()) == m_app.List(); }));
    const auto rows = lv::Rows(m_app.List());
    const auto selected = lv::SelectedRows(m_app.List());
    const std::string caption = WindowTitle(m_app.Frame());
    ASSERT_EQ(selected, std::vector<int>{m_app.FrameRow()});

    struct Key {
        const char* name;
        WORD vk;
        WORD modifier;  // 0 for none
    };
    const Key keys[] = {
        {"Ctrl+C", 'C', VK_CONTROL},
        {"Ctrl+X", 'X', VK_CONTROL},
        {"Ctrl+V", 'V', VK_CONTROL},
        {"Ctrl+Z", 'Z', VK_CONTROL},
        {"Shift+Delete", VK_DELETE, VK_SHIFT},
        {"Ctrl+Insert", VK_INSERT, VK_CONTROL},
        {"Shift+Insert", VK_INSERT, VK_SHIFT},
        {"Alt+Backspace", VK_BACK, VK_MENU},
        {"F6", VK_F6, 0},
        {"Shift+F6", VK_F6, VK_SHIFT},
    };
    // Caps Lock starts off, so that its pane can tell when the keys have been read.
    if (CapsLockOn()) {
        PressKey(VK_CAPITAL);
    }
    ASSERT_TRUE(WaitUntil([&] { return sb::Text(m_status, 1).empty(); })) << sb::Text(m_status, 1);
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        if (key.modifier) {
            PressKey(key.vk, {key.modifier});
        } else {
            PressKey(key.vk);
        }
        EXPECT_TRUE(KeysBeforeRead()) << "the program did not read the key";
        EXPECT_TRUE(m_app.process().IsRunning());
        EXPECT_EQ(lv::Rows(m_app.List()), rows);
        EXPECT_EQ(lv::SelectedRows(m_app.List()), selected);
        EXPECT_EQ(FocusOf(m_app.Frame()), m_app.List());
        EXPECT_EQ(WindowTitle(m_app.Frame()), caption);
        EXPECT_EQ(GetForegroundWindow(), m_app.Frame()) << "in front: " << WindowTitle(GetForegroundWindow());
        EXPECT_EQ(FindVisibleOwnedBy(m_app.Frame(), kDialogClass), nullptr);
        EXPECT_EQ(Status(), "Ready");
    }
}

// --- The status bar ----------------------------------------------------------------------

TEST_F(Frame, StatusBarHasFourPanesTheFirstStretchingWithoutBorderAndASizeGrip)
{
    const auto parts = sb::Parts(m_status);
    ASSERT_EQ(parts.size(), 4u);
    const RECT bar = ClientScreenRect(m_status);
    // The message line takes what the indicators leave; they are narrow.
    EXPECT_GT(parts[0], Width(bar) / 2);
    for (int i = 1; i < 4; ++i) {
        const int width = parts[static_cast<size_t>(i)] - parts[static_cast<size_t>(i - 1)];
        EXPECT_GT(width, 15) << i;
        EXPECT_LT(width, 60) << i;
    }
    // SCRL is wider than CAP: each as wide as its text.
    EXPECT_GT(parts[3] - parts[2], parts[1] - parts[0]);
    const LRESULT first = SendMessageA(m_status, SB_GETTEXTLENGTHA, 0, 0);
    EXPECT_TRUE(HIWORD(first) & SBT_NOBORDERS);
    EXPECT_TRUE(GetWindowLongA(m_status, GWL_STYLE) & SBARS_SIZEGRIP);
    // Outermost at the bottom of the client area.
    const RECT client = ClientScreenRect(m_app.Frame());
    EXPECT_EQ(WindowRect(m_status).bottom, client.bottom);
    EXPECT_GE(WindowRect(m_status).top, WindowRect(m_app.List()).bottom);
}

TEST_F(Frame, CapAppearsWithCapsLockAndGoesWhilePaneTwoKeepsItsWidth)
{
    ASSERT_TRUE(BringToFront(m_app.Frame()));
    if (CapsLockOn()) {
        PressKey(VK_CAPITAL);
        ASSERT_TRUE(WaitUntil([] { return !CapsLockOn(); }));
    }
    ASSERT_TRUE(WaitUntil([&] { return sb::Text(m_status, 1).empty(); })) << sb::Text(m_status, 1);
    const auto parts = sb::Parts(m_status);

    PressKey(VK_CAPITAL);
    EXPECT_TRUE(WaitUntil([&] { return sb::Text(m_status, 1) == "CAP"; })) << sb::Text(m_status, 1);
    EXPECT_EQ(sb::Parts(m_status), parts);
    SaveScreenshot("caps-on", m_app.Frame());

    PressKey(VK_CAPITAL);
    EXPECT_TRUE(WaitUntil([&] { return sb::Text(m_status, 1).empty(); })) << sb::Text(m_status, 1);
    EXPECT_EQ(sb::Parts(m_status), parts);
    EXPECT_FALSE(CapsLockOn());
}

// --- Showing, hiding, docking and floating the toolbar -------------------------------------

TEST_F(Frame, ViewToolbarHidesAndShowsTheBarWithItsCheckMark)
{
    HWND toolbar = Toolbar();
    ASSERT_NE(toolbar, nullptr);
    const RECT shown = WindowRect(toolbar);
    const RECT list = WindowRect(m_app.List());
    EXPECT_EQ(ViewMenu(), "Ev Ev -E ");

    ChooseViewToolbar();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(toolbar); }));
    // The list takes the room.
    EXPECT_TRUE(WaitUntil([&] { return WindowRect(m_app.List()).top < list.top; }));
    EXPECT_EQ(ViewMenu(), "E Ev -E ");

    ChooseViewToolbar();
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(toolbar) != 0; }));
    EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(toolbar), shown); }))
        << Describe(WindowRect(toolbar));
    // The bar and the list are moved one after the other: seen from here the
    // list can be a moment behind.
    EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(m_app.List()), list); }))
        << Describe(WindowRect(m_app.List()));
    EXPECT_EQ(ViewMenu(), "Ev Ev -E ");
}

TEST_F(Frame, ToolbarFloatsInAToolWindowThatKeepsItsCommandsTipsAndPlace)
{
    HWND toolbar = Toolbar();
    ASSERT_NE(toolbar, nullptr);
    const RECT list = WindowRect(m_app.List());
    const RECT docked = WindowRect(toolbar);

    // Away from the edges, into the middle of the list.
    DragToolbarTo(CenterOf(list));
    ASSERT_TRUE(WaitUntil([&] { return IsFloating(m_app.Frame(), toolbar); }));
    HWND floating = GetAncestor(toolbar, GA_ROOT);
    EXPECT_EQ(GetWindow(floating, GW_OWNER), m_app.Frame());
    const DWORD style = static_cast<DWORD>(GetWindowLongA(floating, GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME),
              static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongA(floating, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(WindowTitle(floating), "");
    // The bar is in its new window before that window is shown.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(floating) != FALSE; }));
    EXPECT_EQ(Commands(toolbar), kToolbarCommands);
    EXPECT_EQ(ButtonTops(toolbar).size(), 1u);
    // The frame keeps the activation and the list its focus; the list takes the room.
    EXPECT_EQ(GetForegroundWindow(), m_app.Frame());
    EXPECT_TRUE(WaitUntil([&] { return WindowRect(m_app.List()).top < list.top; }));
    EXPECT_TRUE(PtInRect(&list, CenterOf(WindowRect(floating))));
    EXPECT_EQ(ViewMenu(), "Ev Ev -E ");

    // Its buttons still speak to the frame: prompt, tooltip, command.
    const POINT refresh = CenterOf(tb::ButtonScreenRect(toolbar, 0));
    MoveMouseTo({refresh.x - 2, refresh.y - 2});
    MoveMouseTo(refresh);
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Refresh the windows list"; })) << Status();
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        tip = VisibleTooltip(m_app.process().Id());
        return tip && TipText(tip) == "Refresh the list";
    }));
    SaveScreenshot("floating");
    lv::SelectRows(m_app.List(), {m_app.FrameRow()});
    ClickAt(refresh);
    EXPECT_TRUE(WaitUntil([&] { return lv::SelectedRows(m_app.List()).empty(); }))
        << "Refresh refills the list";
    MoveMouseTo(QuietPoint());
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Ready"; })) << Status();

    // Resized narrower by its right border: several rows, items still in order.
    const RECT before = WindowRect(floating);
    const POINT border{before.right - 2, (before.top + before.bottom) / 2};
    DragMouse(border, {before.left + Width(before) * 2 / 5, border.y});
    EXPECT_TRUE(WaitUntil([&] { return ButtonTops(toolbar).size() >= 3; }))
        << ButtonTops(toolbar).size() << " rows";
    const RECT rows = WindowRect(floating);
    EXPECT_LT(Width(rows), Width(before));
    EXPECT_GT(Height(rows), Height(before));
    EXPECT_EQ(rows.left, before.left);
    EXPECT_EQ(rows.top, before.top);
    EXPECT_EQ(Commands(toolbar), kToolbarCommands);
    const auto buttons = tb::Buttons(toolbar);
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](auto& b) { return b.state & TBSTATE_WRAP; }));
    EXPECT_EQ(GetForegroundWindow(), m_app.Frame());
    SaveScreenshot("floating-rows");

    // The close box hides it; View > Toolbar brings it back floating where it was.
    ClickAt(CloseBoxOf(floating));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(floating) && !IsWindowVisible(toolbar); }));
    EXPECT_EQ(ViewMenu(), "E Ev -E ");
    ChooseViewToolbar();
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(floating) && IsWindowVisible(toolbar); }));
    EXPECT_TRUE(SameRect(WindowRect(floating), rows)) << Describe(WindowRect(floating));
    EXPECT_EQ(GetAncestor(toolbar, GA_ROOT), floating);

    // A double click on its caption docks it again at the top, as before.
    const POINT caption = CaptionOf(floating);
    ClickAt(caption);
    ClickAt(caption);
    EXPECT_TRUE(WaitUntil([&] { return !IsFloating(m_app.Frame(), toolbar); }));
    // The bar is docked before its tool window is hidden; from here the two
    // steps can be seen apart.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(floating); }));
    EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(toolbar), docked); }))
        << Describe(WindowRect(toolbar));
    EXPECT_EQ(ButtonTops(toolbar).size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(m_app.List()), list); }))
        << Describe(WindowRect(m_app.List()));
}

TEST_F(Frame, ToolbarDocksAtTheLeftInOneColumnAndAtTheTopAgainAfterARestart)
{
    HWND toolbar = Toolbar();
    ASSERT_NE(toolbar, nullptr);
    const RECT docked = WindowRect(toolbar);
    const RECT client = ClientScreenRect(m_app.Frame());

    // Dragged by the gripper to the left edge, halfway down. On the way an outline
    // shows where it would go: upright while it would dock at the left.
    const POINT from = GripperPoint(toolbar);
    const POINT to{client.left + 4, (client.top + client.bottom) / 2};
    MoveMouseTo(from);
    PressLeftButton(from, true);
    for (int i = 1; i <= 8; ++i) {
        MoveMouseTo({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
    }
    RECT outline{};
    EXPECT_TRUE(WaitUntil([&] {
        outline = DragOutline(m_app.process().Id());
        return Height(outline) > Width(outline) && PtInRect(&outline, to);
    })) << Describe(outline);
    SaveScreenshot("dragging", m_app.Frame());
    PressLeftButton(to, false);
    EXPECT_TRUE(WaitUntil([&] { return IsRectEmpty(&(outline = DragOutline(m_app.process().Id()))); }))
        << "the outline stays: " << Describe(outline);
    ASSERT_TRUE(WaitUntil([&] {
        const RECT r = WindowRect(toolbar);
        return Height(r) > Width(r);
    })) << Describe(WindowRect(toolbar));
    EXPECT_FALSE(IsFloating(m_app.Frame(), toolbar));
    const RECT bar = WindowRect(toolbar);
    EXPECT_EQ(bar.left, client.left);
    EXPECT_EQ(bar.top, client.top);
    EXPECT_EQ(ButtonLefts(toolbar).size(), 1u) << "one column";
    EXPECT_EQ(ButtonTops(toolbar).size(), kToolbarButtons);
    EXPECT_EQ(Commands(toolbar), kToolbarCommands);
    // The list right of it, from the top of the client area.
    const RECT list = WindowRect(m_app.List());
    EXPECT_GE(list.left, bar.right);
    EXPECT_EQ(list.top, client.top);
    EXPECT_EQ(ViewMenu(), "Ev Ev -E ");
    // The prompt still comes from a button there.
    const POINT refresh = CenterOf(tb::ButtonScreenRect(toolbar, 0));
    MoveMouseTo({refresh.x - 2, refresh.y - 2});
    MoveMouseTo(refresh);
    EXPECT_TRUE(WaitUntil([&] { return Status() == "Refresh the windows list"; })) << Status();
    SaveScreenshot("docked-left", m_app.Frame());
    // And the tip of the last button, now at the bottom of the column.
    const POINT about = CenterOf(tb::ButtonScreenRect(toolbar, tb::ButtonCount(toolbar) - 1));
    MoveMouseTo({about.x - 2, about.y - 2});
    MoveMouseTo(about);
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        tip = VisibleTooltip(m_app.process().Id());
        return tip && TipText(tip) == "About";
    })) << (tip ? TipText(tip) : "no tooltip");
    MoveMouseTo(QuietPoint());

    // Hidden and shown, it comes back at the left.
    ChooseViewToolbar();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(toolbar); }));
    ChooseViewToolbar();
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(toolbar) && SameRect(WindowRect(toolbar), bar); }))
        << Describe(WindowRect(toolbar));

    // Nothing of this is stored: the next start has it at the top.
    ASSERT_TRUE(m_app.Close().has_value());
    Holtscan again;
    ASSERT_TRUE(again.Launch());
    HWND fresh = FindToolbar(again);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(IsFloating(again.Frame(), fresh));
    EXPECT_EQ(ButtonTops(fresh).size(), 1u);
    const RECT top = WindowRect(fresh);
    const RECT freshClient = ClientScreenRect(again.Frame());
    EXPECT_EQ(top.top, freshClient.top);
    EXPECT_EQ(top.left, freshClient.left);
    EXPECT_EQ(Width(top), Width(docked));
    EXPECT_EQ(Height(top), Height(docked));
    EXPECT_TRUE(again.Close().has_value());
}

// --- A frame that cannot be created -------------------------------------------------------

TEST(FrameCreation, WithoutTheToolbarResourceReportsAndEnds)
{
    reg::CleanProfile profile;
    Process broken;
    ASSERT_TRUE(broken.Start(BinPath("Holtscan_notoolbar.exe"), {}));
    HWND box = WaitForTopLevel(broken.Id(), kDialogClass);
    ASSERT_NE(box, nullptr) << "no message box";
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != 0; }));
    std::vector<std::string> texts;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) == "Static" && !WindowTitle(child).empty()) {
            texts.push_back(WindowTitle(child));
        }
    }
    EXPECT_EQ(texts, std::vector<std::string>{"Failed to create empty document."});
    EXPECT_EQ(WindowTitle(box), "Holtscan");
    // No main window came up.
    for (HWND top : TopLevelWindowsOf(broken.Id())) {
        EXPECT_FALSE(ClassName(top) == kFrameClass && IsWindowVisible(top));
    }
    SaveScreenshot("message");
    ASSERT_TRUE(BringToFront(box));
    PressKey(VK_RETURN);
    EXPECT_TRUE(broken.WaitForExit().has_value());
}

}  // namespace
}  // namespace e2e
