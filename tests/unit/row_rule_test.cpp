// Trimming and the row rule of the window list.
#include "winlist/row_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace holtscan {
namespace {

// One input with what each trimming function must make of it. Both tests below run over the same
// rows, so a new row has to hold for the title cell too.
struct TrimCase {
    const char* name;
    std::string text;
    std::string leading;   // TrimLeading
    std::string trailing;  // TrimTrailing
    std::string both;      // Trim, and the title cell when not empty
};

// The texts with NUL bytes give their length, 5, because a string made from the bare literal would
// end at the first NUL and come out empty.
const TrimCase kTrimCases[] = {
    {"empty", "", "", "", ""},
    {"blank", " ", "", "", ""},
    {"all six white-space bytes", " \t\n\v\f\r", "", "", ""},
    {"words with space inside", "  two  words \t", "two  words \t", "  two  words", "two  words"},
    {"nothing to trim", "a", "a", "a", "a"},
    {"high bytes are not space", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
    {"0x85 and 0xFF are not space", "\x85\xFF", "\x85\xFF", "\x85\xFF", "\x85\xFF"},
    {"other control bytes stay", "\x08\x0E\x1F\x7F", "\x08\x0E\x1F\x7F", "\x08\x0E\x1F\x7F",
     "\x08\x0E\x1F\x7F"},
    {"NUL is not space", std::string("\0 a \0", 5), std::string("\0 a \0", 5), std::string("\0 a \0", 5),
     std::string("\0 a \0", 5)},
    {"space around a high byte", "\t\xE9\r\n", "\xE9\r\n", "\t\xE9", "\xE9"},
};

TEST(RowRule, TrimsOnlyTheSixAsciiSpaces)
{
    for (const TrimCase& c : kTrimCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrimLeading(c.text), c.leading);
        EXPECT_EQ(TrimTrailing(c.text), c.trailing);
        EXPECT_EQ(Trim(c.text), c.both);
    }
}

// A title with nothing left after trimming gives no value at all, rather than an empty cell.
TEST(RowRule, TitleCellIsTheTrimmedTitleOrNoRow)
{
    for (const TrimCase& c : kTrimCases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string_view> cell = TitleCell(c.text);
        if (c.both.empty()) {
            EXPECT_FALSE(cell.has_value());
        } else {
            // ASSERT leaves the test here, since the next line must not dereference an empty
            // optional.
            ASSERT_TRUE(cell.has_value());
            EXPECT_EQ(*cell, c.both);
        }
    }
}

// The text passed in comes back when the state holds, and an empty string when it doesn't.
TEST(RowRule, StateCellsRepeatTheirHeaders)
{
    EXPECT_EQ(StateCell(true, kActiveText), "Active");
    EXPECT_EQ(StateCell(false, kActiveText), "");
    EXPECT_EQ(StateCell(true, kMinimizedText), "Minimized");
    EXPECT_EQ(StateCell(true, kMaximizedText), "Maximized");
}

}  // namespace
}  // namespace holtscan
