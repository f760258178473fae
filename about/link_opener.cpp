// The link opener over the shell, the registry and the launcher.
#include "about/link_opener.h"

#include <cstring>
#include <string>

#include "about/link_command.h"
#include "framework/ansi_code_page.h"
#include "framework/app.h"
#include "framework/handles.h"

namespace {

// Longest target given to Wine's shell: it ends the process on one of
// about a thousand characters (URL or path).
constexpr size_t kLongestWineShellTarget = 900;

class Win32LinkPlatform final : public holtscan::LinkPlatform {
public:
    explicit Win32LinkPlatform(ShellHost host) : m_host(host) {}

    int ShellOpen(const std::string& target, int showCmd) override
    {
        if (m_host == ShellHost::Wine && target.size() > kLongestWineShellTarget)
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
    bool IsLeadByte(unsigned char byte) const override { return CAnsiCodePage().IsLeadByte(byte); }

private:
    ShellHost m_host;
};

}  // namespace

ShellHost CurrentShellHost()
{
    static const ShellHost host = [] {
        // Loaded in every process, so there is nothing to load or free.
        HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version") ? ShellHost::Wine : ShellHost::Windows;
    }();
    return host;
}

int OpenTarget(const char* target, int showCmd)
{
    return OpenTarget(target, showCmd, CurrentShellHost());
}

int OpenTarget(const char* target, int showCmd, ShellHost host)
{
    Win32LinkPlatform platform(host);
    return holtscan::OpenTargetWith(platform, target ? target : "", showCmd);
}

LONG ReadDefaultValue(HKEY root, const char* subKey, char* out)
{
    handles::UniqueKey key;
    LONG status = ::RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, key.put());
    if (status != ERROR_SUCCESS)
        return status;
    char value[kDefaultValueSize] = "";
    LONG size = sizeof value;
    status = ::RegQueryValueA(key.get(), nullptr, value, &size);
    if (status == ERROR_SUCCESS && std::memchr(value, '\0', sizeof value) == nullptr)
        status = ERROR_MORE_DATA;  // stored without its NUL and filling the buffer
    if (status == ERROR_SUCCESS)
        ::lstrcpyA(out, value);
    return status;
}

void ShowOpenError(int code)
{
    AfxMessageBox(holtscan::OpenErrorMessage(code).c_str(), MB_ICONEXCLAMATION, 0);
}
