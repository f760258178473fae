// The link opener: failure texts, the placeholder cut, the fallback
// command line and the order of the platform calls.
#include "about/link_command.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace holtscan {
namespace {

// A double-byte code page whose lead bytes are 0x81 to 0x9F.
class FakeCodePage : public LeadByteTest {
public:
    // Both ends belong to the range. 0xA0 lies outside it, so the cases below use that byte as a
    // high byte which still stands alone.
    bool IsLeadByte(unsigned char byte) const override { return byte >= 0x81 && byte <= 0x9F; }
};

// The texts are compared whole, so their line breaks and the blank that ends the text for 26 count
// too. The last rows take codes without a text of their own, among them 1, 4 and 25 from the gaps
// in the list, 33 just past it and two negative ones. Those codes must turn up in the message in
// decimal, INT_MIN with its sign and full ten digits.
TEST(LinkCommand, EveryCodeHasItsText)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30,
         "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Unknown Error (1) occurred."},
        {4, "Unknown Error (4) occurred."},
        {25, "Unknown Error (25) occurred."},
        {33, "Unknown Error (33) occurred."},
        {-1, "Unknown Error (-1) occurred."},
        {INT_MIN, "Unknown Error (-2147483648) occurred."},
    };
    for (const auto& c : cases) {
        // EXPECT failures don't stop the loop, so the trace is what tells which code a failure
        // belongs to.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(OpenFailureText(c.code), c.text);
        // The std::string makes the + join text; two plain character pointers can't be added.
        EXPECT_EQ(OpenErrorMessage(c.code), std::string("Can't open link:\n\n") + c.text);
    }
}

// 32 is the last failure and 33 the first success. Zero and negative results count as failures as
// well, so a test for non-zero would not do.
TEST(LinkCommand, SuccessIsAboveThirtyTwo)
{
    EXPECT_FALSE(IsOpenSuccess(32));
    EXPECT_TRUE(IsOpenSuccess(33));
    EXPECT_FALSE(IsOpenSuccess(0));
    EXPECT_FALSE(IsOpenSuccess(-1));
}

// The search is for the four bytes "%1" with both quotes, and it has to step over a lead byte
// together with the byte after it. In the case with 0x81, x, a blank and the placeholder, the pair
// takes offsets 0 and 1, the blank is at 2 and the match at 3. Where 0x81 stands right before the
// opening quote, that quote is the second half of a character, so nothing is found. A lead byte
// that ends the string has no partner, and the search must not step past the end.
TEST(LinkCommand, QuotedPlaceholderIsFoundOnlyAtCharacterStarts)
{
    const struct {
        const char* name;
        std::string command;
        // An offset in bytes, not characters; npos stands for no match.
        std::size_t at;
    } cases[] = {
        {"none", "b.exe %1", std::string::npos},
        {"empty", "", std::string::npos},
        {"at the start", "\"%1\"", 0},
        {"after a blank", "b.exe \"%1\"", 6},
        {"first of two", "\"%1\" \"%1\"", 0},
        {"quote is a trail byte", "b\x81\"%1\"", std::string::npos},
        {"double-byte character before", "\x81x \"%1\"", 3},
        {"lead byte at the very end", "b.exe \x81", std::string::npos},
        {"high byte that is no lead byte", "\xA0\"%1\"", 1},
    };
    const FakeCodePage codePage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindQuotedPlaceholder(c.command, codePage), c.at);
    }
}

TEST(LinkCommand, LaunchCommandIsTheCutCommandABlankAndTheTarget)
{
    const struct {
        const char* name;
        std::string registered;
        std::string line;
    } cases[] = {
        {"no placeholder", "C:\\web\\b.exe -nohome", "C:\\web\\b.exe -nohome http://x/"},
        {"quoted after a blank", "\"C:\\web\\b.exe\" \"%1\"", "\"C:\\web\\b.exe\"  http://x/"},
        {"quoted, switches after", "b.exe \"%1\" -new", "b.exe  http://x/"},
        {"unquoted, switches after", "b.exe %1 -new -window", "b.exe  http://x/"},
        {"quoted wins over an earlier plain one", "b.exe %1 \"%1\"", "b.exe %1  http://x/"},
        {"quote on a trail byte: plain cut", "b\x81\"%1\"", "b\x81\" http://x/"},
        {"placeholder first", "%1", " http://x/"},
        {"empty", "", " http://x/"},
    };
    const FakeCodePage codePage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildLaunchCommand(c.registered, "http://x/", codePage), c.line);
    }
}

