// SendInput wrappers; Wine feeds these into the same queue as real hardware input.
#include "support/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "support/desktop.h"
#include "support/retries.h"
#include "support/session.h"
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

// How long input waits for another program's window to leave the front or
// the point before the test gives up: a notification that pops up goes
// again in a moment, a window the person works in does not.
constexpr Duration kForeignBound{3000};

std::string Named(HWND hwnd)
{
    std::string title = WindowTitle(hwnd);
    return title.empty() ? "of class " + ClassName(hwnd) : "'" + title + "'";
}

// A window of the tests' processes, or one that such a window owns: a
// printer driver may show its dialog for our job from a process of its own.
bool IsTestsWindow(HWND root)
{
    for (HWND hwnd = root; hwnd; hwnd = GetWindow(hwnd, GW_OWNER)) {
        if (IsOwnWindow(hwnd)) {
            return true;
        }
    }
    return false;
}

// Why input may not be given now, or nothing when it may: keys go to the
// window in front, a click to the one under the point.
std::optional<std::string> WhyNotOurs(const POINT* at)
{
    const HWND front = GetForegroundWindow();
    if (!front) {
        return std::string("no window is in front");
    }
    if (!IsTestsWindow(front)) {
        return "another program's window " + Named(front) + " is in front";
    }
    if (at) {
        const HWND under = WindowFromPoint(*at);
        const HWND root = under ? GetAncestor(under, GA_ROOT) : nullptr;
        char where[48];
        std::snprintf(where, sizeof where, "%ld,%ld", at->x, at->y);
        if (!root) {
            return std::string("no window is under ") + where;
        }
        if (!IsTestsWindow(root)) {
            return "another program's window " + Named(root) + " is under " + where;
        }
    }
    return std::nullopt;
}

// The one gate of every key and click the tests inject: false, with the
// reason as a failure, when it may not be sent.
bool MaySend(const POINT* at)
{
    std::optional<std::string> why;
    if (WaitUntil([&] { return !(why = WhyNotOurs(at)); }, kForeignBound)) {
        return true;
    }
    ADD_FAILURE() << "input not sent: " << *why;
    return false;
}

INPUT KeyEvent(WORD vk, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

INPUT MouseEvent(DWORD flags, POINT screen)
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
    return input;
}

void Send(std::vector<INPUT> events)
{
    SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    Pause(kInputGap);
}

// The modifiers pressed, the key or button pressed and released, the
// modifiers released, in one call: the system queues them one after the
// other with nothing between, so a window that the press closes does not
// hand the releases to whatever comes to the front next.
std::vector<INPUT> Chord(std::initializer_list<WORD> modifiers, INPUT press, INPUT release)
{
    std::vector<INPUT> events;
    for (WORD m : modifiers) {
        events.push_back(KeyEvent(m, true));
    }
    events.push_back(press);
    events.push_back(release);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
        events.push_back(KeyEvent(*m, false));
    }
    return events;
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
    KeepClear(hwnd);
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
    if (MaySend(nullptr)) {
        Send(Chord(modifiers, KeyEvent(virtualKey, true), KeyEvent(virtualKey, false)));
    }
}

void MoveMouseTo(POINT screen)
{
    // A move goes where the point is and is nobody's click.
    Send({MouseEvent(0, screen)});
}

void ClickAt(POINT screen, MouseButton button, std::initializer_list<WORD> modifiers)
{
    const bool left = button == MouseButton::Left;
    // Not even the pointer goes there when the click may not.
    if (!MaySend(&screen)) {
        return;
    }
    MoveMouseTo(screen);
    if (MaySend(&screen)) {
        Send(Chord(modifiers, MouseEvent(left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN, screen),
                   MouseEvent(left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP, screen)));
    }
}

void PressLeftButton(POINT screen, bool down)
{
    // A release only lets go what a press here held: it is always sent.
    if (!down || MaySend(&screen)) {
        Send({MouseEvent(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, screen)});
    }
    Pause(kInputGap);  // a drag's ends get a longer breath than its moves
}

