// How long a show command waits on the windows of each thread, and which it shows at once.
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
// so many ms (kNever: never); time passes only while the walk waits.
class FakeWindows {
public:
    struct Window {
        std::uint32_t thread;  // 0: gone
        std::uint32_t takes;   // ms until its thread has made the show
    };
    std::map<std::uintptr_t, Window> windows;
    std::vector<std::string> log;
    std::uint32_t clock = 0;

    std::uint32_t ThreadOf(std::uintptr_t window) { return windows.at(window).thread; }
    bool IsOwnThread(std::uint32_t thread) { return thread == kOwnThread; }
    void ShowNow(std::uintptr_t window) { log.push_back("now " + std::to_string(window)); }
    std::uint32_t ShowWaitingAtMost(std::uintptr_t window, std::uint32_t bound)
    {
        const std::uint32_t takes = windows.at(window).takes;
        const std::uint32_t waited = takes < bound ? takes : bound;
        log.push_back("queued " + std::to_string(window) + (waited < takes ? "" : " done"));
        clock += waited;
        return waited;
    }
};

TEST(ShowPacing, EachOtherThreadCostsAtMostTheBoundPerCommand)
{
    struct Case {
        const char* name;
        std::vector<FakeWindows::Window> windows;  // in row order, handles 1, 2, ...
        std::uint32_t waited;                      // in all
        int done;                                  // windows done before the walk moved on
    };
    const Case cases[] = {
        {"prompt windows of three threads", {{7, 5}, {8, 5}, {7, 5}, {9, 5}}, 20, 4},
        // A thread stuck in the first window's show messages.
        {"a hundred windows of a stuck thread", std::vector<FakeWindows::Window>(100, {7, kNever}),
         kThreadWaitBoundMs, 0},
        // A program that looks at its messages every 250 ms.
        {"fifty windows of a slow thread", std::vector<FakeWindows::Window>(50, {7, 250}), kThreadWaitBoundMs,
         1},
        {"two stuck threads between prompt ones",
         {{7, kNever}, {8, 5}, {9, kNever}, {7, kNever}, {8, 5}, {9, kNever}},
         2 * kThreadWaitBoundMs + 10,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindows fake;
        std::vector<std::uintptr_t> handles;
        for (std::size_t i = 0; i < c.windows.size(); ++i) {
            fake.windows[i + 1] = c.windows[i];
            handles.push_back(i + 1);
        }
        ShowInTurn(handles, fake);
        EXPECT_EQ(fake.clock, c.waited);
        // Every window handed to its thread, in row order, none shown directly.
        ASSERT_EQ(fake.log.size(), handles.size());
        int done = 0;
        for (std::size_t i = 0; i < handles.size(); ++i) {
            const std::string queued = "queued " + std::to_string(handles[i]);
            EXPECT_EQ(fake.log[i].substr(0, queued.size()), queued);
            done += fake.log[i] == queued + " done" ? 1 : 0;
        }
        EXPECT_EQ(done, c.done);
    }
}

TEST(ShowPacing, OwnWindowsAreShownAtOnceAndGoneOnesPassedOver)
{
    FakeWindows fake;
    fake.windows = {{1, {7, 5}}, {2, {kOwnThread, 0}}, {3, {0, 0}}, {4, {8, kNever}}, {5, {kOwnThread, 0}}};
    ShowInTurn({1, 2, 3, 4, 5}, fake);
    const std::vector<std::string> expected{"queued 1 done", "now 2", "queued 4", "now 5"};
    EXPECT_EQ(fake.log, expected);
}

}  // namespace
}  // namespace holtscan
