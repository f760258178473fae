// The link opener's logic: the success test, the fallback command line built
// from the registered ".htm" open command, and the failure texts.
// Platform-free: the shell, the registry and the launcher are reached through
// LinkPlatform, which the Win32 side implements.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/text_walk.h"

namespace holtscan {

inline constexpr std::string_view kOpenErrorPrefix = "Can't open link:\n\n";
inline constexpr std::size_t kRegistryValueSize = 260;  // with its NUL
inline constexpr std::string_view kOpenCommandSuffix = "\\shell\\open\\command";

// Results above 32 are successes; 0 to 32 (and anything else) are failures.
constexpr bool IsOpenSuccess(int code) noexcept
{
    return code > 32;
}

// The worded text for a result code, without the prefix.
std::string OpenFailureText(int code);
// The prefix, then the text: what the error box shows.
std::string OpenErrorMessage(int code);

// Offset of the first "\"%1\"" that starts on a character boundary, walking
// the text character by character (a lead byte and its trail byte are one
// character), or npos.
std::size_t FindQuotedPlaceholder(std::string_view command, const LeadByteTest& codePage);

// The registered command cut at its placeholder: at the opening quote of the
// first quoted placeholder, else at the first byte-wise "%1", else whole.
std::string_view CutAtPlaceholder(std::string_view command, const LeadByteTest& codePage);

// The cut command, one blank, then the target, unquoted. Never truncated.
std::string BuildLaunchCommand(std::string_view registered, std::string_view target,
                               const LeadByteTest& codePage);

// What the opener needs of the platform.
class LinkPlatform : public LeadByteTest {
public:
    // ShellExecuteA(NULL, "open", target, NULL, NULL, showCmd).
    virtual int ShellOpen(const std::string& target, int showCmd) = 0;
    // The default value of HKEY_CLASSES_ROOT\subKey, at most 259 bytes.
    // Returns 0 (ERROR_SUCCESS) and sets value, or a registry error and
    // leaves value untouched.
    virtual long ReadClassesRootDefault(const std::string& subKey, std::string& value) = 0;
    // WinExec(commandLine, showCmd).
    virtual int Launch(const std::string& commandLine, int showCmd) = 0;
};

// Opens target through the shell, falling back to the ".htm" open command.
// Returns the shell's result, or the launcher's when the fallback was built.
int OpenTargetWith(LinkPlatform& platform, std::string_view target, int showCmd);

}  // namespace holtscan
