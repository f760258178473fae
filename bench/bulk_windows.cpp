// Benchmark fixture: a process that owns a given number of titled top-level
// windows ("Bulk 0001", ...), so the fill measures other programs' windows.
//
//   bulk_windows.exe COUNT READY_EVENT QUIT_EVENT
//
// Sets READY_EVENT once every window exists and ends when QUIT_EVENT is set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr char kClassName[] = "HoltscanBenchBulk";

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    if (__argc < 4)
        return 2;
    const int count = std::atoi(__argv[1]);
    HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, __argv[2]);
    HANDLE quit = ::OpenEventA(SYNCHRONIZE, FALSE, __argv[3]);
    if (!ready || !quit)
        return 3;

    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    ::RegisterClassA(&wc);

    // Hidden: the fill lists hidden windows too, and the desktop stays cheap
    // to draw. Every tenth is minimized and every tenth maximized, so the
    // state queries do not always answer the same.
    std::vector<HWND> windows;
    windows.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        char title[32];
        std::snprintf(title, sizeof title, "Bulk %04d", i);
        DWORD style = WS_OVERLAPPEDWINDOW;
        if (i % 10 == 3)
            style |= WS_MINIMIZE;
        if (i % 10 == 7)
            style |= WS_MAXIMIZE;
        windows.push_back(::CreateWindowExA(0, kClassName, title, style, 10, 10, 200, 100, nullptr, nullptr,
                                            instance, nullptr));
    }
    ::SetEvent(ready);

    for (;;) {
        const DWORD r = ::MsgWaitForMultipleObjects(1, &quit, FALSE, INFINITE, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    for (HWND hwnd : windows)
        ::DestroyWindow(hwnd);
    return 0;
}
