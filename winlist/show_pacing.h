// How a show command goes over its windows without hanging on a slow program.
// Platform-free: the windows are anything with the calls below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace holtscan {

// How long one command waits, in all, on the windows of one other thread.
constexpr std::uint32_t kThreadWaitBoundMs = 300;

// Windows must offer:
//   std::uint32_t ThreadOf(std::uintptr_t window);  // 0 for a window that is gone
//   bool IsOwnThread(std::uint32_t thread);
//   void ShowNow(std::uintptr_t window);            // one of our own windows
//   // Hands the show to the window's own thread and waits at most bound ms
//   // for that thread to have made it; the ms it waited.
//   std::uint32_t ShowWaitingAtMost(std::uintptr_t window, std::uint32_t bound);
//
// Every window of another thread gets its show through that thread's queue,
// never by a call that waits for it: one slow inside its show messages
// would hold us for as long as it takes, and a show handed over one time
// and made directly the next could overtake the earlier one. A thread that
// answers promptly has each of its windows done before the walk moves on;
// one that takes longer than the bound over the whole command has the rest
// of its windows handed over without waiting.
template <class Windows>
void ShowInTurn(const std::vector<std::uintptr_t>& handles, Windows& windows)
{
    struct Waited {
        std::uint32_t thread;
        std::uint32_t ms;
    };
    std::vector<Waited> waited;
    for (const std::uintptr_t handle : handles) {
        const std::uint32_t thread = windows.ThreadOf(handle);
        if (thread == 0)
            continue;  // gone since the fill
        if (windows.IsOwnThread(thread)) {
            windows.ShowNow(handle);
            continue;
        }
        std::size_t i = 0;
        while (i < waited.size() && waited[i].thread != thread)
            ++i;
        if (i == waited.size())
            waited.push_back({thread, 0});
        const std::uint32_t left = waited[i].ms < kThreadWaitBoundMs ? kThreadWaitBoundMs - waited[i].ms : 0;
        waited[i].ms += windows.ShowWaitingAtMost(handle, left);
    }
}

}  // namespace holtscan
