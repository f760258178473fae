// The command-line forms the program understands.
#include "framework/command_line.h"

#include <algorithm>
#include <string_view>

namespace holtscan {

namespace {

// Sorts the parameters in one pass: a flag goes to ApplyFlag, which changes the result at once,
// and any other parameter joins a list in order. The file name and the printer fields are given
// out after the pass, when the last command flag is known.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The unsigned char parameter keeps bytes above 127 positive, and only A to Z are folded,
    // whatever the locale.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// The last command flag wins: "/p /dde" ends as FileDDE. Embedding has a field of its own and
// combines with any command.
void ApplyFlag(std::string_view name, CommandLineInfo& info)
{
    if (name == "p") {
        info.m_nShellCommand = ShellCommand::FilePrint;
    } else if (name == "pt") {
        info.m_nShellCommand = ShellCommand::FilePrintTo;
    } else if (name == "dde") {
        info.m_nShellCommand = ShellCommand::FileDDE;
    } else if (EqualsNoCase(name, "Unregister") || EqualsNoCase(name, "Unregserver")) {
        info.m_nShellCommand = ShellCommand::AppUnregister;
    } else if (EqualsNoCase(name, "Embedding")) {
        info.m_bRunEmbedded = true;
    }
}

}  // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLineInfo info;
    // Non-flag parameters by position, so that the printer names keep their
    // meaning wherever "pt" stands on the line.
    std::vector<const std::string*> names;
    for (const std::string& arg : args) {
        // A lone "-" is a flag with an empty name and matches nothing; an empty parameter counts
        // as a name and takes up a position.
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/'))
            ApplyFlag(std::string_view(arg).substr(1), info);
        else
            names.push_back(&arg);
    }

    if (!names.empty())
        info.m_strFileName = *names[0];
    if (info.m_nShellCommand == ShellCommand::FilePrintTo) {
        std::string* const fields[] = {&info.m_strPrinterName, &info.m_strDriverName, &info.m_strPortName};
        // With only a file and one more name, just the printer is filled.
        for (std::size_t i = 0; i < 3 && i + 1 < names.size(); ++i)
            *fields[i] = *names[i + 1];
    }
    if (info.m_nShellCommand == ShellCommand::FileNew && !info.m_strFileName.empty())
        info.m_nShellCommand = ShellCommand::FileOpen;
    return info;
}

}  // namespace holtscan
