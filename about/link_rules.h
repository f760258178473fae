// The hyperlink control's rules: option bits, the colour decision, when a
// click follows the link, and the fitting arithmetic. Platform-free.
#pragma once

#include <cstdint>

namespace holtscan {

using Colour = std::uint32_t;  // 0x00BBGGRR, as the platform's COLORREF

constexpr Colour Rgb(unsigned r, unsigned g, unsigned b) noexcept
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

inline constexpr std::uint32_t HLO_UNDERLINE = 0x01;
inline constexpr std::uint32_t HLO_HOVERCOLOR = 0x02;
inline constexpr std::uint32_t HLO_FITTOTEXT = 0x04;
inline constexpr std::uint32_t HLO_OPENONDOWN = 0x08;
inline constexpr std::uint32_t HLO_FOCUSONCLICK = 0x10;
inline constexpr std::uint32_t HLO_NOHANDCURSOR = 0x20;
inline constexpr std::uint32_t HLO_NOACTIVECOLOR = 0x40;
inline constexpr std::uint32_t HLO_DEFAULT = HLO_UNDERLINE | HLO_FITTOTEXT | HLO_FOCUSONCLICK;

struct LinkColours {
    Colour link = Rgb(0, 0, 255);
    Colour active = Rgb(0, 128, 128);
    Colour visited = Rgb(128, 0, 128);
    Colour hover = Rgb(255, 0, 0);
};

struct LinkState {
    bool active = false;
    bool hover = false;
    bool visited = false;
};

// Hover (with HLO_HOVERCOLOR), else active (unless HLO_NOACTIVECOLOR), else
// visited, else the link colour.
Colour ChooseLinkColour(const LinkColours& colours, std::uint32_t options, const LinkState& state) noexcept;

constexpr bool FollowsOnButtonDown(std::uint32_t options) noexcept
{
    return (options & HLO_OPENONDOWN) != 0;
}

constexpr bool FollowsOnButtonUp(std::uint32_t options, const LinkState& state) noexcept
{
    return state.active && (options & HLO_OPENONDOWN) == 0;
}

// Static-control style bits that the fitting tests, bit by bit.
inline constexpr std::uint32_t kStyleCenter = 0x1;         // SS_CENTER
inline constexpr std::uint32_t kStyleRight = 0x2;          // SS_RIGHT
inline constexpr std::uint32_t kStyleCenterImage = 0x200;  // SS_CENTERIMAGE

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr int Width() const noexcept { return right - left; }
    constexpr int Height() const noexcept { return bottom - top; }
};

struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the control moves to fit a text of textCx by textCy: window is its
// window rectangle in the parent's client coordinates, client its client
// rectangle (for the border sizes), style its window style. Computed in
// 64 bits and clamped, so no rectangle overflows.
Placement FitToTextPlacement(const Rect& window, const Rect& client, int textCx, int textCy,
                             std::uint32_t style) noexcept;

}  // namespace holtscan