// Under the UTF-8 code page no byte is a lead byte, and no byte of a
// multibyte character is a quote or a percent sign.
TEST(LinkCommand, Utf8CommandsAndTargetsAreCutAtThePlaceholderAndKeptWhole)
{
    class Utf8CodePage : public LeadByteTest {
    public:
        // With no lead bytes the search goes byte by byte. FakeCodePage would not do here: 0x9F
        // and 0x98 from the four-byte character below are lead bytes to it.
        bool IsLeadByte(unsigned char) const override { return false; }
    };
    // The four escaped bytes are one character. The full stop after them ends the last escape,
    // which would otherwise take in any hex digits that followed.
    const std::string target = "C:\\Привет\\\xF0\x9F\x98\x80.htm";
    const struct {
        const char* name;
        std::string registered;
        // The expected line up to the target, including the blank that joins them; the loop adds
        // the target itself.
        std::string line;
    } cases[] = {
        {"quoted, right after a character", "\"C:\\Программы\\日本\\b.exe\"\"%1\"",
         "\"C:\\Программы\\日本\\b.exe\" "},
        {"unquoted", "C:\\表示ソ\\b.exe %1 -new", "C:\\表示ソ\\b.exe  "},
        {"none", "C:\\\xF0\x9F\x98\x80\\b.exe", "C:\\\xF0\x9F\x98\x80\\b.exe "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildLaunchCommand(c.registered, target, Utf8CodePage{}), c.line + target);
    }
}

// The part kept is 253 characters long: two quotes, 250 letters and a blank. With the joining
// blank and the 607 characters of the target the line comes to 861, and it must arrive complete.
TEST(LinkCommand, LongTargetIsNeverCut)
{
    const std::string registered = "\"" + std::string(250, 'p') + "\" \"%1\"";
    const std::string target = "http://" + std::string(600, 'x');
    const std::string line = BuildLaunchCommand(registered, target, FakeCodePage{});
    EXPECT_EQ(line, "\"" + std::string(250, 'p') + "\"  " + target);
}

// Answers from a table and logs each call.
class FakePlatform : public LinkPlatform {
public:
    // Zero is a failure by IsOpenSuccess, so a case that wants a success has to set one.
    int shellResult = 0;
    // Maps a whole subkey path to that key's default value. A path that is absent stands for a key
    // that can't be read.
    std::map<std::string, std::string> classesRoot;
    int launchResult = 0;
    // One entry for each shell, read and launch call, in the order made. IsLeadByte is left out,
    // so the number of bytes looked at doesn't matter to the expected lists.
    std::vector<std::string> calls;

    bool IsLeadByte(unsigned char byte) const override { return FakeCodePage().IsLeadByte(byte); }
    int ShellOpen(const std::string& target, int showCmd) override
    {
        // Target and show command are both in the entry, so a wrong argument fails the comparison
        // just as a wrong order does.
        calls.push_back("shell " + target + " " + std::to_string(showCmd));
        return shellResult;
    }
    long ReadClassesRootDefault(const std::string& subKey, std::string& value) override
    {
        calls.push_back("read " + subKey);
        const auto it = classesRoot.find(subKey);
        // On this path value stays as the caller passed it; only the returned code tells of the
        // failure.
        if (it == classesRoot.end())
            return 2;  // ERROR_FILE_NOT_FOUND
        value = it->second;
        return 0;
    }
    int Launch(const std::string& commandLine, int showCmd) override
    {
        calls.push_back("launch " + commandLine + " " + std::to_string(showCmd));
        return launchResult;
    }
};

// The shell is tried first, and a result above 32 ends the matter. Otherwise the default value of
// .htm names a class, that class's shell\open\command gives the command line, and the launcher
// runs it with the target. If either read fails, the shell's own result is returned; once the
// launcher has run, its result counts, even when it is 0 in place of 32. An empty class name is
// still used, which makes the second path begin with a backslash.
TEST(LinkCommand, OpenTargetFallsBackOnTheHtmOpenCommand)
{
    const std::map<std::string, std::string> registered = {
        {".htm", "htmlfile"},
        {"htmlfile\\shell\\open\\command", "\"C:\\b.exe\" \"%1\""},
    };
    const std::string shell = "shell http://x/ 5";
    const std::string readClass = "read .htm";
    const std::string readCommand = "read htmlfile\\shell\\open\\command";
    const std::string launch = "launch \"C:\\b.exe\"  http://x/ 5";
    const struct {
        const char* name;
        int shellResult;
        std::map<std::string, std::string> classesRoot;
        // The value 99 marks the cases in which the launcher must not run: it would show up as the
        // result if it did.
        int launchResult;
        int result;
        std::vector<std::string> calls;
    } cases[] = {
        {"shell succeeds", 42, registered, 0, 42, {shell}},
        {"33 is a success", 33, registered, 0, 33, {shell}},
        {"no .htm class", 31, {}, 99, 31, {shell, readClass}},
        {"no open command", 2, {{".htm", "htmlfile"}}, 99, 2, {shell, readClass, readCommand}},
        {"launcher succeeds", 31, registered, 33, 33, {shell, readClass, readCommand, launch}},
        {"launcher's failure replaces the shell's",
         32,
         registered,
         0,
         0,
         {shell, readClass, readCommand, launch}},
        {"empty class name",
         31,
         {{".htm", ""}, {"\\shell\\open\\command", "b.exe"}},
         40,
         40,
         {shell, readClass, "read \\shell\\open\\command", "launch b.exe http://x/ 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new platform for each case, so that the call log starts empty.
        FakePlatform platform;
        platform.shellResult = c.shellResult;
        platform.classesRoot = c.classesRoot;
        platform.launchResult = c.launchResult;
        EXPECT_EQ(OpenTargetWith(platform, "http://x/", 5), c.result);
        EXPECT_EQ(platform.calls, c.calls);
    }
}

}  // namespace
}  // namespace holtscan
