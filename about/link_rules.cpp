// The hyperlink control's colour decision and its fitting arithmetic.
#include "about/link_rules.h"

#include <algorithm>
#include <limits>

namespace holtscan {

namespace {

int ClampToInt(std::int64_t value) noexcept
{
    // Saturates, because a bare cast of an out-of-range value would give an unrelated position.
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Colour ChooseLinkColour(const LinkColours& colours, std::uint32_t options, const LinkState& state) noexcept
{
    if (state.hover && (options & HLO_HOVERCOLOR) != 0)
        return colours.hover;
    // Under HLO_DEFAULT the hover test above fails for want of its bit, so a focused link gets the
    // active colour, visited or not.
    if (state.active && (options & HLO_NOACTIVECOLOR) == 0)
        return colours.active;
    if (state.visited)
        return colours.visited;
    return colours.link;
}

Placement FitToTextPlacement(const Rect& window, const Rect& client, int textCx, int textCy,
                             std::uint32_t style) noexcept
{
    // Rectangles come from the platform unchecked; 64 bits hold every
    // difference of two ints, so nothing below can overflow.
    std::int64_t left = window.left, top = window.top, right = window.right, bottom = window.bottom;
    const std::int64_t cx = textCx, cy = textCy;
    // Border is window size less client size: 100 wide outside and 96 inside gives 4, added back
    // to the text's width at the end.
    const std::int64_t borderX = (right - left) - (std::int64_t{client.right} - client.left);
    const std::int64_t borderY = (bottom - top) - (std::int64_t{client.bottom} - client.top);

    if ((style & kStyleCenterImage) != 0) {
        const std::int64_t d = ((bottom - top) - cy) / 2;
        top += d;
        bottom -= d;
    } else {
        bottom = top + cy;
    }

    if ((style & kStyleCenter) != 0) {
        // Both edges move by half the spare width: 10 to 110 with a text of 60 gives d = 20, so 30
        // to 90. A wider text makes d negative and the edges move outwards. Division drops the
        // half, so a text of 61 gets 62.
        const std::int64_t d = ((right - left) - cx) / 2;
        left += d;
        right -= d;
    } else if ((style & kStyleRight) != 0) {
        // The right edge stays put and the left one moves. With both style bits set, centring has
        // already won.
        left = right - cx;
    } else {
        right = left + cx;
    }

    return Placement{ClampToInt(left), ClampToInt(top), ClampToInt((right - left) + borderX),
                     ClampToInt((bottom - top) + borderY)};
}

}  // namespace holtscan
