// The show commands' side of other threads' windows: what a show leaves a
// window as, and the wait for its thread to have made it.
#include "winlist/show_targets.h"

namespace holtscan {
namespace {

// What a show command leaves a window as, told from the window's styles
// alone, so that it can be read without asking the window's thread.
enum class ShownAs { Iconic, NotIconic, Zoomed, NotZoomed, Visible, Hidden };

ShownAs ExpectedAfter(HWND hwnd, int showCmd) noexcept
{
    switch (showCmd) {
    case SW_MINIMIZE: return ShownAs::Iconic;
    case SW_SHOWMAXIMIZED: return ShownAs::Zoomed;
    case SW_HIDE: return ShownAs::Hidden;
    case SW_RESTORE:
        // Restored from minimized it may come back maximized.
        if (::IsIconic(hwnd))
            return ShownAs::NotIconic;
        return ::IsZoomed(hwnd) ? ShownAs::NotZoomed : ShownAs::Visible;
    default: return ShownAs::Visible;
    }
}

bool Holds(HWND hwnd, ShownAs state) noexcept
{
    switch (state) {
    case ShownAs::Iconic: return ::IsIconic(hwnd) != FALSE;
    case ShownAs::NotIconic: return !::IsIconic(hwnd);
    case ShownAs::Zoomed: return ::IsZoomed(hwnd) != FALSE;
    case ShownAs::NotZoomed: return !::IsZoomed(hwnd);
    case ShownAs::Visible: return ::IsWindowVisible(hwnd) != FALSE;
    case ShownAs::Hidden: return !::IsWindowVisible(hwnd);
    }
    return true;
}

// Lets the messages other threads send us in meanwhile, for at most ms:
// one of them may be what the window's thread waits for before it goes on.
void TakeSentMessages(DWORD ms) noexcept
{
    if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

std::uint32_t ShowTargets::NowMs()
{
    return ::GetTickCount();
}

std::uint32_t ShowTargets::ThreadOf(std::uintptr_t window)
{
    return ::GetWindowThreadProcessId(reinterpret_cast<HWND>(window), nullptr);
}

bool ShowTargets::IsOwnThread(std::uint32_t thread)
{
    return thread == ::GetCurrentThreadId();
}

void ShowTargets::ShowNow(std::uintptr_t window) const
{
    ::ShowWindow(reinterpret_cast<HWND>(window), showCmd);
}

// ShowWindowAsync posts the show to the window's own queue, which its
// thread takes in order, so shows handed over keep the order they were
// given in. The show is made once the window's styles say so, and its
// messages are over once its thread answers a message sent after that:
// a thread takes a sent message only when it looks for messages again.
void ShowTargets::ShowWaitingAtMost(std::uintptr_t window, std::uint32_t bound) const
{
    HWND hwnd = reinterpret_cast<HWND>(window);
    const ShownAs expected = ExpectedAfter(hwnd, showCmd);
    if (showCmd != SW_HIDE && showCmd != SW_MINIMIZE) {
        // Activating is that thread's now; we may hand it our right to.
        DWORD process = 0;
        ::GetWindowThreadProcessId(hwnd, &process);
        ::AllowSetForegroundWindow(process);
    }
    ::ShowWindowAsync(hwnd, showCmd);
    const DWORD start = ::GetTickCount();
    for (;;) {
        const bool made = Holds(hwnd, expected);
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= bound)
            return;
        // Not SMTO_BLOCK: while it waits, we answer what is sent to us.
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, bound - spent,
                                   &result) ||
            made || !::IsWindow(hwnd))
            return;
        // It answered before it took the show, which waits in its queue
        // behind the sent messages.
        TakeSentMessages(1);
    }
}

}  // namespace holtscan
