// The walk over the desktop's top-level windows that the fill is made of:
// every window with a non-blank title, in Z-order from the top, with the
// state the list shows, gathered as plain values before the list is
// touched. The benchmark's baseline walks with it too, so the two make the
// very same queries.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "winlist/row_rule.h"
#include "winlist/z_order.h"

namespace holtscan {

struct TitledWindow {
    HWND hwnd = nullptr;
    std::string title;  // trimmed, never empty
    bool active = false;
    bool minimized = false;
    bool maximized = false;
};

// What all the waits on windows of our own process's other threads may
// take in one walk.
inline constexpr std::chrono::milliseconds kOwnThreadsWait{300};

// Reads the titles of one walk. Another process's window, and one of our
// own thread, are asked with GetWindowTextLengthA and GetWindowTextA: the
// former the system answers from the text it holds, sending nothing, and
// the latter are our own procedures, called directly. A window of another
// thread of ours would be sent WM_GETTEXT, and while we waited our thread
// would take whatever else is sent to it, a close among them; such a
// window is asked with a bounded send that takes nothing meanwhile, and
// one that does not answer in time is read from the system's text.
class TitleReader {
public:
    TitleReader();

    // The window's whole title, untrimmed; empty when it has none.
    std::string Read(HWND hwnd);

private:
    bool OfOurOtherThreads(HWND hwnd) const;
    std::string AskOtherThread(HWND hwnd);
    // What is left of the walk's wait, in whole milliseconds.
    UINT WaitLeft() const;

    // The top-level windows of our process's other threads when the walk
    // began, sorted. One made meanwhile is read the plain way; a new window
    // goes to the top of the Z-order, where the walk has been already.
    std::vector<HWND> m_otherThreadsWindows;
    std::chrono::steady_clock::duration m_waited{};
};

// Calls visit(TitledWindow&&) for each titled window. The foreground
// window is asked for once a row, as the row is made.
template <class Visit>
void VisitTitledWindows(Visit&& visit)
{
    TitleReader titles;
    WalkZOrder(
        ::FindWindowA(nullptr, nullptr), [](HWND hwnd) { return ::GetWindow(hwnd, GW_HWNDNEXT); },
        [&](HWND hwnd) {
            std::string title = titles.Read(hwnd);
            const auto cell = TitleCell(title);
            if (!cell)
                return;
            TitledWindow window;
            window.hwnd = hwnd;
            window.title.assign(*cell);
            window.active = ::GetForegroundWindow() == hwnd;
            window.minimized = ::IsIconic(hwnd) != 0;
            window.maximized = ::IsZoomed(hwnd) != 0;
            visit(std::move(window));
        });
}

// Every titled window, in Z-order from the top.
std::vector<TitledWindow> WalkTitledWindows();

}  // namespace holtscan
