// A text read with a length that is only an estimate comes whole, however the
// reader cuts a text that does not fit.
#include "framework/whole_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace holtscan {
namespace {

// "日本語" a hundred times over with an ASCII end: 3 bytes a character.
std::string CjkTitle()
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    return text + " end";
}

// How a reader treats a buffer too small for the text.
enum class Cut {
    WholeCharacters,  // as much as fits, whole characters only
    Bytes,            // as much as fits, a character split at the end
    Nothing,          // no text at all, as a failed conversion gives
};

struct Reader {
    std::string text;
    Cut cut;
    int reads = 0;
    std::optional<std::size_t> operator()(char* buffer, std::size_t size)
    {
        ++reads;
        std::size_t n = std::min(text.size(), size - 1);
        if (n < text.size()) {
            if (cut == Cut::Nothing)
                n = 0;
            while (cut == Cut::WholeCharacters && n > 0 &&
                   (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
                --n;
        }
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return n;
    }
};

TEST(WholeText, ComesWholeWhateverTheEstimateAndTheCut)
{
    const std::string cjk = CjkTitle();
    const std::size_t characters = 300 + 4;  // what a count of UTF-16 units says
    const struct {
        const char* name;
        std::string text;
        std::size_t estimate;
        Cut cut;
        int maxReads;
    } cases[] = {
        {"exact estimate, read once", cjk, cjk.size(), Cut::Bytes, 1},
        {"estimate in characters, cut between characters", cjk, characters, Cut::WholeCharacters, 3},
        {"estimate in characters, cut inside one", cjk, characters, Cut::Bytes, 3},
        {"estimate in characters, nothing given when it does not fit", cjk, characters, Cut::Nothing, 3},
        {"estimate of two bytes a character, nothing given", cjk, 2 * characters, Cut::Nothing, 2},
        {"no estimate", cjk, 0, Cut::WholeCharacters, 9},
        {"an estimate above the length", "Title", 40, Cut::Bytes, 1},
        {"empty, estimated empty", "", 0, Cut::Nothing, 1},
        {"ends one byte short of the room", std::string(7, 'x'), 4, Cut::Bytes, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader reader{c.text, c.cut};
        EXPECT_EQ(ReadWholeText(c.estimate, reader), std::optional<std::string>(c.text));
        EXPECT_LE(reader.reads, c.maxReads);
    }
}

TEST(WholeText, AnEmptyAnswerToANonEmptyEstimateIsAskedAgainOnlyUntilItWouldHaveFitted)
{
    Reader reader{"", Cut::Nothing};
    EXPECT_EQ(ReadWholeText(100, reader), std::optional<std::string>(""));
    EXPECT_LE(reader.reads, 3);
}

TEST(WholeText, AReadThatFailsGivesNothing)
{
    int reads = 0;
    const auto failing = [&](char*, std::size_t) -> std::optional<std::size_t> {
        ++reads;
        return std::nullopt;
    };
    EXPECT_EQ(ReadWholeText(10, failing), std::nullopt);
    EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace holtscan
