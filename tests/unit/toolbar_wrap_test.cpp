// Where the toolbar breaks into rows: docked at a side, floating and resized.
#include "framework/toolbar_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using holtscan::BarItem;

namespace {

constexpr int kButton = 23;
constexpr int kButtonHeight = 22;
constexpr int kSeparator = 8;

// Holtscan's toolbar: Refresh | Min Restore Max | Hide Show | Close | About.
std::vector<BarItem> HoltscanItems()
{
    const BarItem b{kButton, false};
    const BarItem s{kSeparator, true};
    return {b, s, b, b, b, s, b, b, s, b, s, b};
}

// "b" for a button, "s" for a separator, "|" after an item that ends a row.
std::string Shape(const std::vector<BarItem>& items)
{
    std::string out;
    for (const BarItem& item : items) {
        out += item.separator ? 's' : 'b';
        if (item.wrap)
            out += '|';
    }
    return out;
}

}  // namespace

TEST(ToolbarWrap, OneRowWhenEverythingFits)
{
    auto items = HoltscanItems();
    EXPECT_EQ(holtscan::WrapBarItems(items, 1000), 1);
    EXPECT_EQ(Shape(items), "bsbbbsbbsbsb");
    const auto size = holtscan::MeasureBarItems(items, kButtonHeight);
    EXPECT_EQ(size.cx, 8 * kButton + 4 * kSeparator);
    EXPECT_EQ(size.cy, kButtonHeight);
}

TEST(ToolbarWrap, EmptyToolbarHasOneEmptyRow)
{
    std::vector<BarItem> items;
    EXPECT_EQ(holtscan::WrapBarItems(items, 50), 1);
    const auto size = holtscan::MeasureBarItems(items, kButtonHeight);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
}

TEST(ToolbarWrap, BreaksAtTheRowsLastSeparator)
{
    struct Case {
        int width;
        int rows;
        const char* shape;
    };
    const Case cases[] = {
        // Hide still fits the first row, Show does not: the row ends at the
        // separator after Maximize and Hide moves down with Show.
        {5 * kButton + 2 * kSeparator, 2, "bsbbbs|bbsbsb"},
        // Room for three buttons: Refresh alone, then the three show states.
        {3 * kButton, 4, "bs|bbbs|bbs|bsb"},
        // Two buttons: the three show states need a break without a separator.
        {2 * kButton, 6, "bs|bb|bs|bbs|bs|b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        auto items = HoltscanItems();
        EXPECT_EQ(holtscan::WrapBarItems(items, c.width), c.rows);
        EXPECT_EQ(Shape(items), c.shape);
    }
}

TEST(ToolbarWrap, ButtonWiderThanTheRowStillGetsOne)
{
    auto items = HoltscanItems();
    holtscan::WrapBarItems(items, 5);
    const auto size = holtscan::MeasureBarItems(items, kButtonHeight);
    EXPECT_EQ(size.cx, kButton);
}

TEST(ToolbarWrap, DockedAtASideIsOneColumnWithSeparatorsAsGaps)
{
    auto items = HoltscanItems();
    holtscan::WrapEachItem(items);
    EXPECT_EQ(Shape(items), "bs|b|b|bs|b|bs|bs|b");
    const auto size = holtscan::MeasureBarItems(items, kButtonHeight);
    EXPECT_EQ(size.cx, kButton);
    EXPECT_EQ(size.cy, 8 * kButtonHeight + 4 * (kSeparator * 2 / 3));
}

TEST(ToolbarWrap, ResizedToAHeightTakesTheNarrowestThatFits)
{
    auto items = HoltscanItems();
    // Three rows of buttons and their two gaps.
    const int height = 3 * kButtonHeight + 2 * (kSeparator * 2 / 3);
    const int width = holtscan::WrapToHeight(items, height, kButtonHeight);
    const auto size = holtscan::MeasureBarItems(items, kButtonHeight);
    EXPECT_LE(size.cy, height);
    EXPECT_EQ(Shape(items), "bsbbbs|bbsbs|b");
    // One pixel narrower needs a fourth row.
    auto narrower = HoltscanItems();
    holtscan::WrapBarItems(narrower, width - 1);
    EXPECT_GT(holtscan::MeasureBarItems(narrower, kButtonHeight).cy, height);
}

TEST(ToolbarWrap, TooLowForOneRowGivesOneRow)
{
    auto items = HoltscanItems();
    holtscan::WrapToHeight(items, 3, kButtonHeight);
    EXPECT_EQ(Shape(items), "bsbbbsbbsbsb");
}
