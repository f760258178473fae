// The row rule of the window list: which windows get a row and what the
// cells say. Platform-free, so it is unit-tested and fuzzed natively.
#pragma once

#include <optional>
#include <string_view>

#include "listext/text_trim.h"

namespace holtscan {

// IsAsciiSpace and TrimTrailing come with the list, which trims its cells.
std::string_view TrimLeading(std::string_view text) noexcept;

// Leading white space first, then trailing; space between words stays.
std::string_view Trim(std::string_view text) noexcept;

// The title cell for a window title, or nothing when the window gets no row.
std::optional<std::string_view> TitleCell(std::string_view title) noexcept;

// Column headers; the state cells repeat their header's text when set.
inline constexpr std::string_view kTitleHeader = "Title";
inline constexpr std::string_view kActiveText = "Active";
inline constexpr std::string_view kMinimizedText = "Minimized";
inline constexpr std::string_view kMaximizedText = "Maximized";

constexpr std::string_view StateCell(bool on, std::string_view text) noexcept
{
    return on ? text : std::string_view{};
}

}  // namespace holtscan
