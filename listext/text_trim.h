// The white space the list drops from the end of every cell text, and the
// window list's row rule trims with. Platform-free.
#pragma once

#include <string_view>

namespace holtscan {

// The ASCII white-space set: space, tab, LF, VT, FF, CR. Bytes of 0x80 and
// above are never white space, whatever the code page.
constexpr bool IsAsciiSpace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr std::string_view TrimTrailing(std::string_view text) noexcept
{
    std::size_t end = text.size();
    while (end > 0 && IsAsciiSpace(text[end - 1]))
        --end;
    return text.substr(0, end);
}

}  // namespace holtscan
