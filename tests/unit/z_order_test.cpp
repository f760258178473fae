// The walk over the chain of top-level windows: each window once, and an end
// however the chain behaves.
#include "winlist/z_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace holtscan {
namespace {

using Handle = std::uintptr_t;

// The "next window" answers in the order the walk asks for them: each answer
// is the next entry of the sequence, whatever the handle asked about; 0 ends.
struct Sequence {
    std::vector<Handle> handles;  // the first window, then each answer
    std::size_t asked = 0;
    Handle operator()(Handle current)
    {
        EXPECT_EQ(current, handles.at(asked)) << "asked about another window than the last answer";
        ++asked;
        return asked < handles.size() ? handles[asked] : 0;
    }
};

std::vector<Handle> Walk(Handle first, const std::function<Handle(Handle)>& next)
{
    std::vector<Handle> visited;
    WalkZOrder(first, next, [&](Handle h) { visited.push_back(h); });
    return visited;
}

TEST(ZOrderWalk, EachWindowOnceAndTheRestOfTheChainAfterARepeat)
{
    const struct {
        const char* name;
        std::vector<Handle> chain;
        std::vector<Handle> visited;
    } cases[] = {
        {"no window at all", {}, {}},
        {"a plain chain", {1, 2, 3}, {1, 2, 3}},
        // A topmost window that lost its topmost state while the walk was
        // below it comes round again lower down.
        {"the top window met again further down", {1, 2, 3, 1, 4, 5}, {1, 2, 3, 4, 5}},
        {"the window just met, met again", {1, 2, 2, 3}, {1, 2, 3}},
        {"several repeats between new windows", {1, 2, 3, 2, 4, 1, 3, 5}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sequence next{c.chain};
        std::vector<Handle> visited;
        WalkZOrder(c.chain.empty() ? Handle{0} : c.chain.front(), next,
                   [&](Handle h) { visited.push_back(h); });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(next.asked, c.chain.size()) << "the walk left the chain before its end";
    }
}

// A chain that comes round for ever ends the walk soon after it has come
// round, with every window in it listed once.
TEST(ZOrderWalk, ACycleEnds)
{
    const struct {
        const char* name;
        std::vector<Handle> ring;  // ring[i] is followed by ring[i + 1], the last by ring[loopTo]
        std::size_t loopTo;
    } cases[] = {
        {"back to the first", {1, 2, 3}, 0},
        {"into a ring further down", {1, 2, 3, 4, 5}, 2},
        {"one window its own next", {7}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t asked = 0;
        const auto next = [&](Handle h) {
            ++asked;
            for (std::size_t i = 0; i + 1 < c.ring.size(); ++i) {
                if (c.ring[i] == h)
                    return c.ring[i + 1];
            }
            return c.ring[c.loopTo];
        };
        EXPECT_EQ(Walk(c.ring.front(), next), c.ring);
        EXPECT_LE(asked, 4 * c.ring.size()) << "the walk went round far more than once";
    }
}

// A chain that never repeats and never ends (no real desktop has so many
// windows) is cut off after a bounded number of steps.
TEST(ZOrderWalk, AnEndlessChainOfNewWindowsEnds)
{
    std::size_t asked = 0;
    const auto next = [&](Handle h) {
        ++asked;
        return asked < 4 * kMaxZOrderSteps ? h + 1 : Handle{0};
    };
    const auto visited = Walk(1, next);
    EXPECT_EQ(visited.size(), kMaxZOrderSteps);
    EXPECT_LE(asked, kMaxZOrderSteps);
}

}  // namespace
}  // namespace holtscan
