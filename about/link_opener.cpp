// The link opener over the shell, the registry and the launcher.
#include "about/link_opener.h"

#include <objbase.h>

#include <cstring>
#include <string>

#include "about/link_command.h"
#include "framework/ansi_code_page.h"
#include "framework/app.h"
#include "framework/handles.h"
#include "framework/platform.h"

namespace {

// COM on this thread, apartment-threaded, for as long as the object lives:
// the shell may carry a verb out through COM (browsers' web handlers are
// such), and asks its caller to have COM set up so. ole32 is loaded here,
// not at start-up, which never needs it.
class ComApartment {
public:
    ComApartment() : m_thread(::GetCurrentThreadId())
    {
        char path[MAX_PATH];
        const UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
        if (length == 0 || length + sizeof "\\ole32.dll" > MAX_PATH)
            return;
        ::lstrcpyA(path + length, "\\ole32.dll");
        m_ole32.reset(::LoadLibraryA(path));
        if (!m_ole32)
            return;
        const auto initialize =
            reinterpret_cast<decltype(&::CoInitializeEx)>(::GetProcAddress(m_ole32.get(), "CoInitializeEx"));
        m_uninitialize =
            reinterpret_cast<decltype(&::CoUninitialize)>(::GetProcAddress(m_ole32.get(), "CoUninitialize"));
        // S_FALSE too is a call to undo: COM was already set up as asked.
        m_initialized = initialize && m_uninitialize &&
                        SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    }
    ~ComApartment()
    {
        // Undone on the thread that set it up, or not at all.
        if (m_initialized && ::GetCurrentThreadId() == m_thread)
            m_uninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    DWORD m_thread;
    handles::UniqueModule m_ole32;
    decltype(&::CoUninitialize) m_uninitialize = nullptr;
    bool m_initialized = false;
};

// Set up at the first link followed, undone when the program ends.
void EnsureComForShell()
{
    static const ComApartment apartment;
}

class Win32LinkPlatform final : public holtscan::LinkPlatform {
public:
    explicit Win32LinkPlatform(ShellHost host) : m_host(host) {}

    int ShellOpen(const std::string& target, int showCmd) override
    {
        if (m_host == ShellHost::Wine && target.size() > forks::kLongestWineShellTarget)
            return SE_ERR_FNF;
        EnsureComForShell();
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
    return forks::ShellFailsOnLongTargets() ? ShellHost::Wine : ShellHost::Windows;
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
