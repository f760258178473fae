// What the program runs on, asked once.
#include "framework/platform.h"

#include <windows.h>

#include <cstring>

bool RunningOnWine() noexcept
{
    static const bool wine = [] {
        // Loaded in every process, so there is nothing to load or free.
        HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

PlatformPath CurrentPlatformPath() noexcept
{
    static const PlatformPath path = [] {
#ifdef HOLTSCAN_CHECK_WINDOWS
        char chosen[16] = "";
        const DWORD n = ::GetEnvironmentVariableA("HOLTSCAN_PLATFORM_PATH", chosen, sizeof chosen);
        if (n > 0 && n < sizeof chosen) {
            if (std::strcmp(chosen, "windows") == 0)
                return PlatformPath::Windows;
            if (std::strcmp(chosen, "wine") == 0)
                return PlatformPath::Wine;
        }
#endif
        return RunningOnWine() ? PlatformPath::Wine : PlatformPath::Windows;
    }();
    return path;
}
