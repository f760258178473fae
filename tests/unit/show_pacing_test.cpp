// How long a show command waits on other threads' windows, and which it shows at once.
#include "winlist/show_pacing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace holtscan {
namespace {

constexpr std::uint32_t kOwnThread = 1;
constexpr std::uint32_t kNever = 0xFFFFFFFF;

// Windows by handle, each on a thread that makes a handed-over show after
// so many ms (kNever: never); our own take so many ms to show. Time passes
// only while the walk waits or shows one of ours.
class FakeWindows {
public:
    struct Window {
        std::uint32_t thread;  // 0: gone
        std::uint32_t takes;
    };
    std::map<std::uintptr_t, Window> windows;
    std::vector<std::string> log;
    std::uint32_t clock = 0;

    std::uint32_t NowMs() const { return clock; }
    std::uint32_t ThreadOf(std::uintptr_t window) { return windows.at(window).thread; }
    bool IsOwnThread(std::uint32_t thread) { return thread == kOwnThread; }
    void ShowNow(std::uintptr_t window)
    {
        log.push_back("now " + std::to_string(window));
        clock += windows.at(window).takes;
    }
    void ShowWaitingAtMost(std::uintptr_t window, std::uint32_t bound)
    {
        const std::uint32_t takes = windows.at(window).takes;
        const std::uint32_t waited = takes < bound ? takes : bound;
        log.push_back("queued " + std::to_string(window) + (waited < takes ? "" : " done"));
        clock += waited;
    }
};

TEST(ShowPacing, ACommandWaitsAtMostTheBoundInAllAndHandsEveryWindowOverInRowOrder)
{
    struct Case {
        const char* name;
        std::vector<FakeWindows::Window> windows;  // in row order, handles 1, 2, ...
        std::uint32_t spent;                       // in all
        int done;                                  // other threads' windows done before the walk moved on
    };
    const std::vector<FakeWindows::Window> twentyStuck = [] {
        std::vector<FakeWindows::Window> windows;
        for (std::uint32_t thread = 10; thread < 30; ++thread)
            windows.push_back({thread, kNever});
        return windows;
    }();
    const std::vector<FakeWindows::Window> twentySlow = [] {
        std::vector<FakeWindows::Window> windows;
        for (std::uint32_t thread = 10; thread < 30; ++thread)
            windows.push_back({thread, 100});
        return windows;
    }();
    const Case cases[] = {
        {"prompt windows of three threads", {{7, 5}, {8, 5}, {7, 5}, {9, 5}}, 20, 4},
        // A thread stuck in the first window's show messages.
        {"a hundred windows of a stuck thread", std::vector<FakeWindows::Window>(100, {7, kNever}),
         kShowWaitBoundMs, 0},
        // A program that looks at its messages every 250 ms.
        {"fifty windows of a slow thread", std::vector<FakeWindows::Window>(50, {7, 250}), kShowWaitBoundMs,
         1},
        {"twenty stuck threads", twentyStuck, kShowWaitBoundMs, 0},
        {"twenty threads that each take 100 ms", twentySlow, kShowWaitBoundMs, 3},
        // Past the deadline a prompt window is not waited for either.
        {"prompt threads behind a stuck one", {{7, kNever}, {8, 5}, {9, 5}}, kShowWaitBoundMs, 0},
        {"prompt threads ahead of a stuck one", {{8, 5}, {9, 5}, {7, kNever}}, kShowWaitBoundMs, 2},
        {"our own windows at once, gone ones passed over",
         {{7, 5}, {kOwnThread, 0}, {0, 0}, {8, kNever}, {kOwnThread, 0}},
         kShowWaitBoundMs,
         1},
        {"the time our own windows take counts", {{kOwnThread, 200}, {7, 150}, {8, 5}}, kShowWaitBoundMs, 0},
    };
    // Also with a clock that wraps during the walk.
    for (const std::uint32_t start : {0u, 0xFFFFFF80u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (start ? ", clock wrapping" : ""));
            FakeWindows fake;
            fake.clock = start;
            std::vector<std::uintptr_t> handles;
            std::vector<std::string> expected;  // the walk's calls, without whether each was done
            for (std::size_t i = 0; i < c.windows.size(); ++i) {
                const std::uintptr_t handle = i + 1;
                fake.windows[handle] = c.windows[i];
                handles.push_back(handle);
                if (c.windows[i].thread != 0)
                    expected.push_back((c.windows[i].thread == kOwnThread ? "now " : "queued ") +
                                       std::to_string(handle));
            }
            ShowInTurn(handles, fake);
            EXPECT_EQ(fake.clock - start, c.spent);
            std::vector<std::string> calls;
            int done = 0;
            for (std::string call : fake.log) {
                if (call.ends_with(" done")) {
                    call.resize(call.size() - 5);
                    ++done;
                }
                calls.push_back(call);
            }
            EXPECT_EQ(calls, expected);
            EXPECT_EQ(done, c.done);
        }
    }
}

}  // namespace
}  // namespace holtscan
