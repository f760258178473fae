// What the program runs on, asked once.
#include "framework/platform.h"

#include <windows.h>

bool RunningOnWine() noexcept
{
    static const bool wine = [] {
        // Loaded in every process, so there is nothing to load or free.
        HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}
