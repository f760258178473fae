// Menus of another program. Under Wine a menu handle means nothing outside its own
// process (GetMenu gives a number, but GetMenuItemCount and GetMenuItemInfoA on it
// fail), so the static structure is read from the program's resources and the live
// menus are driven with keys and watched through their popup windows and the
// status bar's prompts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/wait.h"

namespace e2e {

struct MenuItem {
    UINT id{0};
    std::string text;  // with its '&' and "\t"
    bool separator{false};
    bool grayed{false};
    bool checked{false};
    std::vector<MenuItem> items;  // of a popup
};

// Items of a menu of this process.
std::vector<MenuItem> ReadMenu(HMENU menu);
// Items of a menu resource of a program file, as its resource script has them.
std::vector<MenuItem> MenuFromResources(const std::string& exePath, int menuId);

// The popup menu window ("#32768") that the owner's thread shows, once it is visible.
HWND WaitForPopupMenu(HWND owner, Duration timeout = kDefaultTimeout);
// Opens a pop-up of owner's menu bar with Alt and its letter, as a person
// would, pressing again when Wine drops the press (it does at times right
// after the pointer moved). The pop-up, or null.
HWND OpenMenuBarPopup(HWND owner, WORD letter, int attempts = 3);
// True once the owner's thread shows no popup menu any more.
bool WaitForNoPopupMenu(HWND owner, Duration timeout = kDefaultTimeout);

}  // namespace e2e
