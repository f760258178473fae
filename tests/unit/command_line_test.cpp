// The program's command-line forms.
#include "framework/command_line.h"

#include <gtest/gtest.h>

namespace holtscan {
namespace {

// Checks how a list of parameters becomes a shell command, a file name, printer details and the
// embedded flag. Each table row passes its parameters to ParseCommandLine and compares the result
// field by field with an Expected. The defaults here are the result of an empty command line, so a
// row names only the fields that differ from a plain start.
struct Expected {
    ShellCommand command = ShellCommand::FileNew;
    std::string file, printer, driver, port;
    bool embedded = false;
};

// Uses non-fatal checks, so that one wrong field does not hide the others of the same case.
void ExpectParsed(const CommandLineInfo& info, const Expected& e)
{
    EXPECT_EQ(info.m_nShellCommand, e.command);
    EXPECT_EQ(info.m_strFileName, e.file);
    EXPECT_EQ(info.m_strPrinterName, e.printer);
    EXPECT_EQ(info.m_strDriverName, e.driver);
    EXPECT_EQ(info.m_strPortName, e.port);
    EXPECT_EQ(info.m_bRunEmbedded, e.embedded);
}

TEST(CommandLine, Forms)
{
    using enum ShellCommand;
    // Names are taken by position, wherever the flag stands: the first is the file, and the next
    // three are printer, driver and port only if pt is given. The print and DDE flags must match
    // in lower case, so "/P" counts as unknown and "a.txt" is merely opened, while unregister and
    // embedding match in any case. Embedding leaves the command alone, which lets it combine with
    // unregister.
    const struct {
        const char* name;
        std::vector<std::string> args;
        Expected expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"a file name opens it", {"a.txt"}, {.command = FileOpen, .file = "a.txt"}},
        {"only the first name is the file", {"a.txt", "b.txt"}, {.command = FileOpen, .file = "a.txt"}},
        {"print", {"/p", "a.txt"}, {.command = FilePrint, .file = "a.txt"}},
        {"print, flag after the file", {"a.txt", "-p"}, {.command = FilePrint, .file = "a.txt"}},
        {"print to",
         {"/pt", "a.txt", "Printer", "Driver", "LPT1:"},
         {.command = FilePrintTo,
          .file = "a.txt",
          .printer = "Printer",
          .driver = "Driver",
          .port = "LPT1:"}},
        {"print to, flag last",
         {"a.txt", "Printer", "Driver", "LPT1:", "-pt"},
         {.command = FilePrintTo,
          .file = "a.txt",
          .printer = "Printer",
          .driver = "Driver",
          .port = "LPT1:"}},
        {"print to, names missing",
         {"-pt", "a.txt", "Printer"},
         {.command = FilePrintTo, .file = "a.txt", .printer = "Printer"}},
        {"printer names only with pt",
         {"-p", "a.txt", "Printer", "Driver"},
         {.command = FilePrint, .file = "a.txt"}},
        {"print flags are exact", {"/P", "/PT", "/Dde", "a.txt"}, {.command = FileOpen, .file = "a.txt"}},
        {"dde", {"/dde"}, {.command = FileDDE}},
        {"unregister", {"/Unregister"}, {.command = AppUnregister}},
        {"unregserver in any case", {"-UNREGSERVER"}, {.command = AppUnregister}},
        {"embedding", {"-Embedding"}, {.embedded = true}},
        {"automation: a normal start", {"/aUtOmAtIoN"}, {}},
        {"embedding with unregister",
         {"/unregister", "/embedding"},
         {.command = AppUnregister, .embedded = true}},
        {"unknown flags ignored",
         {"/x", "-Embeddingx", "/p1", "a.txt"},
         {.command = FileOpen, .file = "a.txt"}},
        {"a lone dash or slash is no file", {"-", "/"}, {}},
        {"empty parameter is no file name", {""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectParsed(ParseCommandLine(c.args), c.expected);
    }
}

}  // namespace
}  // namespace holtscan
