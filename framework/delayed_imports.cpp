// The few functions of comdlg32, shell32 and winspool that the program
// calls: printing, the Open dialog and the link's open verb. None of these
// DLLs (nor what they pull in) is loaded before the entry point: each is
// loaded at the first call of one of its functions, so start-up, which
// calls none of them, never pays for them. A call to any other function
// of theirs fails to link (see the program's link in CMakeLists.txt).
//
// The headers declare most of these functions as imported, so every call
// goes through a pointer named like the import library's. The pointers are
// defined here, each starting at a stub that loads the DLL, points the
// pointer at the real function and calls it; the linker then takes them
// from here rather than from the import libraries.
#include <windows.h>
#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>
#include <winspool.h>

#include "framework/delayed_imports.h"

FARPROC LoadSystemFunction(const char* dll, const char* name) noexcept
{
    // From the system folder by its full path: winspool.drv is no known DLL,
    // and a copy beside the program must not be taken for it.
    char path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + 1 + ::lstrlenA(dll) >= MAX_PATH)
        return nullptr;
    path[length] = '\\';
    ::lstrcpyA(path + length + 1, dll);
    HMODULE module = ::LoadLibraryA(path);
    if (!module)
        return nullptr;
    // A found function keeps its DLL loaded for good; without one, nothing
    // holds the DLL, and each later call would load it once more.
    FARPROC function = ::GetProcAddress(module, name);
    if (!function)
        ::FreeLibrary(module);
    return function;
}

namespace {

// Points slot at the function, or leaves it as it is and returns false
// when the DLL or the function cannot be had.
template <class Function>
bool Bind(Function& slot, const char* dll, const char* name)
{
    const FARPROC function = LoadSystemFunction(dll, name);
    if (!function)
        return false;
    slot = reinterpret_cast<Function>(function);
    return true;
}

HINSTANCE WINAPI FirstShellExecuteA(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
BOOL WINAPI FirstGetOpenFileNameA(LPOPENFILENAMEA);
BOOL WINAPI FirstPrintDlgA(LPPRINTDLGA);
DWORD WINAPI FirstCommDlgExtendedError();

}  // namespace

extern "C" {
decltype(&::ShellExecuteA) g_shellExecuteA __asm__("__imp__ShellExecuteA@24") = FirstShellExecuteA;
decltype(&::GetOpenFileNameA) g_getOpenFileNameA __asm__("__imp__GetOpenFileNameA@4") = FirstGetOpenFileNameA;
decltype(&::PrintDlgA) g_printDlgA __asm__("__imp__PrintDlgA@4") = FirstPrintDlgA;
decltype(&::CommDlgExtendedError) g_commDlgExtendedError __asm__("__imp__CommDlgExtendedError@0") =
    FirstCommDlgExtendedError;
}

namespace {

HINSTANCE WINAPI FirstShellExecuteA(HWND wnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                                    INT show)
{
    if (!Bind(g_shellExecuteA, "shell32.dll", "ShellExecuteA"))
        return reinterpret_cast<HINSTANCE>(SE_ERR_DLLNOTFOUND);
    return g_shellExecuteA(wnd, verb, file, parameters, folder, show);
}

BOOL WINAPI FirstGetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    if (!Bind(g_getOpenFileNameA, "comdlg32.dll", "GetOpenFileNameA"))
        return FALSE;
    return g_getOpenFileNameA(ofn);
}

BOOL WINAPI FirstPrintDlgA(LPPRINTDLGA pd)
{
    if (!Bind(g_printDlgA, "comdlg32.dll", "PrintDlgA"))
        return FALSE;
    return g_printDlgA(pd);
}

DWORD WINAPI FirstCommDlgExtendedError()
{
    if (!Bind(g_commDlgExtendedError, "comdlg32.dll", "CommDlgExtendedError"))
        return CDERR_INITIALIZATION;
    return g_commDlgExtendedError();
}

}  // namespace

// winspool's header does not declare its functions as imported, so the
// calls are to the function itself, which is this one.
BOOL WINAPI EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                          LPDWORD returned)
{
    static decltype(&::EnumPrintersA) real = nullptr;
    if (!real && !Bind(real, "winspool.drv", "EnumPrintersA")) {
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return real(flags, name, level, buffer, size, needed, returned);
}
