// The table of the program's modal states and the outside events driven
// into each: how a state is brought up and left as a person would, what
// each event sends, and what every case must come to.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_helpers.h"
#include "framework/ids.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/listview.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "winlist/winlist_ids.h"

namespace e2e::modal {

// What comes from outside while the state is up, as another program or the
// system sends it.
enum class Event {
    Close,       // WM_CLOSE posted: a second Holtscan, "End task", the Restart Manager
    CloseSent,   // WM_CLOSE sent, which a menu's own loop hands on at once
    SessionEnd,  // WM_QUERYENDSESSION and WM_ENDSESSION sent, then a close posted
    Refresh,     // F5 posted to the list
    Command,     // a window command posted to the frame
    Open,        // the document opened again from the recent-file list, as another program asks
};

inline const char* EventName(Event e)
{
    switch (e) {
    case Event::Close: return "a close request";
    case Event::CloseSent: return "a close request sent";
    case Event::SessionEnd: return "the session's end, then a close";
    case Event::Refresh: return "F5 from outside";
    case Event::Command: return "a window command from outside";
    case Event::Open: return "an open from outside";
    }
    return "?";
}

inline constexpr Event kEvents[] = {Event::Close, Event::SessionEnd, Event::Refresh, Event::Command,
                                    Event::Open};
// The loops without a box of their own take a sent close as well.
inline constexpr Event kLoopEvents[] = {Event::Close,   Event::CloseSent, Event::SessionEnd,
                                        Event::Refresh, Event::Command,   Event::Open};

// The width a case sets in column 0 before the event; a close stores it.
inline constexpr int kWidth = 333;

// One run of the program on its way into and out of a state.
struct Program {
    Process process;
    HWND frame{nullptr};  // the main frame once it exists, shown or hidden
    HWND list{nullptr};
    HWND shown{nullptr};  // what shows the state: a box, a dialog, the menu's owner
};

struct State {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> recentBefore;
    bool framed;  // the main window is up and filled before the state
    // Brings the state up; the window that shows it, or null.
    std::function<HWND(Program&)> enter;
    // Leaves it as a person would; the state may have gone already.
    std::function<void(Program&)> leave;
    DWORD exitCode{0};
    std::vector<std::string> recentAfter;  // the stored recent-file list
    bool layout{true};                     // the width set before is stored
    bool profileRemoved{false};            // unregistering: nothing of the profile is left
    // Made before the start and undone after the case.
    std::function<std::shared_ptr<void>()> prepare{};
    // The list as the session's end stored it, where the state changes it
    // later: after the session's end nothing more is stored.
    std::optional<std::vector<std::string>> recentAtSessionEnd{};
    // The exit code where a close in the state calls off what it was for.
    std::optional<DWORD> exitCodeWhenClosed{};
};

// The program's frame, shown or hidden, or null.
inline HWND FrameOf(DWORD pid)
{
    for (HWND hwnd : TopLevelWindowsOf(pid))
        if (ClassName(hwnd) == kFrameClass)
            return hwnd;
    return nullptr;
}

// A shown dialog of the process other than `except` whose words name `text`.
inline HWND FindBox(DWORD pid, HWND except = nullptr, const std::string& text = "")
{
    for (HWND hwnd : TopLevelWindowsOf(pid))
        if (hwnd != except && IsWindowVisible(hwnd) && ClassName(hwnd) == kDialogClass &&
            DialogText(hwnd).find(text) != std::string::npos)
            return hwnd;
    return nullptr;
}

inline HWND WaitForBox(DWORD pid, HWND except = nullptr, const std::string& text = "")
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindBox(pid, except, text)) != nullptr; });
    return found;
}

// Presses a dialog's button by message, as its click would; waits until the
// dialog has gone. Nothing to do when it went before.
inline void Answer(HWND dialog, int button)
{
    if (!IsWindow(dialog))
        return;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
        << "the dialog does not go away";
}

inline GUITHREADINFO GuiInfo(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info;
}

inline void Fire(Event e, Program& run)
{
    const HWND target = run.frame && IsWindow(run.frame) ? run.frame : run.shown;
    const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutA(target, message, wParam, lParam, SMTO_NORMAL,
                                        static_cast<UINT>(kDefaultTimeout.count()), &answer) ||
                    !IsWindow(target))
            << "the program does not answer";
    };
    switch (e) {
    case Event::Close: PostMessageA(target, WM_CLOSE, 0, 0); break;
    case Event::CloseSent: send(WM_CLOSE, 0, 0); break;
    case Event::SessionEnd:
        send(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        send(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        PostMessageA(target, WM_CLOSE, 0, 0);
        break;
    case Event::Refresh: {
        const HWND to = run.list && IsWindow(run.list) ? run.list : target;
        PostInput(to, WM_KEYDOWN, VK_F5, 0x003F0001);
        PostInput(to, WM_KEYUP, VK_F5, static_cast<LPARAM>(0xC03F0001u));
        break;
    }
    case Event::Command: PostMessageA(target, WM_COMMAND, ID_WND_RESTORE, 0); break;
    // The first entry is the document itself: the list stays as it was.
    case Event::Open: PostMessageA(target, WM_COMMAND, ID_FILE_MRU_FILE1, 0); break;
    }
}

// Whether the program's thread has handled what was posted to it before: a
// selection mark posted to the list after it comes back. The list takes
// only a row's index; its old mark is put back.
inline bool HandledPosted(HWND list)
{
    const auto mark = [&] { return SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0); };
    const LRESULT old = mark();
    const LPARAM kMark = old == 0 ? 1 : 0;
    PostMessageA(list, LVM_SETSELECTIONMARK, 0, kMark);
    const bool handled = WaitUntil([&] { return !IsWindow(list) || mark() == kMark; }) && IsWindow(list);
    EXPECT_TRUE(handled) << "the program did not handle what was posted to it";
    if (handled)
        SendMessageA(list, LVM_SETSELECTIONMARK, 0, old);
    return handled;
}

