// Walking 8-bit texts of the ANSI code page by characters. Platform-free.
//
// In UTF-8 every byte of a multibyte character is 0x80 or above, so no
// ASCII byte (a separator, a quote, white space) is ever part of one, and a
// byte walk finds them right. A double-byte code page (932, 936, 949, 950)
// has trail bytes from 0x40 up: one of them can be a '\' (0x5C) or a '"'
// lookalike only by value, so a walk steps over a lead byte and its trail
// byte together. White space (below 0x40) is never a trail byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace holtscan {

// Tells whether a byte is a lead byte of the current multibyte code page.
// UTF-8 has none in this sense: its bytes never hide an ASCII byte.
class LeadByteTest {
public:
    virtual ~LeadByteTest() = default;
    virtual bool IsLeadByte(unsigned char byte) const = 0;
    // UTF-8's characters are a lead byte and 0x80..0xBF bytes after it,
    // which a walk that counts or cuts characters keeps together.
    virtual bool IsUtf8() const { return false; }
};

// The offset of the file's name in a path: just after the last '\' or '/'
// that is a character of its own, or 0 when there is none.
std::size_t FileTitleStart(std::string_view path, const LeadByteTest& codePage) noexcept;

// Longest name a box shows whole: no one reads a longer one, and Wine's
// conversion of a box's text fails above 32,767 characters.
inline constexpr std::size_t kBoxTextChars = 1024;

// The text itself when it has at most maxChars characters; otherwise its
// first and last characters with "..." between them, maxChars in all, so
// that the words around a long name still show. Cuts between characters.
std::string ShortenMiddle(std::string_view text, std::size_t maxChars, const LeadByteTest& codePage);

}  // namespace holtscan
