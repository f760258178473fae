// Opening a link target through the desktop shell, with the program registered
// for ".htm" documents as the fallback, and the error box for a failure.
#pragma once

#include <windows.h>

// Size of the buffer ReadDefaultValue fills, its NUL included.
inline constexpr DWORD kDefaultValueSize = 260;

// Asks the shell to open target; when it refuses, launches the ".htm" open
// command with the target. The shell's or the launcher's result: above 32
// is success, 0 to 32 a failure code.
int OpenTarget(const char* target, int showCmd);

// The shell that OpenTarget asks: under Wine a long target is refused as
// not found and goes to the ".htm" command (forks::ShellFailsOnLongTargets
// says why); Windows' shell is asked whatever the length.
enum class ShellHost { Windows, Wine };

// Wine when forks::ShellFailsOnLongTargets().
ShellHost CurrentShellHost();

// OpenTarget as it behaves with that shell.
int OpenTarget(const char* target, int showCmd, ShellHost host);

// Reads the default value of root\subKey into out (kDefaultValueSize bytes).
// ERROR_SUCCESS, or the registry's error with out untouched; a value that
// does not fit is an error. out may be the buffer that holds subKey.
LONG ReadDefaultValue(HKEY root, const char* subKey, char* out);

// The modal box that explains a failure code in words.
void ShowOpenError(int code);
