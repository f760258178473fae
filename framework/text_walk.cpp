// Walking 8-bit texts of the ANSI code page by characters.
#include "framework/text_walk.h"

namespace holtscan {

std::size_t FileTitleStart(std::string_view path, const LeadByteTest& codePage) noexcept
{
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < path.size()) {
        const char c = path[at];
        if (codePage.IsLeadByte(static_cast<unsigned char>(c)) && at + 1 < path.size()) {
            at += 2;
            continue;
        }
        ++at;
        if (c == '\\' || c == '/')
            start = at;
    }
    return start;
}

}  // namespace holtscan
