// Menu structure from resources, live popups found by their window class.
#include "support/menus.h"

#include "support/input.h"

#include <gtest/gtest.h>

#include "support/desktop.h"

namespace e2e {

namespace {

constexpr char kPopupMenuClass[] = "#32768";

}  // namespace

std::vector<MenuItem> ReadMenu(HMENU menu)
{
    std::vector<MenuItem> items;
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) {
            continue;
        }
        MenuItem item;
        item.id = info.wID;
        item.text = text;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        item.grayed = (info.fState & MFS_GRAYED) != 0;
        item.checked = (info.fState & MFS_CHECKED) != 0;
        if (info.hSubMenu) {
            item.items = ReadMenu(info.hSubMenu);
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<MenuItem> MenuFromResources(const std::string& exePath, int menuId)
{
    HMODULE module = LoadLibraryExA(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        ADD_FAILURE() << "cannot load the resources of " << exePath;
        return {};
    }
    std::vector<MenuItem> items;
    if (HMENU menu = LoadMenuA(module, MAKEINTRESOURCEA(menuId))) {
        items = ReadMenu(menu);
        DestroyMenu(menu);
    } else {
        ADD_FAILURE() << exePath << " has no menu " << menuId;
    }
    FreeLibrary(module);
    return items;
}

HWND WaitForPopupMenu(HWND owner, Duration timeout)
{
    HWND popup = nullptr;
    WaitUntil([&] { return (popup = FindVisibleOwnedBy(owner, kPopupMenuClass)) != nullptr; }, timeout);
    return popup;
}

bool WaitForNoPopupMenu(HWND owner, Duration timeout)
{
    return WaitUntil([&] { return FindVisibleOwnedBy(owner, kPopupMenuClass) == nullptr; }, timeout);
}

HWND OpenMenuBarPopup(HWND owner, WORD letter, int attempts)
{
    for (int i = 0; i < attempts; ++i) {
        if (!BringToFront(owner)) {
            continue;
        }
        PressKey(letter, {VK_MENU});
        if (HWND popup = WaitForPopupMenu(owner, Duration(3000))) {
            return popup;
        }
        PressKey(VK_ESCAPE);  // out of a menu bar left in its keyboard mode
    }
    return nullptr;
}

}  // namespace e2e
