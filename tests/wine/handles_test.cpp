// The owning types under Wine: each handle is freed exactly once, whoever
// ends up holding it, and the frame's menu bar is not left behind when the
// frame cannot be created.
#include "framework/handles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/resource.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/print.h"

namespace {

// A pretend handle type whose frees are recorded, so that a second free or
// a missing one shows.
std::vector<int> g_closed;

// Tells the owner what a handle is, which value means none and how to free one. Zero stands for
// none, so the cases use 1 and 2, and a wrongly closed empty owner would show up as a 0 in the
// log.
struct CountingTraits {
    using type = int;
    static int none() noexcept { return 0; }
    static void close(int h) noexcept { g_closed.push_back(h); }
};
using Counted = handles::Unique<CountingTraits>;

// Each case runs a small function and compares the whole log, so the order of the frees counts as
// well as their number.
TEST(Unique, EveryHandleIsClosedOnceWhereverItEndsUp)
{
    struct Case {
        const char* name;
        void (*act)();
        std::vector<int> closed;
    };
    const Case cases[] = {
        {"going out of scope", [] { Counted a(1); }, {1}},
        {"reset to another",
         [] {
             Counted a(1);
             // The held 1 is closed by the reset, and 2 when the owner goes out of scope.
             a.reset(2);
         },
         {1, 2}},
        {"released: the taker frees it",
         [] {
             Counted a(1);
             (void)a.release();
         },
         {}},
        {"moved into a new owner",
         [] {
             Counted a(1);
             // The owner moved from is left empty, so its destructor adds nothing and 1 is logged
             // once.
             Counted b(std::move(a));
         },
         {1}},
        {"moved over a held one",
         [] {
             Counted a(1);
             Counted b(2);
             // The assignment closes the 2 that b held; the 1 it took over follows at the end of
             // the scope.
             b = std::move(a);
         },
         {2, 1}},
        {"moved onto itself",
         [] {
             Counted a(1);
             Counted& self = a;
             // Closing the held handle first and then keeping it would log 1 twice.
             a = std::move(self);
         },
         {1}},
        {"put() for an out-parameter frees the held one",
         [] {
             Counted a(1);
             *a.put() = 2;
         },
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all cases and would otherwise carry over the frees of the one
        // before.
        g_closed.clear();
        c.act();
        EXPECT_EQ(g_closed, c.closed);
    }
}

TEST(Unique, FreesGdiObjectsItHolds)
{
    HBITMAP raw = ::CreateBitmap(4, 4, 1, 1, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        const handles::UniqueBitmap bitmap(raw);
        EXPECT_EQ(::GetObjectType(raw), static_cast<DWORD>(OBJ_BITMAP));
    }
    // GetObjectType answers 0 for a handle that no longer names an object. It is asked at once,
    // before a new object could be given the same value.
    EXPECT_EQ(::GetObjectType(raw), 0u) << "the bitmap outlived its owner";
}

TEST(SelectObjectGuard, PutsThePreviousObjectBackAndSelectsNothingForNull)
{
    const handles::UniqueDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    // The font a new device context starts with; the guard has to bring back this very handle.
    const HGDIOBJ before = ::GetCurrentObject(dc.get(), OBJ_FONT);
    LOGFONTA lf{};
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "Tahoma");
    const handles::UniqueFont font(::CreateFontIndirectA(&lf));
    ASSERT_TRUE(font);
    {
        const handles::SelectObjectGuard guard(dc.get(), font.get());
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), font.get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), before);
    {
        // With a null object the current font must stay both while the guard lives and after it
        // has gone.
        const handles::SelectObjectGuard guard(dc.get(), nullptr);
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), before);
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), before);
}

TEST(CFont, ANewFontFreesThePreviousOneAndTheLastGoesWithTheObject)
{
    LOGFONTA lf{};
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "Tahoma");
    HFONT second = nullptr;
    {
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        const HFONT first = font.GetSafeHandle();
        lf.lfUnderline = TRUE;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        EXPECT_NE(font.GetSafeHandle(), first);
        EXPECT_EQ(::GetObjectType(first), 0u) << "the first font leaked";
        // Copied out of the scope, so the handle can still be asked about once its CFont is gone.
        second = font.GetSafeHandle();
    }
    EXPECT_EQ(::GetObjectType(second), 0u) << "the last font outlived its object";
}

