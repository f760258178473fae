// The program's own walk over the top-level windows with nothing kept, the
// baseline of every fill figure, and the wait for a settled desktop.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "winlist/row_rule.h"
#include "winlist/z_order.h"

namespace bench {

// The queries the fill must make, and nothing else: the Z-order walk, each
// window's title by the A calls and, for each titled one, the foreground
// window and its states. What the fill does beyond them (telling the
// windows of its own process's other threads, keeping the rows, the list)
// is what its figures measure against this.
inline int RawWalk()
{
    int rows = 0;
    std::string title;
    holtscan::WalkZOrder(
        ::FindWindowA(nullptr, nullptr), [](HWND hwnd) { return ::GetWindow(hwnd, GW_HWNDNEXT); },
        [&](HWND hwnd) {
            const int length = ::GetWindowTextLengthA(hwnd);
            title.assign(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
            title.resize(static_cast<size_t>(
                std::max(0, ::GetWindowTextA(hwnd, title.data(), static_cast<int>(title.size())))));
            if (!holtscan::TitleCell(title))
                return;
            volatile bool states = ::GetForegroundWindow() == hwnd;
            states = ::IsIconic(hwnd) != 0;
            states = ::IsZoomed(hwnd) != 0;
            (void)states;
            ++rows;
        });
    return rows;
}

inline double TimeRaw(int* rows)
{
    const double t0 = NowMs();
    *rows = RawWalk();
    return NowMs() - t0;
}

// Waits until every window of the fixture is listed and the desktop is
// quiet: three walks running that take within a tenth of each other. A
// walk timed while the fixture's process or the window system still works
// through its windows measures them, not the walk.
inline bool Settle(int atLeast)
{
    for (int i = 0; i < 300 && CountTopLevelWindows() < atLeast; ++i)
        ::Sleep(20);
    std::vector<double> last;
    for (int i = 0; i < 40; ++i) {
        int rows = 0;
        last.push_back(TimeRaw(&rows));
        if (last.size() > 3)
            last.erase(last.begin());
        if (last.size() == 3) {
            const auto [low, high] = std::minmax_element(last.begin(), last.end());
            if (*high <= *low * 1.1)
                return true;
        }
        ::Sleep(50);
    }
    return false;
}

}  // namespace bench
