// The link opener over the shell, the registry and the launcher.
#include "about/link_opener.h"

#include <cstring>
#include <string>

#include "about/link_command.h"
#include "framework/app.h"

namespace {

class Win32LinkPlatform final : public holtscan::LinkPlatform {
public:
    int ShellOpen(const std::string& target, int showCmd) override
    {
        // Wine's shell overruns a buffer of its own on a target of about a
        // thousand characters (983 and more, URL or path), and the process
        // dies. A target that long is refused here as one the shell cannot
        // find, so that the registered program is given it instead.
        constexpr size_t kLongestShellTarget = 900;
        if (target.size() > kLongestShellTarget)
            return SE_ERR_FNF;
        return static_cast<int>(reinterpret_cast<INT_PTR>(
            ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, showCmd)));
    }

    long ReadClassesRootDefault(const std::string& subKey, std::string& value) override
    {
        char buffer[kDefaultValueSize];
        const LONG status = ReadDefaultValue(HKEY_CLASSES_ROOT, subKey.c_str(), buffer);
        if (status == ERROR_SUCCESS)
            value = buffer;
        return status;
    }

    // The command line is as long as the target needs; nothing is cut.
    int Launch(const std::string& commandLine, int showCmd) override
    {
        return static_cast<int>(::WinExec(commandLine.c_str(), static_cast<UINT>(showCmd)));
    }

    // Lead bytes of the ANSI code page the program's texts are in.
    bool IsLeadByte(unsigned char byte) const override { return ::IsDBCSLeadByte(byte) != FALSE; }
};

}  // namespace

int OpenTarget(const char* target, int showCmd)
{
    Win32LinkPlatform platform;
    return holtscan::OpenTargetWith(platform, target ? target : "", showCmd);
}

LONG ReadDefaultValue(HKEY root, const char* subKey, char* out)
{
    HKEY key = nullptr;
    LONG status = ::RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    char value[kDefaultValueSize] = "";
    LONG size = sizeof value;
    status = ::RegQueryValueA(key, nullptr, value, &size);
    if (status == ERROR_SUCCESS && std::memchr(value, '\0', sizeof value) == nullptr)
        status = ERROR_MORE_DATA;  // stored without its NUL and filling the buffer
    if (status == ERROR_SUCCESS)
        ::lstrcpyA(out, value);
    ::RegCloseKey(key);
    return status;
}

void ShowOpenError(int code)
{
    AfxMessageBox(holtscan::OpenErrorMessage(code).c_str(), MB_ICONEXCLAMATION, 0);
}
