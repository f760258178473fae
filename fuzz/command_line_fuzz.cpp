// The command-line parser over arbitrary parameters, separated by NUL
// bytes as no parameter can hold one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/command_line.h"
#include "fuzz/fuzz_check.h"

using namespace holtscan;

// Splits the input into parameters, then sorts them into names and flags by their first character
// alone and holds the parser's result against that. A second parse of just the flags shows that
// names do not affect the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One empty parameter to begin with, so back() is valid; each NUL opens another, and "a", NUL,
    // NUL, "b" gives "a", "" and "b".
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    // No input stands for no parameters at all, not for a single empty one.
    if (size == 0)
        args.clear();

    const CommandLineInfo info = ParseCommandLine(args);

    std::vector<std::string> names;
    for (const std::string& arg : args) {
        // An empty parameter counts as a name, so "" before "a.txt" makes the expected file name
        // empty. A lone "-" is a flag.
        if (arg.empty() || (arg[0] != '-' && arg[0] != '/'))
            names.push_back(arg);
    }
    FUZZ_CHECK(info.m_strFileName == (names.empty() ? std::string() : names[0]));
    FUZZ_CHECK(info.m_nShellCommand != ShellCommand::FileOpen || !info.m_strFileName.empty());
    FUZZ_CHECK(info.m_nShellCommand != ShellCommand::FileNew || info.m_strFileName.empty());
    FUZZ_CHECK(info.m_nShellCommand != ShellCommand::FileNothing);
    if (info.m_nShellCommand != ShellCommand::FilePrintTo)
        FUZZ_CHECK(info.m_strPrinterName.empty() && info.m_strDriverName.empty() &&
                   info.m_strPortName.empty());

    // The flags alone decide the command: without the file names, only
    // FileOpen can change back to FileNew.
    std::vector<std::string> flags;
    for (const std::string& arg : args) {
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/'))
            flags.push_back(arg);
    }
    const CommandLineInfo flagsOnly = ParseCommandLine(flags);
    // With just "a.txt" the flag list is empty, so FileOpen there may become FileNew here; any
    // other difference stops the run.
    FUZZ_CHECK(flagsOnly.m_nShellCommand == info.m_nShellCommand ||
               (flagsOnly.m_nShellCommand == ShellCommand::FileNew &&
                info.m_nShellCommand == ShellCommand::FileOpen));
    FUZZ_CHECK(flagsOnly.m_bRunEmbedded == info.m_bRunEmbedded);
    return 0;
}
