// Waits until Holtscan's main window is shown with a filled list and has
// painted it, for tools/run.sh, which must not shoot the screen before
// then. It has to ask from inside Wine: the frame is not an X window of
// its own in a virtual desktop.
//
//   await_frame.exe [SECONDS] [--rect]
//       0 once painted; 1 with a message when not in time (default 60).
//       --rect prints the frame's place on the desktop then, "WxH+X+Y", as
//       ImageMagick's -crop takes it.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/ids.h"

namespace {

constexpr char kFrameClass[] = "HoltscanFrame";
constexpr int kListId = AFX_IDW_PANE_FIRST;  // the view, the frame's one pane
constexpr UINT kAskTimeoutMs = 1000;

bool Ask(HWND hwnd, UINT message, DWORD_PTR* result)
{
    return SendMessageTimeoutA(hwnd, message, 0, 0, SMTO_ABORTIFHUNG, kAskTimeoutMs, result) != 0;
}

bool ShownFilledAndPainted(HWND frame)
{
    if (!IsWindowVisible(frame) || IsIconic(frame)) {
        return false;
    }
    HWND list = GetDlgItem(frame, kListId);
    DWORD_PTR rows = 0;
    if (!list || !IsWindowVisible(list) || !Ask(list, LVM_GETITEMCOUNT, &rows) || rows == 0) {
        return false;
    }
    // A sent message is handled before the frame's thread paints, so once
    // this returns, a window with nothing left to update has painted.
    DWORD_PTR ignored = 0;
    if (!Ask(frame, WM_NULL, &ignored)) {
        return false;
    }
    return !GetUpdateRect(frame, nullptr, FALSE) && !GetUpdateRect(list, nullptr, FALSE);
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const bool printRect = argc > 2 && std::strcmp(argv[2], "--rect") == 0;
    const DWORD start = GetTickCount();
    int painted = 0;
    while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
        HWND frame = FindWindowA(kFrameClass, nullptr);
        // Twice in a row: a list filled just now is invalidated again.
        painted = frame && ShownFilledAndPainted(frame) ? painted + 1 : 0;
        if (painted == 2) {
            RECT rc{};
            if (printRect && GetWindowRect(frame, &rc)) {
                std::printf("%ldx%ld+%ld+%ld\n", rc.right - rc.left, rc.bottom - rc.top, rc.left, rc.top);
                std::fflush(stdout);
            }
            return 0;
        }
        Sleep(100);
    }
    std::fprintf(stderr, "Holtscan's main window was not shown, filled and painted within %d s\n", seconds);
    return 1;
}
