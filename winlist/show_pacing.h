// How a show command goes over its windows without hanging on a slow program.
// Platform-free: the windows are anything with the calls below.
#pragma once

#include <cstdint>
#include <vector>

namespace holtscan {

// How long one command waits, in all, on the windows of other threads.
constexpr std::uint32_t kShowWaitBoundMs = 300;

// Windows must offer:
//   std::uint32_t NowMs();                          // a clock in ms, wrapping
//   std::uint32_t ThreadOf(std::uintptr_t window);  // 0 for a window that is gone
//   bool IsOwnThread(std::uint32_t thread);
//   void ShowNow(std::uintptr_t window);            // one of our own windows
//   // Hands the show to the window's own thread and waits at most bound ms
//   // for that thread to have made it (0: hands it over and goes on).
//   void ShowWaitingAtMost(std::uintptr_t window, std::uint32_t bound);
//
// Every window of another thread gets its show through that thread's queue,
// never by a call that waits for it: one slow inside its show messages
// would hold us for as long as it takes, and a show handed over one time
// and made directly the next could overtake the earlier one. Each window
// is done before the walk moves on while the command's one deadline
// lasts, however many threads the windows have; after it the rest of the
// windows are handed over without waiting, still in row order.
template <class Windows>
void ShowInTurn(const std::vector<std::uintptr_t>& handles, Windows& windows)
{
    const std::uint32_t start = windows.NowMs();
    for (const std::uintptr_t handle : handles) {
        const std::uint32_t thread = windows.ThreadOf(handle);
        if (thread == 0)
            continue;  // gone since the fill
        if (windows.IsOwnThread(thread)) {
            windows.ShowNow(handle);
            continue;
        }
        const std::uint32_t spent = windows.NowMs() - start;
        windows.ShowWaitingAtMost(handle, spent < kShowWaitBoundMs ? kShowWaitBoundMs - spent : 0);
    }
}

}  // namespace holtscan
