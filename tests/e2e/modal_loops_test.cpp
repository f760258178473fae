// The loops the program runs without a box of its own: menus held open, the
// toolbar's drag, the frame being sized, a print job inside its driver's
// file dialog, and the "no printer" boxes; each with every outside event.
#include <gtest/gtest.h>
#include <windows.h>

#include "framework/ids.h"
#include "modal_states.h"
#include "support/bars.h"
#include "support/input.h"
#include "support/menus.h"
#include "winlist/winlist_ids.h"

namespace e2e {
namespace {

using modal::Answer;
using modal::GuiInfo;
using modal::Program;
using modal::State;
using modal::WaitForBox;

HWND ToolbarOf(HWND frame)
{
    return FindChildByClass(frame, "ToolbarWindow32");
}

// The middle of the toolbar's gripper, in its client terms, as a mouse
// message carries it.
LPARAM GripperPoint(HWND toolbar)
{
    RECT r{};
    GetWindowRect(toolbar, &r);
    POINT grip{r.left + 5, (r.top + r.bottom) / 2};
    ScreenToClient(toolbar, &grip);
    return MAKELPARAM(grip.x, grip.y);
}

// A press on the docked toolbar's gripper, which starts the bar's drag loop.
HWND StartToolbarDrag(Program& run)
{
    HWND toolbar = ToolbarOf(run.frame);
    if (!toolbar)
        return nullptr;
    const LPARAM grip = GripperPoint(toolbar);
    PostInput(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, grip);
    return WaitUntil([&] { return GuiInfo(toolbar).hwndCapture == toolbar; }) ? toolbar : nullptr;
}

// Esc, which ends the drag where it started.
void EndToolbarDrag(Program& run)
{
    if (IsWindow(run.shown))
        PostInput(run.shown, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(run.shown) || GuiInfo(run.shown).hwndCapture == nullptr; }))
        << "the drag does not end";
}

// The toolbar floated by a double click on its gripper, then its tool
// window's right border pressed, which starts the resize loop.
HWND StartFloatingResize(Program& run)
{
    HWND toolbar = ToolbarOf(run.frame);
    if (!toolbar)
        return nullptr;
    const LPARAM grip = GripperPoint(toolbar);
    PostInput(toolbar, WM_LBUTTONDBLCLK, MK_LBUTTON, grip);
    HWND floating = nullptr;
    if (!WaitUntil([&] {
            return (floating = GetAncestor(toolbar, GA_ROOT)) != run.frame && IsWindowVisible(floating);
        }))
        return nullptr;
    RECT w{};
    GetWindowRect(floating, &w);
    PostInput(floating, WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(w.right - 1, (w.top + w.bottom) / 2));
    return WaitUntil([&] { return GuiInfo(floating).hwndCapture == floating; }) ? floating : nullptr;
}

// Esc until no menu of the program is open any more.
void CloseMenus(Program& run)
{
    for (int i = 0; i < 3 && IsWindow(run.frame) && FindVisibleOwnedBy(run.frame, "#32768"); ++i) {
        // Esc goes to the window in front: only with the frame there does it reach the menu.
        if (!BringToFront(run.frame))
            break;
        PressKey(VK_ESCAPE);
        WaitUntil([&] { return !IsWindow(run.frame) || !FindVisibleOwnedBy(run.frame, "#32768"); },
                  Duration(2000));
    }
    EXPECT_TRUE(!IsWindow(run.frame) || WaitForNoPopupMenu(run.frame)) << "a menu stays open";
    // Out of the menu bar's keyboard mode too.
    if (IsWindow(run.frame) && (GuiInfo(run.frame).flags & GUI_INMENUMODE) && BringToFront(run.frame))
        PressKey(VK_ESCAPE);
}

HWND OpenMenu(Program& run, WORD letter)
{
    return OpenMenuBarPopup(run.frame, letter) ? run.frame : nullptr;
}

