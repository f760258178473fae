// The program's own walk over the top-level windows with nothing kept, the
// baseline of every fill figure, and the wait for a settled desktop.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "bench/bench_util.h"
#include "winlist/window_walk.h"

namespace bench {

// The fill's own walk, with nothing kept: the platform queries alone.
inline int RawWalk()
{
    int rows = 0;
    holtscan::VisitTitledWindows([&rows](holtscan::TitledWindow&&) { ++rows; });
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
