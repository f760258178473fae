// The link opener's fallback command line and its failure texts.
#include "about/link_command.h"

namespace holtscan {

namespace {

constexpr std::string_view kQuotedPlaceholder = "\"%1\"";
constexpr std::string_view kPlaceholder = "%1";
constexpr std::string_view kHtmClass = ".htm";

}  // namespace

std::string OpenFailureText(int code)
{
    switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30:
        return "The DDE transaction could not\nbe completed because other DDE transactions\n"
               "were being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    // Codes without wording of their own keep their number in the text: 4 gives "Unknown Error (4)
    // occurred."
    default: return "Unknown Error (" + std::to_string(code) + ") occurred.";
    }
}

std::string OpenErrorMessage(int code)
{
    return std::string(kOpenErrorPrefix) + OpenFailureText(code);
}

std::size_t FindQuotedPlaceholder(std::string_view command, const LeadByteTest& codePage)
{
    std::size_t at = 0;
    while (at < command.size()) {
        // Near the end compare sees fewer bytes than the placeholder has and reports a difference,
        // so no length check is needed.
        if (command.compare(at, kQuotedPlaceholder.size(), kQuotedPlaceholder) == 0)
            return at;
        // A lead byte and its trail byte are one character; a match that
        // began on the trail byte would cut the command inside a character.
        const bool lead = codePage.IsLeadByte(static_cast<unsigned char>(command[at]));
        // A lead byte that ends the text has no trail byte and counts as one, so the walk stops
        // exactly at the size.
        at += lead && at + 1 < command.size() ? 2 : 1;
    }
    return std::string_view::npos;
}

std::string_view CutAtPlaceholder(std::string_view command, const LeadByteTest& codePage)
{
    std::size_t cut = FindQuotedPlaceholder(command, codePage);
    // The bare form counts only when no quoted one was found: app.exe -url %1 -x is cut right
    // after the blank that follows -url, and the -x goes too.
    if (cut == std::string_view::npos)
        cut = command.find(kPlaceholder);
    // With neither form present cut is still npos, and substr keeps the whole command. The result
    // is a view into the caller's text, which must outlive it.
    return command.substr(0, cut);
}

std::string BuildLaunchCommand(std::string_view registered, std::string_view target,
                               const LeadByteTest& codePage)
{
    const std::string_view program = CutAtPlaceholder(registered, codePage);
    std::string line;
    line.reserve(program.size() + 1 + target.size());
    line += program;
    // Added even when the cut left a blank: app.exe "%1" with the target a.htm becomes app.exe,
    // two blanks, a.htm.
    line += ' ';
    line += target;
    return line;
}

int OpenTargetWith(LinkPlatform& platform, std::string_view target, int showCmd)
{
    const std::string targetText(target);
    const int shellResult = platform.ShellOpen(targetText, showCmd);
    if (IsOpenSuccess(shellResult))
        return shellResult;

    // The shell refused: start whatever opens ".htm" documents. Without
    // that command the shell's own reason is the one worth reporting.
    std::string documentClass;
    // The command takes two lookups: the default value of .htm names a class, and the command is
    // stored under that class. A value of htmlfile makes the second key
    // htmlfile\shell\open\command.
    if (platform.ReadClassesRootDefault(std::string(kHtmClass), documentClass) != 0)
        return shellResult;
    std::string command;
    if (platform.ReadClassesRootDefault(documentClass + std::string(kOpenCommandSuffix), command) != 0)
        return shellResult;
    // From here the launcher's result replaces the shell's, even when it is a failure, so the
    // caller then reports the launcher's code.
    return platform.Launch(BuildLaunchCommand(command, target, platform), showCmd);
}

}  // namespace holtscan
