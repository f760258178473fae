// Trimming and the title cell of the window list.
#include "winlist/row_rule.h"

namespace holtscan {

// Cuts white space off both ends of a title without copying it, so the caller's text must outlive
// the view that comes back.
std::string_view TrimLeading(std::string_view text) noexcept
{
    std::size_t first = 0;
    while (first < text.size() && IsAsciiSpace(text[first]))
        ++first;
    return text.substr(first);
}

std::string_view Trim(std::string_view text) noexcept
{
    return TrimTrailing(TrimLeading(text));
}

std::optional<std::string_view> TitleCell(std::string_view title) noexcept
{
    const std::string_view cell = Trim(title);
    // A title of three spaces trims to nothing and counts as untitled.
    if (cell.empty())
        return std::nullopt;
    return cell;
}

}  // namespace holtscan
