// Resource data and window classes of the program's module.
#include "framework/resources.h"

#include "framework/app.h"

// Finds raw resource data and registers window classes, both against the module handle that
// AfxGetResourceHandle returns.
const void* LockResourceData(UINT id, LPCSTR type, DWORD* size)
{
    HINSTANCE inst = AfxGetResourceHandle();
    HRSRC res = ::FindResourceA(inst, MAKEINTRESOURCEA(id), type);
    if (!res)
        return nullptr;
    // A missing resource has already returned, so the caller's size is then left unwritten.
    if (size)
        *size = ::SizeofResource(inst, res);
    return ::LockResource(::LoadResource(inst, res));
}

bool RegisterWindowClass(const char* name, UINT style, HBRUSH background, HICON icon, HICON smallIcon)
{
    HINSTANCE inst = AfxGetResourceHandle();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // A class already registered under this name is kept as it is; the style, brush and icons
    // passed are ignored.
    if (::GetClassInfoExA(inst, name, &wc))
        return true;
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = inst;
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return ::RegisterClassExA(&wc) != 0;
}
