// Where a toolbar breaks its items into rows: docked along a side, floating
// at a chosen width or height. Platform-free, so it is unit-tested natively.
#pragma once

#include <algorithm>
#include <vector>

namespace holtscan {

// One toolbar item as the layout sees it: its width along a row, and whether
// the row ends after it (the toolbar's TBSTATE_WRAP).
struct BarItem {
    int width{0};
    bool separator{false};
    bool wrap{false};
};

struct BarExtent {
    int cx{0};
    int cy{0};
};

// The space the items take with their current wraps, as the toolbar control
// lays them out: buttons buttonHeight high; a separator that ends a row adds
// two thirds of its width as a gap below the row and no width to it.
inline BarExtent MeasureBarItems(const std::vector<BarItem>& items, int buttonHeight)
{
    BarExtent size;
    int x = 0;
    int y = 0;
    for (const BarItem& item : items) {
        const bool rowEnd = item.wrap;
        if (!(item.separator && rowEnd))
            size.cx = std::max(size.cx, x + item.width);
        size.cy = std::max(size.cy, y + buttonHeight);
        x += item.width;
        if (rowEnd) {
            x = 0;
            y += buttonHeight;
            if (item.separator)
                y += item.width * 2 / 3;
        }
    }
    return size;
}

// Breaks the items into rows no wider than width, preferring to break at the
// row's last separator, which then becomes a gap between the rows; a row
// holds at least one button even when that is wider. Returns the rows.
inline int WrapBarItems(std::vector<BarItem>& items, int width)
{
    for (BarItem& item : items)
        item.wrap = false;
    int rows = 1;
    size_t rowStart = 0;
    int x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == rowStart || x + items[i].width <= width) {
            x += items[i].width;
            continue;
        }
        // The row's last separator up to this item (not one that opens the
        // row), else the item before this one.
        size_t end = i - 1;
        for (size_t j = i + 1; j-- > rowStart + 1;) {
            if (items[j].separator) {
                end = j;
                break;
            }
        }
        items[end].wrap = true;
        i = end;
        rowStart = end + 1;
        x = 0;
        ++rows;
    }
    // A row that would hold nothing after a last separator is no row.
    if (!items.empty() && items.back().wrap) {
        items.back().wrap = false;
        --rows;
    }
    return rows;
}

// The widest single item: no row can be narrower.
inline int NarrowestRow(const std::vector<BarItem>& items)
{
    int widest = 0;
    for (const BarItem& item : items)
        if (!item.separator)
            widest = std::max(widest, item.width);
    return widest;
}

// One item a row, separators as gaps between them: the layout docked at a
// side.
inline void WrapEachItem(std::vector<BarItem>& items)
{
    WrapBarItems(items, NarrowestRow(items));
}

// The narrowest wrap whose height is at most height; when no wrap is that
// low, the widest (one row). Returns the width wrapped to.
inline int WrapToHeight(std::vector<BarItem>& items, int height, int buttonHeight)
{
    int total = 0;
    for (const BarItem& item : items)
        total += item.width;
    for (int w = NarrowestRow(items); w < total; ++w) {
        WrapBarItems(items, w);
        if (MeasureBarItems(items, buttonHeight).cy <= height)
            return w;
    }
    WrapBarItems(items, total);
    return total;
}

}  // namespace holtscan