// Starts the program in the state, fires the event, leaves the state and
// follows the program to its end; every expectation of the case is checked.
inline void RunCase(const State& state, Event event)
{
    SCOPED_TRACE(std::string(state.name) + ", " + EventName(event));
    // Only a program with its document open opens it again.
    if (event == Event::Open && !state.framed)
        return;
    reg::CleanProfile profile;
    reg::WriteRecentFiles(state.recentBefore);
    const std::shared_ptr<void> prepared = state.prepare ? state.prepare() : nullptr;

    Program run;
    ASSERT_TRUE(run.process.Start(BinPath("Holtscan.exe"), state.args));
    const DWORD pid = run.process.Id();
    const auto filledFrame = [&] {
        run.frame = FrameOf(pid);
        run.list = run.frame ? GetDlgItem(run.frame, kListId) : nullptr;
        return run.frame && IsWindowVisible(run.frame) && run.list && lv::RowCount(run.list) > 0;
    };
    if (state.framed) {
        ASSERT_TRUE(WaitUntil(filledFrame)) << "no main window with a filled list";
        lv::SetColumnWidth(run.list, 0, kWidth);
        lv::SelectRows(run.list, {lv::RowOfWindow(run.list, run.frame)});
    }
    run.shown = state.enter(run);
    ASSERT_NE(run.shown, nullptr) << "the state did not come up";
    if (!state.framed) {
        run.frame = FrameOf(pid);
        run.list = run.frame ? GetDlgItem(run.frame, kListId) : nullptr;
        if (state.layout)
            lv::SetColumnWidth(run.list, 0, kWidth);
    }

    const bool closing = event == Event::Close || event == Event::CloseSent || event == Event::SessionEnd;
    const HWND activeBefore = GuiInfo(run.shown).hwndActive;
    Fire(event, run);
    // Only a filled list takes a mark.
    if (!closing && state.framed && activeBefore && HandledPosted(run.list)) {
        EXPECT_EQ(GuiInfo(run.shown).hwndActive, activeBefore)
            << "the event took the activation from the state's window to \""
            << WindowTitle(GuiInfo(run.shown).hwndActive) << "\"";
    }
    // Whatever the event did, the loop under it is still running or has
    // ended: the program must not have stopped on a deleted object.
    // A program on its way out after a close request would hand a key meant
    // for its state's window to whatever window comes to the front next.
    if (closing)
        WaitUntil([&] { return !run.process.IsRunning(); }, Duration(1000));
    if (run.process.IsRunning())
        state.leave(run);
    if (!closing && run.process.IsRunning()) {
        // A program with its main window carries on, and is closed as ever.
        const bool carriesOn =
            WaitUntil([&] { return !run.process.IsRunning() || filledFrame(); }) && run.process.IsRunning();
        if (state.framed) {
            EXPECT_TRUE(carriesOn) << "the main window did not carry on after the state";
        }
        if (carriesOn)
            PostMessageA(run.frame, WM_CLOSE, 0, 0);
    }
    const std::optional<DWORD> code = run.process.WaitForExit();
    if (!code) {
        SaveScreenshot("modal-state-stuck");
        run.process.Kill();
    }
    const DWORD expectedCode =
        closing && state.exitCodeWhenClosed ? *state.exitCodeWhenClosed : state.exitCode;
    EXPECT_EQ(code, std::optional<DWORD>(expectedCode)) << "the program did not end with its code";
    if (state.layout) {
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::WidthName(0)), std::optional<DWORD>(kWidth))
            << "the column width was not stored";
    }
    const bool storedEarly = event == Event::SessionEnd && state.recentAtSessionEnd;
    EXPECT_EQ(reg::RecentFiles(), storedEarly ? *state.recentAtSessionEnd : state.recentAfter)
        << "the recent-file list";
    if (state.profileRemoved) {
        EXPECT_FALSE(reg::KeyExists(reg::kProfileKey)) << "the profile stayed";
    }
}

}  // namespace e2e::modal
