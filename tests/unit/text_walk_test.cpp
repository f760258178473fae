// Texts walked by characters: the file title of a path, a box's long name
// shortened in the middle and the row rule's trimming, with multibyte
// characters right where the walk cuts.
#include "framework/text_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "winlist/row_rule.h"

namespace holtscan {
namespace {

// Lead bytes of code page 932 (Shift-JIS).
class CodePage932 : public LeadByteTest {
public:
    bool IsLeadByte(unsigned char byte) const override
    {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
};

// UTF-8, as the ANSI code page: IsDBCSLeadByte is false for every byte.
class CodePageUtf8 : public LeadByteTest {
public:
    bool IsLeadByte(unsigned char) const override { return false; }
    bool IsUtf8() const override { return true; }
};

std::string FileTitle(const std::string& path, const LeadByteTest& codePage)
{
    return path.substr(FileTitleStart(path, codePage));
}

TEST(FileTitle, TrailBytesThatLookLikeABackslashAreNoSeparators)
{
    // In 932 "ソ" is 83 5C and "表" 95 5C: C:\表示ソ\ソフト表.txt.
    const std::string so = "\x83\x5C", hyo = "\x95\x5C", ji = "\x8E\xA6", fu = "\x83\x74", to = "\x83\x67";
    const std::string name = so + fu + to + hyo + ".txt";
    const CodePage932 cp932;
    const struct {
        std::string path;
        std::string title;
    } cases[] = {
        {"C:\\" + hyo + ji + so + "\\" + name, name},
        {"C:\\" + hyo + ji + so + "/" + name, name},
        {"C:\\docs\\" + so, so},  // the name's last character ends in 5C
        {so + hyo, so + hyo},     // no separator at all
        {"C:\\docs\\", ""},       // nothing after the last separator
        {"", ""},
        {"C:\\a\\" + std::string("\x83"), "\x83"},  // a lead byte cut off at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileTitle(c.path, cp932), c.title);
    }
}

TEST(FileTitle, Utf8NamesAreCutAtTheLastSeparator)
{
    const CodePageUtf8 utf8;
    const struct {
        std::string path;
        std::string title;
    } cases[] = {
        {"C:\\Привет\\日本語.txt", "日本語.txt"},
        {"C:/\xF0\x9F\x98\x80/caf\xC3\xA9\\\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x80.txt"},
        {"\xE8\xA1\xA8", "\xE8\xA1\xA8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileTitle(c.path, utf8), c.title);
    }
}

TEST(ShortenMiddle, ALongTextKeepsItsEndsAndNoCharacterIsCut)
{
    const CodePage932 cp932;
    const CodePageUtf8 utf8;
    const std::string euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80", so = "\x83\x5C";
    std::string euros, sos;
    for (int i = 0; i < 12; ++i) {
        euros += euro;
        sos += so;
    }
    const struct {
        const char* what;
        std::string text;
        const LeadByteTest& codePage;
        std::string shown;
    } cases[] = {
        {"empty", "", utf8, ""},
        {"just at the bound", "abcdefghij", utf8, "abcdefghij"},
        {"one over", "abcdefghijk", utf8, "abcd...ijk"},
        // 12 characters of 3 bytes: longer in bytes than the bound, and more
        // characters than it as well.
        {"UTF-8 characters", euros, utf8, euro + euro + euro + euro + "..." + euro + euro + euro},
        {"UTF-8 over the bound in bytes only", euro + euro + euro + euro, utf8, euro + euro + euro + euro},
        {"a 4-byte character at each cut", "ab" + smile + smile + "cdefg" + smile + "hi", utf8,
         "ab" + smile + smile + "..." + smile + "hi"},
        {"932 pairs whose trail byte is a backslash", sos, cp932, so + so + so + so + "..." + so + so + so},
        // In 932 a byte from 0x80 up can be a character of its own.
        {"932 half-width katakana", "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB", cp932,
         "\xB1\xB2\xB3\xB4...\xB9\xBA\xBB"},
        {"a lead byte cut off at the end", "abcdefghijk\x83", cp932, "abcd...jk\x83"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShortenMiddle(c.text, 10, c.codePage), c.shown);
    }
}

// White space is ASCII below 0x40: never a byte of a UTF-8 character and
// never a trail byte of a double-byte one, so a multibyte character at
// either end is kept whole.
TEST(Trim, MultibyteCharactersAtTheCutStayWhole)
{
    const struct {
        std::string title;
        std::string cell;
    } cases[] = {
        {" \t\xF0\x9F\x98\x80 smile\xF0\x9F\x98\x80\r\n ", "\xF0\x9F\x98\x80 smile\xF0\x9F\x98\x80"},
        {"  \xD0\x9F\xD1\x80\xD0\xB8  \xD0\xB2\xD0\xB5\xD1\x82 \x0B",
         "\xD0\x9F\xD1\x80\xD0\xB8  \xD0\xB2\xD0\xB5\xD1\x82"},
        {"\x85\xA0\x83\x5C \x0C", "\x85\xA0\x83\x5C"},  // 932, ending in a trail byte
        {"\xC2\xA0", "\xC2\xA0"},                       // no-break space: not ASCII white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(TitleCell(c.title).has_value());
        EXPECT_EQ(*TitleCell(c.title), c.cell);
    }
}

}  // namespace
}  // namespace holtscan
