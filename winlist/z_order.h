// The order of the desktop's top-level windows as a chain of "next window"
// answers, walked so that each window is met once. Platform-free: a handle
// is anything hashable, the next answer any callable.
#pragma once

#include <cstddef>
#include <unordered_set>

namespace holtscan {

// Twice as many steps as a desktop can have windows (the window system's
// handle table holds 65,536): a walk is cut off there whatever it is told.
inline constexpr std::size_t kMaxZOrderSteps = 2 * 65536;

// Calls visit(handle) once for each handle of the chain that starts at first
// and goes on with next(handle), until next gives the null handle (Handle{}).
template <class Handle, class Next, class Visit>
void WalkZOrder(Handle first, Next&& next, Visit&& visit)
{
    // The Z-order can change while the walk runs: a topmost window that
    // loses its topmost state comes round again lower down, and the windows
    // after it still have to be listed. A chain that only comes round (more
    // repeats than windows) is a ring and gives nothing new.
    std::unordered_set<Handle> seen;
    std::size_t repeats = 0;
    std::size_t steps = 0;
    for (Handle h = first; h != Handle{}; h = next(h)) {
        if (seen.insert(h).second)
            visit(h);
        else if (++repeats > seen.size())
            break;
        if (++steps == kMaxZOrderSteps)
            break;
    }
}

}  // namespace holtscan
