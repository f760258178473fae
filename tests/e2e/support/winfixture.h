// Driving the winfixture helper: windows with given titles and states, and its log.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/process.h"

namespace e2e {

// One line of the fixture's log.
struct FixtureEvent {
    long sequence{0};
    int window{0};  // number in creation order
    HWND hwnd{nullptr};
    std::string event;   // CREATED, WM_SIZE, WM_SHOWWINDOW, WM_CLOSE, WM_DESTROY, READY
    std::string detail;  // MINIMIZED, SHOW 0, REFUSED, the title for CREATED, ...
};

// Windows of every kind of title and state a list of windows has to get
// right (plain, padded, empty, blank, two alike, hidden, minimized,
// maximized), numbered so, followed by the caller's own from kTitleCases on.
enum TitleCase : int { kAlpha, kSpaced, kEmpty, kBlank, kDup1, kDup2, kHidden, kMini, kMaxi, kTitleCases };
std::vector<std::string> TitleCaseArgs(std::initializer_list<std::string> more);

class WinFixture {
public:
    WinFixture() = default;
    WinFixture(const WinFixture&) = delete;
    WinFixture& operator=(const WinFixture&) = delete;
    // Stops the program, or ends it if it will not stop.
    ~WinFixture();

    // Starts winfixture.exe with these window windowArgs ("title=Alpha;hidden", "bulk=50",
    // "churn") and waits until its windows are up. With logInput, its log
    // has every click and key its windows are given as well.
    bool Start(const std::vector<std::string>& windowArgs, bool logInput = false);

    // The window made for the n-th window (bulk windows count one each).
    HWND Window(int number) const;
    const std::vector<HWND>& Windows() const { return m_windows; }
    std::vector<FixtureEvent> Log() const;
    // The events of one kind, in log order.
    std::vector<FixtureEvent> Events(const std::string& event) const;
    // The clicks, keys and wheel turns its windows were given (logged with
    // logInput only), in log order.
    std::vector<FixtureEvent> Input() const;

    // Sets the stop event and waits for the program to end; its exit code if it did.
    std::optional<DWORD> Stop();
    Process& process() { return m_process; }

private:
    Process m_process;
    HANDLE m_stop{nullptr};
    std::string m_logPath;
    std::vector<HWND> m_windows;
};

}  // namespace e2e
