// Bounded polling that keeps the test thread's own message queue moving.
#include "support/wait.h"

#include <windows.h>

namespace e2e {

namespace {

// A 300 ms bound thus gets about fifteen polls.
constexpr Duration kPollInterval{20};

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, Duration timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        // The condition is tried once more after the deadline, since it may have come true during
        // the last pause. Even a zero timeout therefore tries it twice before failing.
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        Pause(kPollInterval);
    }
}

bool NeverWithin(const std::function<bool()>& condition, Duration bound)
{
    return !WaitUntil(condition, bound);
}

void Pause(Duration duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    for (;;) {
        PumpMessages();
        // The cast drops fractions, so under 1 ms left counts as zero. Returning here also keeps a
        // negative rest from becoming a huge DWORD wait.
        const auto left = std::chrono::duration_cast<Duration>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return;
        }
        // A new message ends this wait early, so the loop pumps it and sleeps for the rest.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
}

}  // namespace e2e
