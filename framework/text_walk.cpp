// Walking 8-bit texts of the ANSI code page by characters.
#include "framework/text_walk.h"

#include <vector>

namespace holtscan {

// Steps through 8-bit text by whole characters, so that a double-byte trail byte equal to a
// backslash is not taken for a separator and shortened text is cut between characters.
// ShortenMiddle takes its cut points from CharacterStarts.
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
        // For "a\b.txt" this gives 2; a path ending in a separator gives its full length, an empty
        // title.
        if (c == '\\' || c == '/')
            start = at;
    }
    return start;
}

namespace {

// Where each character of the text starts.
std::vector<std::size_t> CharacterStarts(std::string_view text, const LeadByteTest& codePage)
{
    std::vector<std::size_t> starts;
    const bool utf8 = codePage.IsUtf8();
    std::size_t at = 0;
    while (at < text.size()) {
        starts.push_back(at);
        const auto byte = static_cast<unsigned char>(text[at]);
        ++at;
        if (utf8) {
            // Only bytes 0x80 to 0xBF continue a character; a stray one counts as a character
            // itself.
            if (byte >= 0xC0)
                while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                    ++at;
        } else if (codePage.IsLeadByte(byte) && at < text.size()) {
            ++at;
        }
    }
    return starts;
}

}  // namespace

std::string ShortenMiddle(std::string_view text, std::size_t maxChars, const LeadByteTest& codePage)
{
    constexpr std::string_view kEllipsis = "...";
    // Bytes never outnumber characters, so a short text needs no walk.
    if (text.size() <= maxChars)
        return std::string(text);
    const std::vector<std::size_t> starts = CharacterStarts(text, codePage);
    if (starts.size() <= maxChars)
        return std::string(text);
    if (maxChars <= kEllipsis.size())
        return std::string(kEllipsis.substr(0, maxChars));
    const std::size_t kept = maxChars - kEllipsis.size();
    // The head gets the odd character: maxChars 10 keeps 7, 4 in front and 3 behind.
    const std::size_t head = (kept + 1) / 2;
    const std::size_t tail = kept - head;
    std::string shortened(text.substr(0, starts[head]));
    shortened += kEllipsis;
    // With maxChars 4 the tail is 0, and the index would be one past the last start.
    if (tail > 0)
        shortened += text.substr(starts[starts.size() - tail]);
    return shortened;
}

}  // namespace holtscan
