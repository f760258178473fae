// The desktop's top-level windows as this test process sees them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/wait.h"

namespace e2e {

// A row as the window list should show it, taken by our own walk.
struct ListedWindow {
    HWND hwnd{nullptr};
    std::string title;  // trimmed
    bool active{false};
    bool minimized{false};
    bool maximized{false};
};

// ASCII white space only; bytes of 0x80 and above are letters here.
bool IsBlankChar(char c);
// Leading white space first, then trailing; inner runs stay.
std::string TrimTitle(const std::string& title);
std::string WindowTitle(HWND hwnd);
std::string ClassName(HWND hwnd);

// Every top-level window with a non-blank title, from the top of the Z-order down.
std::vector<ListedWindow> WalkTitledWindows();

// Top-level windows owned by a process, in Z-order.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
// Waits for a top-level window of the process with that class; null if none came.
HWND WaitForTopLevel(DWORD processId, const std::string& className, Duration timeout = kDefaultTimeout);

// The visible top-level window of the given class whose owning thread is that of
// `owner` (popup menus, dialogs); null if there is none.
HWND FindVisibleOwnedBy(HWND owner, const std::string& className);

}  // namespace e2e
