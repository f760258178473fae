// The hyperlink control's colour decision, option bits and fitting.
#include "about/link_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace holtscan {
namespace {

// Following on button-down and on button-up exclude each other: with HLO_OPENONDOWN set, the up
// does nothing even on a pressed link. Without it, the up follows only if the state is active,
// which is what a preceding down leaves behind.
TEST(LinkRules, OptionBits)
{
    // Pins the number itself, 16 + 4 + 1, so a changed bit value or default is noticed here.
    EXPECT_EQ(HLO_DEFAULT, 21u);
    EXPECT_FALSE(FollowsOnButtonDown(HLO_DEFAULT));
    EXPECT_TRUE(FollowsOnButtonDown(HLO_DEFAULT | HLO_OPENONDOWN));

    // The members are in the order active, hover, visited, so pressed has just the first one set.
    const LinkState idle{}, pressed{true, false, false};
    EXPECT_TRUE(FollowsOnButtonUp(HLO_DEFAULT, pressed));
    EXPECT_FALSE(FollowsOnButtonUp(HLO_DEFAULT, idle));  // up without a down
    EXPECT_FALSE(FollowsOnButtonUp(HLO_DEFAULT | HLO_OPENONDOWN, pressed));
    // The active colour can be switched off; the button-up still follows.
    EXPECT_TRUE(FollowsOnButtonUp(HLO_DEFAULT | HLO_NOACTIVECOLOR, pressed));
}

// The first rule that applies decides. Hover counts only with HLO_HOVERCOLOR, active only without
// HLO_NOACTIVECOLOR, and a state whose colour is off falls through to the next rule. So active and
// visited together give the visited colour once the active one is switched off.
TEST(LinkRules, ColourFollowsHoverThenActiveThenVisited)
{
    const LinkColours colours;
    // The lowest byte is red, so the hover colour 0x0000FF is red and not blue.
    EXPECT_EQ(colours.link, 0xFF0000u);  // blue as 0x00BBGGRR
    EXPECT_EQ(colours.active, 0x808000u);
    EXPECT_EQ(colours.visited, 0x800080u);
    EXPECT_EQ(colours.hover, 0x0000FFu);

    constexpr std::uint32_t kHover = HLO_DEFAULT | HLO_HOVERCOLOR;
    constexpr std::uint32_t kNoActive = HLO_DEFAULT | HLO_NOACTIVECOLOR;
    const struct {
        const char* name;
        std::uint32_t options;
        LinkState state;  // active, hover, visited
        Colour colour;
    } cases[] = {
        {"hover wins with its option", kHover, {true, true, true}, colours.hover},
        {"hover without its option", HLO_DEFAULT, {false, true, false}, colours.link},
        {"active", HLO_DEFAULT, {true, true, true}, colours.active},
        {"active switched off: visited", kNoActive, {true, false, true}, colours.visited},
        {"active switched off: link", kNoActive, {true, false, false}, colours.link},
        {"visited", kHover, {false, false, true}, colours.visited},
        {"nothing", kHover, {false, false, false}, colours.link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseLinkColour(colours, c.options, c.state), c.colour);
    }
}

// The window is first fitted to the text, then the border, window size less client size, is added
// to width and height. Centring halves the spare room and truncates toward zero: 101 - 40 = 61
// gives 30 a side, so x is 30 and the width 41. Text wider than the window gives (40 - 61) / 2 =
// -10, so x goes from 100 to 90 and the width to 60. In the bordered right-aligned case x is 114 -
// 50 = 64 and the width 50 + 4 = 54.
TEST(LinkRules, FitMovesTheControlOntoItsText)
{
    const struct {
        const char* name;
        // The window's position matters, as the placement starts from it; the client rectangle is
        // there for the border size.
        Rect window, client;
        int cx, cy;
        std::uint32_t style;
        Placement placement;
    } cases[] = {
        {"left: right edge follows the text",
         {10, 20, 210, 40},
         {0, 0, 200, 20},
         50,
         16,
         0,
         {10, 20, 50, 16}},
        {"centred: each side moves in by 30",
         {0, 0, 101, 20},
         {0, 0, 101, 20},
         40,
         16,
         kStyleCenter,
         {30, 0, 41, 16}},
        {"centred, text wider: grows both ways",
         {100, 0, 140, 20},
         {0, 0, 40, 20},
         61,
         16,
         kStyleCenter,
         {90, 0, 60, 16}},
        {"right: right edge stays",
         {10, 20, 210, 40},
         {0, 0, 200, 20},
         50,
         16,
         kStyleRight,
         {160, 20, 50, 16}},
        {"centre and right bits: centre wins",
         {0, 0, 100, 20},
         {0, 0, 100, 20},
         40,
         16,
         kStyleCenter | kStyleRight,
         {30, 0, 40, 16}},
        {"centre image: vertical centring",
         {0, 10, 100, 41},
         {0, 0, 100, 31},
         100,
         16,
         kStyleCenterImage,
         {0, 17, 100, 17}},
        {"centre image, text taller: d truncates toward zero",
         {0, 10, 100, 20},
         {0, 0, 100, 10},
         100,
         15,
         kStyleCenterImage,
         {0, 8, 100, 14}},
        {"borders added", {10, 20, 114, 44}, {0, 0, 100, 20}, 50, 16, 0, {10, 20, 54, 20}},
        {"borders added, right aligned",
         {10, 20, 114, 44},
         {0, 0, 100, 20},
         50,
         16,
         kStyleRight,
         {64, 20, 54, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Placement p = FitToTextPlacement(c.window, c.client, c.cx, c.cy, c.style);
        EXPECT_EQ(p.x, c.placement.x);
        EXPECT_EQ(p.y, c.placement.y);
        EXPECT_EQ(p.width, c.placement.width);
        EXPECT_EQ(p.height, c.placement.height);
    }
}

// Signed overflow is undefined in C++, so plain int arithmetic won't do for these extremes. The
// width of this window alone, INT_MAX - INT_MIN, is already beyond int. Sizes must stop at INT_MAX
// and the position stay at INT_MIN.
TEST(LinkRules, FitClampsInsteadOfOverflowing)
{
    // The client rectangle passed below is inside out, with a negative width, which makes the
    // border larger still.
    const Rect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const Placement p =
        FitToTextPlacement(huge, Rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN}, INT_MAX, INT_MAX, 0);
    EXPECT_EQ(p.x, INT_MIN);
    EXPECT_EQ(p.y, INT_MIN);
    EXPECT_EQ(p.width, INT_MAX);
    EXPECT_EQ(p.height, INT_MAX);
}

}  // namespace
}  // namespace holtscan
