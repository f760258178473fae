// SendInput wrappers; Wine feeds these into the same queue as real hardware input.
#include "support/input.h"

#include "support/retries.h"
#include "support/wait.h"

namespace e2e {

namespace {

// A short breath between input events, so that mouse moves are seen as separate steps.
constexpr Duration kInputGap{15};

bool IsExtendedKey(WORD vk)
{
    switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_APPS: return true;
    default: return false;
    }
}

void SendKey(WORD vk, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &input, sizeof input);
    Pause(kInputGap);
}

void SendMouse(DWORD flags, POINT screen)
{
    // Absolute coordinates run from 0 to 65535 over the primary screen; rounding up
    // makes them map back onto the very pixel asked for.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((screen.x * 65536LL + width - 1) / width);
    input.mi.dy = static_cast<LONG>((screen.y * 65536LL + height - 1) / height);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
    Pause(kInputGap);
}

// SetForegroundWindow refuses, returning FALSE, a process that the rules
// under SetForegroundWindow do not let take the foreground; a thread attached
// to the foreground thread's input shares its input state, which they allow.
// A request that was granted may still take effect a moment later: the
// caller waits for it.
void AskForForeground(HWND hwnd)
{
    if (SetForegroundWindow(hwnd)) {
        return;
    }
    const HWND current = GetForegroundWindow();
    const DWORD foregroundThread = current ? GetWindowThreadProcessId(current, nullptr) : 0;
    const DWORD ownThread = GetCurrentThreadId();
    if (foregroundThread == 0 || foregroundThread == ownThread ||
        !AttachThreadInput(ownThread, foregroundThread, TRUE)) {
        return;
    }
    SetForegroundWindow(hwnd);
    AttachThreadInput(ownThread, foregroundThread, FALSE);
}

}  // namespace

bool BringToFront(HWND hwnd)
{
    int asked = 0;
    const bool front = WaitUntil([&] {
        if (GetForegroundWindow() == hwnd) {
            return true;
        }
        AskForForeground(hwnd);
        ++asked;
        return GetForegroundWindow() == hwnd;
    });
    // Counted once a call, however many polls it took.
    if (asked > 1) {
        CountRetry("SetForegroundWindow asked again");
    }
    return front;
}

void PressKey(WORD virtualKey, std::initializer_list<WORD> modifiers)
{
    for (WORD m : modifiers) {
        SendKey(m, true);
    }
    SendKey(virtualKey, true);
    SendKey(virtualKey, false);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
        SendKey(*m, false);
    }
}

void MoveMouseTo(POINT screen)
{
    SendMouse(0, screen);
}

void ClickAt(POINT screen, MouseButton button, std::initializer_list<WORD> modifiers)
{
    const bool left = button == MouseButton::Left;
    MoveMouseTo(screen);
    for (WORD m : modifiers) {
        SendKey(m, true);
    }
    SendMouse(left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN, screen);
    SendMouse(left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP, screen);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
        SendKey(*m, false);
    }
}

void PressLeftButton(POINT screen, bool down)
{
    SendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, screen);
    Pause(kInputGap);  // a drag's ends get a longer breath than its moves
}

void DragMouse(POINT from, POINT to, MouseButton button)
{
    const bool left = button == MouseButton::Left;
    constexpr int kSteps = 8;
    MoveMouseTo(from);
    SendMouse(left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN, from);
    for (int i = 1; i <= kSteps; ++i) {
        MoveMouseTo({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    }
    SendMouse(left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP, to);
}

POINT CenterOf(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace e2e
