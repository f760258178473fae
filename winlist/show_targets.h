// How a show command reaches the windows of other threads: the show handed
// to each window's own queue, and a bounded wait for it to be made.
#pragma once

#include <windows.h>

#include <cstdint>

namespace holtscan {

// The windows of the show commands, as the pacing walk (show_pacing.h) drives them.
struct ShowTargets {
    int showCmd;

    static std::uint32_t NowMs();
    static std::uint32_t ThreadOf(std::uintptr_t window);
    static bool IsOwnThread(std::uint32_t thread);
    void ShowNow(std::uintptr_t window) const;
    void ShowWaitingAtMost(std::uintptr_t window, std::uint32_t bound) const;
};

}  // namespace holtscan
