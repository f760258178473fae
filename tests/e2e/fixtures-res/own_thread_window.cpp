// The module of own_thread_window.h: its thread, its window and the window's
// answers.
#include "own_thread_window.h"

#include <atomic>
#include <string>

namespace otw = own_thread_window;

namespace {

std::atomic<WPARAM> g_behaviour{otw::kAnswers};
std::atomic<HWND> g_target{nullptr};

// The title in the process's ANSI code page, as the window gives it.
std::string AnsiTitle()
{
    const int n = ::WideCharToMultiByte(CP_ACP, 0, otw::kTitle, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 0 ? n : 1), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, otw::kTitle, -1, text.data(), n, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case otw::kSetBehaviour:
        g_target = reinterpret_cast<HWND>(lParam);
        g_behaviour = wParam;
        return 1;
    case WM_GETTEXTLENGTH:
        if (g_behaviour == otw::kCountsCharacters)
            return static_cast<LRESULT>(::lstrlenW(otw::kTitle));
        break;
    case WM_GETTEXT:
        switch (g_behaviour.load()) {
        case otw::kClosesTarget:
            g_behaviour = otw::kAnswers;
            ::SendMessageA(g_target, WM_CLOSE, 0, 0);
            break;
        case otw::kSleeps:
            g_behaviour = otw::kAnswers;
            ::Sleep(otw::kSleepMs);
            break;
        case otw::kCountsCharacters: {
            // As much as the room takes, the last character cut if need be.
            const std::string title = AnsiTitle();
            if (wParam == 0)
                return 0;
            const size_t n = title.size() < wParam - 1 ? title.size() : wParam - 1;
            title.copy(reinterpret_cast<char*>(lParam), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        default: break;
        }
        break;
    default: break;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

DWORD WINAPI Run(void* module)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = static_cast<HINSTANCE>(module);
    wc.lpszClassName = otw::kClassName;
    ::RegisterClassA(&wc);
    // An ANSI window with its title given as UTF-16, so that the system
    // holds it exactly whatever the code page.
    if (!::CreateWindowExW(0, L"HoltscanOwnThreadWindow", otw::kTitle, WS_OVERLAPPEDWINDOW, 40, 40, 300, 100,
                           nullptr, nullptr, static_cast<HINSTANCE>(module), nullptr))
        return 1;
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessageA(&msg);
    return 0;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        ::DisableThreadLibraryCalls(module);
        // It runs once the loader is done with us.
        if (HANDLE thread = ::CreateThread(nullptr, 0, Run, module, 0, nullptr))
            ::CloseHandle(thread);
    }
    return TRUE;
}
