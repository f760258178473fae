// The redraw hold of the fill: how drawing is given back after it.
#include "winlist/redraw_hold.h"

#include <commctrl.h>

#include "framework/platform.h"

namespace holtscan {

ScrollBars ReadScrollBars(HWND wnd) noexcept
{
    ScrollBars bars;
    bars.shown = static_cast<DWORD>(::GetWindowLongA(wnd, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL);
    const auto read = [wnd](int bar, std::array<int, 4>& to) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (::GetScrollInfo(wnd, bar, &info))
            to = {info.nMin, info.nMax, static_cast<int>(info.nPage), info.nPos};
    };
    read(SB_VERT, bars.vert);
    read(SB_HORZ, bars.horz);
    return bars;
}

void ResumeDrawing(HWND list, const ScrollBars& before) noexcept
{
    if (!forks::ResumeDrawingTuned()) {
        ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    // Given its drawing back, Wine's list brings its scroll bars up to date
    // and draws them at once, twice over. Told while the window's own
    // redraw flag is still off, it only brings them up to date; they are
    // drawn with the rows, and only when they changed. Turning that flag
    // off drops a paint still due, which is then made good in full.
    HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    const bool paintDue =
        ::GetUpdateRect(list, nullptr, FALSE) || (header && ::GetUpdateRect(header, nullptr, FALSE));
    ::DefWindowProcA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::DefWindowProcA(list, WM_SETREDRAW, TRUE, 0);

    // The rows changed. The frame and the header are as they were unless a
    // scroll bar came, went or moved, which also resizes or moves the header.
    UINT flags = RDW_INVALIDATE | RDW_ERASE;
    if (paintDue || ReadScrollBars(list) != before)
        flags |= RDW_FRAME | RDW_ALLCHILDREN;
    else  // Wine repaints the frame of a window whose flag goes back on.
        ::RedrawWindow(list, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    ::RedrawWindow(list, nullptr, nullptr, flags);
}

}  // namespace holtscan
