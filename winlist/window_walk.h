// The walk over the desktop's top-level windows that the fill is made of:
// every window with a non-blank title, in Z-order from the top, with the
// state the list shows. The benchmark's baseline walks with it too, so the
// two make the very same queries.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "winlist/row_rule.h"
#include "winlist/z_order.h"

namespace holtscan {

struct TitledWindow {
    HWND hwnd;
    std::string_view title;  // trimmed, never empty; valid during the call
    bool active;
    bool minimized;
    bool maximized;
};

// Calls visit(const TitledWindow&) for each titled window. The foreground
// window is asked for once a row, as the row is made.
template <class Visit>
void WalkTitledWindows(Visit&& visit)
{
    std::string title;
    WalkZOrder(
        ::FindWindowA(nullptr, nullptr), [](HWND hwnd) { return ::GetWindow(hwnd, GW_HWNDNEXT); },
        [&](HWND hwnd) {
            const int length = ::GetWindowTextLengthA(hwnd);
            title.assign(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
            const int got = ::GetWindowTextA(hwnd, title.data(), static_cast<int>(title.size()));
            title.resize(static_cast<size_t>(got > 0 ? got : 0));
            const auto cell = TitleCell(title);
            if (!cell)
                return;
            const bool active = ::GetForegroundWindow() == hwnd;
            const bool minimized = ::IsIconic(hwnd) != 0;
            const bool maximized = ::IsZoomed(hwnd) != 0;
            visit(TitledWindow{hwnd, *cell, active, minimized, maximized});
        });
}

}  // namespace holtscan