class ModalLoops : public testing::Test {
protected:
    void TearDown() override
    {
        if (HasFailure())
            SaveScreenshot("at-failure");
    }
    TempFolder m_temp;
};

TEST_F(ModalLoops, EveryMenuDragAndSizingLoopSurvivesEveryOutsideEvent)
{
    const std::string opened = m_temp.File("opened.txt", "");
    const std::string older = m_temp.File("older.txt", "");
    const std::vector<std::string> both{opened, older};

    const State states[] = {
        {"the context menu",
         {opened},
         {older},
         true,
         [](Program& run) -> HWND {
             if (!BringToFront(run.frame))
                 return nullptr;
             PostMessageA(run.list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(run.list), MAKELPARAM(-1, -1));
             return WaitForPopupMenu(run.frame) ? run.frame : nullptr;
         },
         CloseMenus,
         0,
         both},
        {"a menu of the menu bar held open",
         {opened},
         {older},
         true,
         [](Program& run) { return OpenMenu(run, 'E'); },
         CloseMenus,
         0,
         both},
        {"the system menu held open",
         {opened},
         {older},
         true,
         [](Program& run) { return OpenMenu(run, VK_SPACE); },
         CloseMenus,
         0,
         both},
        {"the toolbar's drag", {opened}, {older}, true, StartToolbarDrag, EndToolbarDrag, 0, both},
        {"the floating toolbar being resized",
         {opened},
         {older},
         true,
         StartFloatingResize,
         EndToolbarDrag,
         0,
         both},
        {"the frame being sized",
         {opened},
         {older},
         true,
         [](Program& run) -> HWND {
             BringToFront(run.frame);
             PostMessageA(run.frame, WM_SYSCOMMAND, SC_SIZE, 0);
             return WaitUntil([&] { return (GuiInfo(run.frame).flags & GUI_INMOVESIZE) != 0; }) ? run.frame
                                                                                                : nullptr;
         },
         [](Program& run) {
             if (IsWindow(run.frame))
                 PostInput(run.frame, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
             EXPECT_TRUE(WaitUntil([&] {
                 return !IsWindow(run.frame) || !(GuiInfo(run.frame).flags & GUI_INMOVESIZE);
             })) << "the sizing does not end";
         },
         0,
         both},
    };
    for (const State& state : states)
        for (modal::Event event : modal::kLoopEvents)
            modal::RunCase(state, event);
}

// The drag is off once another window takes the mouse; what comes next is
// handled as ever, not swallowed by the drag's loop on its way out.
TEST_F(ModalLoops, TheMessageAfterADragLostTheMouseIsHandled)
{
    const struct {
        const char* name;
        void (*send)(HWND frame, HWND list);
    } cases[] = {
        {"a key press",
         [](HWND, HWND list) {
             PostInput(list, WM_KEYDOWN, VK_F5, 0x003F0001);
             PostInput(list, WM_KEYUP, VK_F5, static_cast<LPARAM>(0xC03F0001u));
         }},
        {"a posted command", [](HWND frame, HWND) { PostMessageA(frame, WM_COMMAND, ID_LIST_REFRESH, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg::CleanProfile profile;
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        Program run;
        run.frame = app.Frame();
        run.shown = StartToolbarDrag(run);
        ASSERT_NE(run.shown, nullptr) << "the drag did not start";
        // Every fill starts from an empty list: a refresh is seen as the selection going.
        lv::SelectRows(app.List(), {app.FrameRow()});
        ASSERT_EQ(lv::SelectedRows(app.List()).size(), 1u);
        // Another window taking the mouse sends this to the one that had it.
        SendMessageA(run.shown, WM_CANCELMODE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return GuiInfo(run.shown).hwndCapture == nullptr; }));
        c.send(app.Frame(), app.List());
        EXPECT_TRUE(WaitUntil([&] { return lv::SelectedRows(app.List()).empty(); })) << "it was eaten";
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    }
}

}  // namespace
}  // namespace e2e
