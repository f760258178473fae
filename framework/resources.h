// The program's own resources: raw resource data, and the window classes
// of its windows, registered in its module once each.
#pragma once

#include <windows.h>

// The data of resource id of a type (RT_DIALOG, RT_STRING, or a number of
// our own); null when the module has no such resource. The system keeps it
// for as long as the module is loaded: nothing frees it.
const void* LockResourceData(UINT id, LPCSTR type, DWORD* size = nullptr);

// Registers a window class of the program's module unless it is there
// already: the arrow cursor, the given style and background and, for a
// frame, its icons. The framework's window procedure takes each window
// over when it is made. False when it can be neither found nor registered.
bool RegisterWindowClass(const char* name, UINT style, HBRUSH background, HICON icon = nullptr,
                         HICON smallIcon = nullptr);