void DragMouse(POINT from, POINT to, MouseButton button)
{
    const bool left = button == MouseButton::Left;
    constexpr int kSteps = 8;
    // The button comes up over `to`: what is dropped there must land on ours as well.
    if (!MaySend(&to) || !MaySend(&from)) {
        return;
    }
    MoveMouseTo(from);
    if (!MaySend(&from)) {
        return;
    }
    Send({MouseEvent(left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN, from)});
    for (int i = 1; i <= kSteps; ++i) {
        MoveMouseTo({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    }
    Send({MouseEvent(left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP, to)});
}

void PostInput(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND root = GetAncestor(target, GA_ROOT);
    if (!root || !IsTestsWindow(root)) {
        ADD_FAILURE() << "input not posted: "
                      << (root ? "another program's window " + Named(root) : "no window") << " is its target";
        return;
    }
    PostMessageA(target, message, wParam, lParam);
}

namespace {

// Another program's shown always-on-top windows above `own` that take
// clicks (those WindowFromPoint sees), from the top down.
std::vector<RECT> ForeignTopmostAbove(HWND own)
{
    std::vector<RECT> rects;
    for (HWND hwnd = FindWindowA(nullptr, nullptr); hwnd && hwnd != own;
         hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        const LONG_PTR exStyle = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
        RECT r{};
        if ((exStyle & WS_EX_TOPMOST) == 0 || (exStyle & WS_EX_TRANSPARENT) != 0 || !IsWindowVisible(hwnd) ||
            IsIconic(hwnd) || IsTestsWindow(hwnd) || !GetWindowRect(hwnd, &r) || IsRectEmpty(&r)) {
            continue;
        }
        rects.push_back(r);
    }
    return rects;
}

bool Overlaps(const RECT& r, const std::vector<RECT>& others)
{
    RECT common{};
    for (const RECT& other : others) {
        if (IntersectRect(&common, &r, &other)) {
            return true;
        }
    }
    return false;
}

// The free place nearest to where the window is: its left edge at the work
// area's or at a cover's right, or its right edge at the work area's or at a
// cover's left; the same for top and bottom. Nothing if none is free.
std::optional<POINT> FreePlace(const RECT& now, const std::vector<RECT>& covers)
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const LONG width = now.right - now.left;
    const LONG height = now.bottom - now.top;
    std::vector<LONG> xs{now.left, work.left, work.right - width};
    std::vector<LONG> ys{now.top, work.top, work.bottom - height};
    for (const RECT& c : covers) {
        xs.insert(xs.end(), {c.right, c.left - width});
        ys.insert(ys.end(), {c.bottom, c.top - height});
    }
    std::optional<POINT> best;
    long long bestDistance = 0;
    for (LONG x : xs) {
        for (LONG y : ys) {
            const RECT place{x, y, x + width, y + height};
            if (x < work.left || y < work.top || place.right > work.right || place.bottom > work.bottom ||
                Overlaps(place, covers)) {
                continue;
            }
            const long long distance = (x - now.left) * (x - now.left) + (y - now.top) * (y - now.top);
            if (!best || distance < bestDistance) {
                best = POINT{x, y};
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace

bool KeepClear(HWND hwnd)
{
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    RECT now{};
    if (!root || !IsTestsWindow(root) || IsIconic(root) || !GetWindowRect(root, &now)) {
        return false;
    }
    const std::vector<RECT> covers = ForeignTopmostAbove(root);
    if (!Overlaps(now, covers)) {
        return true;
    }
    if (const auto place = IsZoomed(root) ? std::nullopt : FreePlace(now, covers)) {
        SetWindowPos(root, nullptr, place->x, place->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // Too large to go round them: above them in the always-on-top band,
        // which its owned windows join.
        SetWindowPos(root, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return WaitUntil(
        [&] {
            RECT r{};
            return GetWindowRect(root, &r) && !Overlaps(r, ForeignTopmostAbove(root));
        },
        kForeignBound);
}

POINT CenterOf(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace e2e
