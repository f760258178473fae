// Reading the toolbar ("ToolbarWindow32") and status bar ("msctls_statusbar32") of another process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

namespace tb {

struct Button {
    int command{0};  // 0 for a separator
    BYTE state{0};   // TBSTATE_ENABLED, TBSTATE_CHECKED, ...
    BYTE style{0};   // BTNS_SEP, ...
    bool IsSeparator() const;
    bool IsEnabled() const;
};

int ButtonCount(HWND toolbar);
std::vector<Button> Buttons(HWND toolbar);
// TB_GETSTATE by command number; -1 if the toolbar has no such button.
int State(HWND toolbar, int command);
// A button's rectangle in screen coordinates, by position.
RECT ButtonScreenRect(HWND toolbar, int index);

}  // namespace tb

namespace sb {

// The right edge of each part, in client coordinates (-1: to the end).
std::vector<int> Parts(HWND statusBar);
std::string Text(HWND statusBar, int part);
RECT PartScreenRect(HWND statusBar, int part);

}  // namespace sb

// The first child of `parent` with that window class, or null.
HWND FindChildByClass(HWND parent, const std::string& className);

}  // namespace e2e
