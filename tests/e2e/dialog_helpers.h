// Helpers of the start-up and printing tests: the program's dialogs and
// message boxes found by process, their words and answering them; the
// folder of scratch files comes with them.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/process.h"
#include "support/retries.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace e2e {

inline constexpr char kDialogClass[] = "#32770";

// A shown dialog of the process with that caption ("" for any).
inline HWND FindDialog(DWORD pid, const std::string& caption = "")
{
    for (HWND hwnd : TopLevelWindowsOf(pid)) {
        if (IsWindowVisible(hwnd) && ClassName(hwnd) == kDialogClass &&
            (caption.empty() || WindowTitle(hwnd) == caption)) {
            return hwnd;
        }
    }
    return nullptr;
}

inline HWND WaitForDialog(DWORD pid, const std::string& caption = "")
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindDialog(pid, caption)) != nullptr; });
    return found;
}

// How many dialogs of the process are shown.
inline int CountDialogs(DWORD pid)
{
    int n = 0;
    for (HWND hwnd : TopLevelWindowsOf(pid)) {
        n += IsWindowVisible(hwnd) && ClassName(hwnd) == kDialogClass ? 1 : 0;
    }
    return n;
}

// Every static text of a dialog, one per line: a message box's words.
inline std::string DialogText(HWND dialog)
{
    std::string text;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) == "Static") {
            text += WindowTitle(child) + "\n";
        }
    }
    return text;
}

// Answers a dialog with Enter, as a person would; true once it has gone.
// A program that activates its main window meanwhile (an open request from
// outside does) takes the key instead: the box is brought back and Enter is
// pressed again, as a person would, and each retry is counted.
inline bool DismissWithEnter(HWND dialog)
{
    constexpr int kAttempts = 3;
    constexpr Duration kGoneBound{2000};
    const auto gone = [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (gone()) {
            return true;
        }
        if (attempt > 0) {
            CountRetry("Enter pressed again, the box stayed");
        }
        if (!BringToFront(dialog)) {
            return gone();
        }
        PressKey(VK_RETURN);
        if (WaitUntil(gone, GetForegroundWindow() == dialog ? kDefaultTimeout : kGoneBound)) {
            return true;
        }
    }
    return gone();
}

inline bool AnyVisibleFrame(DWORD pid)
{
    for (HWND hwnd : TopLevelWindowsOf(pid)) {
        if (ClassName(hwnd) == kFrameClass && IsWindowVisible(hwnd)) {
            return true;
        }
    }
    return false;
}

// The first window of that class at or below `from`, depth first, whose
// text contains `text`.
inline HWND FindDescendant(HWND from, const std::string& className, const std::string& text = "")
{
    if (!from) {
        return nullptr;
    }
    if (ClassName(from) == className && WindowTitle(from).find(text) != std::string::npos) {
        return from;
    }
    for (HWND child = GetWindow(from, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HWND found = FindDescendant(child, className, text)) {
            return found;
        }
    }
    return nullptr;
}

// A run of a command-line form that does its work without the main window.
struct WindowlessRun {
    bool frameShown{false};             // the main window was seen at some moment
    std::vector<std::string> messages;  // the words of each box it showed
    std::optional<DWORD> exitCode;      // none if it did not end by itself
};

// Starts the program and follows it to its end, answering each message box
// with Enter after onBox has looked at it.
inline WindowlessRun RunToEnd(const std::vector<std::string>& args,
                              const std::function<void(HWND)>& onBox = nullptr)
{
    WindowlessRun run;
    Process p;
    if (!p.Start(BinPath("Holtscan.exe"), args)) {
        return run;
    }
    for (int boxes = 0; boxes < 4; ++boxes) {
        HWND box = nullptr;
        WaitUntil([&] {
            run.frameShown = run.frameShown || AnyVisibleFrame(p.Id());
            box = FindDialog(p.Id());
            return box || !p.IsRunning();
        });
        if (!box) {
            break;
        }
        run.messages.push_back(DialogText(box));
        if (onBox) {
            onBox(box);
        }
        if (!DismissWithEnter(box)) {
            ADD_FAILURE() << "a message box does not go away";
            break;
        }
    }
    run.exitCode = p.WaitForExit();
    return run;
}

}  // namespace e2e
