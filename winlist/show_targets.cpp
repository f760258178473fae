// The show commands' side of other threads' windows: what a show leaves a
// window as, and the wait for its thread to have made it.
#include "winlist/show_targets.h"

#include <algorithm>
#include <map>
#include <optional>

namespace holtscan {
namespace {

// What a show command leaves a window as, told from the window's styles
// alone, so that it can be read without asking the window's thread.
enum class ShownAs { Iconic, NotIconic, Zoomed, NotZoomed, Visible, Hidden };

// What the show leaves the window as, after the show still in its queue
// when there is one. Only Restore depends on what came before: restored
// from minimized, a window may come back maximized.
ShownAs ExpectedAfter(HWND hwnd, int showCmd, std::optional<ShownAs> queued) noexcept
{
    switch (showCmd) {
    case SW_MINIMIZE: return ShownAs::Iconic;
    case SW_SHOWMAXIMIZED: return ShownAs::Zoomed;
    case SW_HIDE: return ShownAs::Hidden;
    case SW_RESTORE: {
        const bool iconic = queued ? *queued == ShownAs::Iconic : ::IsIconic(hwnd) != FALSE;
        if (iconic)
            return ShownAs::NotIconic;
        const bool zoomed = queued ? *queued == ShownAs::Zoomed : ::IsZoomed(hwnd) != FALSE;
        return zoomed ? ShownAs::NotZoomed : ShownAs::Visible;
    }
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

// The last show handed to each window that its thread was not seen to make,
// by this command or an earlier one. While it waits in the window's queue
// the styles say what the window was, not what it is about to be.
class UnmadeShows {
public:
    static UnmadeShows& Of() noexcept
    {
        static UnmadeShows shows;
        return shows;
    }
    std::optional<ShownAs> Find(HWND hwnd) const
    {
        const auto found = m_shows.find(hwnd);
        return found == m_shows.end() ? std::nullopt : std::optional<ShownAs>(found->second);
    }
    void Made(HWND hwnd) { m_shows.erase(hwnd); }
    void Note(HWND hwnd, ShownAs expected)
    {
        m_shows[hwnd] = expected;
        // Windows gone since are forgotten now and then, not at every show:
        // a hundred windows of a stuck thread are noted in one command.
        if (m_shows.size() < m_forgetAt)
            return;
        std::erase_if(m_shows, [](const auto& entry) { return !::IsWindow(entry.first); });
        m_forgetAt = std::max<std::size_t>(kForgetFirstAt, 2 * m_shows.size());
    }

private:
    static constexpr std::size_t kForgetFirstAt = 64;
    std::map<HWND, ShownAs> m_shows;
    std::size_t m_forgetAt = kForgetFirstAt;
};

// Lets the messages other threads send us in meanwhile, for at most ms:
// one of them may be what the window's thread waits for before it goes on.
void TakeSentMessages(DWORD ms) noexcept
{
    if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Waits at most ms for the window to hold the state with its thread done
// with the messages that made it; true once it does, or the window is gone.
// Its messages are over once its thread answers a message sent after the
// state held: a thread takes a sent message only when it looks for
// messages again.
bool MadeWithin(HWND hwnd, ShownAs expected, DWORD ms) noexcept
{
    if (ms == 0)
        return false;
    const DWORD start = ::GetTickCount();
    for (;;) {
        const bool made = Holds(hwnd, expected);
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= ms)
            return false;
        // Not SMTO_BLOCK: while it waits, we answer what is sent to us.
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, ms - spent, &result))
            return !::IsWindow(hwnd);
        if (made || !::IsWindow(hwnd))
            return true;
        // It answered before it took the show, which waits in its queue
        // behind the sent messages.
        TakeSentMessages(1);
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
// given in.
void ShowTargets::ShowWaitingAtMost(std::uintptr_t window, std::uint32_t bound) const
{
    HWND hwnd = reinterpret_cast<HWND>(window);
    const DWORD start = ::GetTickCount();
    UnmadeShows& unmade = UnmadeShows::Of();
    // An earlier show still in its queue is waited for before this one is
    // handed over: once both were, the styles could come back to what they
    // are now, and the wait would end before either was made.
    const std::optional<ShownAs> earlier = unmade.Find(hwnd);
    const bool behind = earlier && !MadeWithin(hwnd, *earlier, bound);
    const ShownAs expected = ExpectedAfter(hwnd, showCmd, behind ? earlier : std::nullopt);

    if (showCmd != SW_HIDE && showCmd != SW_MINIMIZE) {
        // The window's own thread makes the show, and with it the
        // activation: Windows lets a process in the background set the
        // foreground window only when the one in front allows it to.
        DWORD process = 0;
        ::GetWindowThreadProcessId(hwnd, &process);
        ::AllowSetForegroundWindow(process);
    }
    ::ShowWindowAsync(hwnd, showCmd);
    const DWORD spent = ::GetTickCount() - start;
    if (MadeWithin(hwnd, expected, spent < bound ? bound - spent : 0))
        unmade.Made(hwnd);
    else
        unmade.Note(hwnd, expected);
}

}  // namespace holtscan
