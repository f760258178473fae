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
// Opens a pop-up of owner's menu bar with Alt and its letter (Alt+Space: the
// system menu), as a person would, pressing again when Wine drops the press (it
// does at times right after the pointer moved); each retry is counted. The
// pop-up, or null.
HWND OpenMenuBarPopup(HWND owner, WORD letter, int attempts = 3);
// True once the owner's thread shows no popup menu any more.
bool WaitForNoPopupMenu(HWND owner, Duration timeout = kDefaultTimeout);

// --- An open popup read from its pixels ---
// A menu handle means nothing outside its process under Wine, so an open popup
// is read from the screen: the rows that carry ink make bands, a thin band across
// most of the width is a separator, a thin short one is a mnemonic's underline
// and belongs to the item above it. An item is enabled when its text is drawn
// in the text colour, greyed when its ink is grey instead, and checked when it
// has ink left of where the item texts begin.

enum class BandKind { Enabled, Greyed, Separator, Unknown };

struct PopupBand {
    int top{0};
    int bottom{0};  // exclusive; popup window coordinates
    int leftmost{0};
    int rightmost{0};
    BandKind kind{BandKind::Unknown};
    bool checked{false};
    bool highlighted{false};  // drawn on the highlight colour
    int Middle() const { return (top + bottom) / 2; }
    bool IsSeparator() const { return kind == BandKind::Separator; }
};

// The popup's bands as it shows them now; none if it cannot be read.
std::vector<PopupBand> ReadPopupBands(HWND popup);
// "E" enabled, "G" greyed, "-" separator, "?" unreadable: one letter a band.
std::string BandKinds(const std::vector<PopupBand>& bands);
// The bands once the popup has painted as many readable items as the menu has
// and highlights none of them unless `highlightAllowed`; the last reading if it
// never did.
std::vector<PopupBand> WaitForPaintedPopup(HWND popup, size_t items, bool highlightAllowed = true);

}  // namespace e2e
