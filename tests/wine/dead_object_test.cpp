// The checked framework keeps what a deleted object leaves: the block is
// poisoned and never handed out again, and every virtual call on it, a
// second delete among them, stops the program naming the object.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <set>

#include "framework/app.h"
#include "framework/doc.h"
#include "framework/wnd.h"

namespace {

CWinApp g_app("HoltscanDeadObjectTest");

// Something of every kind the framework deletes.
class Probe : public CWnd {
public:
    std::uint32_t m_words[6] = {1, 2, 3, 4, 5, 6};
};

TEST(DeadObject, ItsBlockIsPoisonedAndNotGivenOutAgain)
{
    auto* probe = new Probe;
    // Read through its address: the block is the checked build's to keep.
    const auto address = reinterpret_cast<std::uintptr_t>(probe);
    const auto* words = reinterpret_cast<const std::uint32_t*>(address);
    const std::size_t count = sizeof(Probe) / sizeof *words;
    delete probe;
    // Past the vtable pointer, nothing of the object is left.
    for (std::size_t i = 1; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(words[i], kDeadObjectFill);
    }
    std::set<const void*> seen;
    for (int i = 0; i < 50; ++i) {
        auto* next = new Probe;
        EXPECT_NE(reinterpret_cast<std::uintptr_t>(next), address);
        seen.insert(next);
        delete next;
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(DeadObjectDeathTest, AnyVirtualCallOnItStops)
{
    const auto window = [] { return static_cast<CObject*>(new Probe); };
    const auto document = [] { return static_cast<CObject*>(new CDocument); };
    const struct {
        const char* name;
        std::function<CObject*()> make;
        std::function<void(CObject*)> use;
    } cases[] = {
        {"its class asked", window, [](CObject* o) { (void)o->GetRuntimeClass(); }},
        {"a window's message handled", window,
         [](CObject* o) { static_cast<CWnd*>(o)->WindowProc(WM_NULL, 0, 0); }},
        {"a document's command routed", document,
         [](CObject* o) { static_cast<CDocument*>(o)->OnCmdMsg(1, nullptr); }},
        {"deleted again", window, [](CObject* o) { delete o; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                CObject* dead = c.make();
                delete dead;
                c.use(dead);
            },
            "object \\w+: virtual call \\(slot \\d+\\) after it was deleted");
    }
}

}  // namespace
