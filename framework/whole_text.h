// Reading a text whose length is only estimated beforehand, as a window's
// title is: read again with more room until the text plainly fitted.
// Platform-free.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace holtscan {

// The most bytes one character takes in an ANSI code page: four in UTF-8.
inline constexpr std::size_t kMaxCharBytes = 4;

// Room beyond which a text that still fills its buffer is taken as it is:
// only a window that answers every buffer with a full one gets that far.
inline constexpr std::size_t kMaxTextRoom = std::size_t{1} << 24;

// read(char* buffer, std::size_t size) copies at most size - 1 bytes and a
// NUL and returns how many bytes it copied, or nothing when the text could
// not be had. A read that left less room than one more character may have
// been cut (a character that does not fit is left out whole), and one that
// gave nothing for a text estimated non-empty may have failed for want of
// room (UTF-8 takes up to three bytes a character where the estimate
// allows two): both are read again with twice the room.
template <class Read>
std::optional<std::string> ReadWholeText(std::size_t estimate, Read&& read)
{
    std::size_t room = estimate + kMaxCharBytes;
    const std::size_t roomForEmpty = 3 * estimate + kMaxCharBytes;
    std::string text;
    for (;;) {
        text.assign(room + 1, '\0');
        const std::optional<std::size_t> got = read(text.data(), text.size());
        if (!got)
            return std::nullopt;
        const std::size_t length = std::min(*got, room);
        const bool mayBeCut = length > room - kMaxCharBytes || (length == 0 && room < roomForEmpty);
        if (!mayBeCut || room >= kMaxTextRoom) {
            text.resize(length);
            return text;
        }
        room *= 2;
    }
}

}  // namespace holtscan
