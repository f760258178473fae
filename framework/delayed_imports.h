// The loading behind the functions of comdlg32, shell32 and winspool that
// the program binds at their first call instead of importing them.
#pragma once

#include <windows.h>

// The function of the DLL in the system folder, loading the DLL; null, and
// the DLL left as it was, when either cannot be had.
FARPROC LoadSystemFunction(const char* dll, const char* name) noexcept;