// A movable block holding text, as a dialog would hand one back.
HGLOBAL Block(const std::string& text)
{
    // One byte more than the text for its terminator: "mode" takes 5 bytes. The caller owns the
    // block returned.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(h), text.c_str(), text.size() + 1);
    ::GlobalUnlock(h);
    return h;
}

std::string Text(HGLOBAL h)
{
    // The text is copied into the string while the block is locked, as the pointer is not to be
    // used after the unlock.
    std::string s = static_cast<const char*>(::GlobalLock(h));
    ::GlobalUnlock(h);
    return s;
}

// Follows two blocks through taking, copying and lending, checking after each step which side
// holds them, since a block held by both would be freed twice and one held by neither would leak.
TEST(CPrinterSettings, HandsItsBlocksOverToAndBackFromADialog)
{
    CPrinterSettings settings;
    EXPECT_TRUE(settings.IsEmpty());

    PRINTDLGA pd{};
    pd.hDevMode = Block("mode");
    pd.hDevNames = Block("names");
    settings.TakeFrom(pd);
    EXPECT_EQ(pd.hDevMode, nullptr) << "both would free the block";
    EXPECT_EQ(pd.hDevNames, nullptr);
    EXPECT_FALSE(settings.IsEmpty());

    // Copies for a dialog whose choice may be thrown away: new blocks, the
    // same contents, and the settings keep theirs.
    PRINTDLGA copy{};
    settings.CopyTo(copy);
    ASSERT_NE(copy.hDevNames, nullptr);
    EXPECT_EQ(Text(copy.hDevMode), "mode");
    EXPECT_EQ(Text(copy.hDevNames), "names");
    CPrinterSettings other;
    // The second object takes over the copies and frees them; the first must still hold its own
    // blocks.
    other.TakeFrom(copy);
    EXPECT_FALSE(settings.IsEmpty());

    // Lent to a dialog: the dialog holds them until they come back.
    PRINTDLGA lent{};
    settings.GiveTo(lent);
    EXPECT_TRUE(settings.IsEmpty());
    ASSERT_NE(lent.hDevNames, nullptr);
    EXPECT_EQ(Text(lent.hDevNames), "names");
    settings.TakeFrom(lent);
    EXPECT_FALSE(settings.IsEmpty());
    EXPECT_EQ(lent.hDevNames, nullptr);

    settings.Reset();
    EXPECT_TRUE(settings.IsEmpty());
    EXPECT_FALSE(settings.CreatePrinterDC()) << "no printer chosen, no device context";
}

// A frame whose creation fails at the step a case names; it records the
// menu bar it was given.
class FailingFrame : public CFrameWnd {
public:
    // With preCreate the creation is refused before any window exists; with create the window is
    // made and then rejected by the -1 from OnCreate.
    enum class FailAt { preCreate, create };
    explicit FailingFrame(FailAt at) : m_at(at) {}
    bool PreCreateWindow(CREATESTRUCTA& cs) override
    {
        CFrameWnd::PreCreateWindow(cs);
        // Noted after the base class has run and before the refusal, so both cases record the menu
        // handle.
        m_menu = cs.hMenu;
        return m_at != FailAt::preCreate;
    }
    int OnCreate(CREATESTRUCTA* cs) override
    {
        (void)cs;
        return -1;
    }
    HMENU m_menu = nullptr;

private:
    FailAt m_at;
};

TEST(FrameMenu, IsNotLeftBehindWhenTheFrameCannotBeCreated)
{
    struct Case {
        const char* name;
        FailingFrame::FailAt at;
    };
    const Case cases[] = {
        {"no window made: the loader still owns the menu", FailingFrame::FailAt::preCreate},
        {"window made and destroyed: it took the menu with it", FailingFrame::FailAt::create},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame stays on the stack and belongs to the test, since a failed LoadFrame leaves no
        // window to give it to.
        FailingFrame frame(c.at);
        EXPECT_FALSE(frame.LoadFrame(IDR_APP_FRAME));
        // IsMenu is also false for a null handle, so without this check a menu that was never
        // loaded would pass as one properly freed.
        ASSERT_NE(frame.m_menu, nullptr) << "the menu resource was not loaded";
        EXPECT_FALSE(::IsMenu(frame.m_menu)) << "the menu bar leaked";
    }
}

}  // namespace
