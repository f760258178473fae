// Fixture windows of the tests' own that find their object from their window procedure.
#pragma once

#include <windows.h>

namespace e2e {

// The object given as CreateWindowEx's last argument, kept in the window's
// user data from WM_NCCREATE on; null for the few messages before it.
template <class T>
T* WindowSelf(HWND hwnd, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

}  // namespace e2e
