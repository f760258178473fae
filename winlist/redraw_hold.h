// The list's drawing held back while the fill builds its rows, and given
// back with one paint: the tuned way under Wine, the documented one on
// Windows.
#pragma once

#include <windows.h>

#include <array>

namespace holtscan {

// What a window's scroll bars show: which of them are there, and each one's
// range, page and position.
struct ScrollBars {
    DWORD shown = 0;
    std::array<int, 4> vert{};
    std::array<int, 4> horz{};
    bool operator==(const ScrollBars&) const = default;
};
ScrollBars ReadScrollBars(HWND wnd) noexcept;

// The drawing held back for the fill given back, with one paint after;
// before is what the scroll bars showed when drawing stopped.
void ResumeDrawing(HWND list, const ScrollBars& before) noexcept;

// The list's drawing held back while it lives, given back with one paint on
// every way out, a fill that throws included.
class RedrawHold {
public:
    explicit RedrawHold(HWND list) noexcept : m_list(list), m_before(ReadScrollBars(list))
    {
        ::SendMessageA(m_list, WM_SETREDRAW, FALSE, 0);
    }
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;
    ~RedrawHold() { ResumeDrawing(m_list, m_before); }

private:
    HWND m_list;
    const ScrollBars m_before;
};

}  // namespace holtscan
