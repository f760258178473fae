// Menu structure from resources, live popups found by their window class and
// read from their pixels.
#include "support/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "support/desktop.h"
#include "support/input.h"
#include "support/retries.h"
#include "support/screenshot.h"

namespace e2e {

namespace {

constexpr char kPopupMenuClass[] = "#32768";
constexpr int kBorder = 3;  // a popup's border and margin on each side

// Greyed text: Wine draws it in a grey of its own, not always the system's grey text colour.
bool IsMidGrey(COLORREF c)
{
    const int r = GetRValue(c);
    return r == GetGValue(c) && r == GetBValue(c) && r >= 0x40 && r <= 0xD0;
}

COLORREF MostCommon(const std::vector<COLORREF>& colours)
{
    std::map<COLORREF, int> counts;
    for (COLORREF c : colours) {
        ++counts[c];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

// What one band's rows carry, before its kind is decided.
struct Ink {
    PopupBand band;
    bool text{false};  // a pixel of an enabled item's text colour
    bool grey{false};
    void Add(const Ink& other)
    {
        band.bottom = std::max(band.bottom, other.band.bottom);
        band.leftmost = std::min(band.leftmost, other.band.leftmost);
        band.rightmost = std::max(band.rightmost, other.band.rightmost);
        band.highlighted = band.highlighted || other.band.highlighted;
        text = text || other.text;
        grey = grey || other.grey;
    }
};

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
    const std::string keys =
        letter == VK_SPACE ? "Alt+Space" : "Alt+" + std::string(1, static_cast<char>(letter));
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) {
            CountRetry(keys + " pressed again, no pop-up came");
        }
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

std::vector<PopupBand> ReadPopupBands(HWND popup)
{
    const Capture capture = CaptureWindow(popup);
    const int left = kBorder;
    const int right = capture.width - kBorder;
    if (capture.Empty() || right - left < 10) {
        return {};
    }
    const COLORREF menuText = GetSysColor(COLOR_MENUTEXT);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF menuBack = GetSysColor(COLOR_MENU);
    const COLORREF highlights[] = {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_MENUHILIGHT)};

    // Runs of rows with ink. A row is on the menu's colour unless it crosses
    // the highlighted item.
    std::vector<Ink> runs;
    bool inRun = false;
    for (int y = kBorder; y < capture.height - kBorder; ++y) {
        std::vector<COLORREF> line;
        for (int x = left; x < right; ++x) {
            line.push_back(capture.At(x, y));
        }
        COLORREF back = MostCommon(line);
        const bool highlighted =
            std::find(std::begin(highlights), std::end(highlights), back) != std::end(highlights);
        if (!highlighted) {
            back = menuBack;
        }
        const COLORREF textColour = highlighted ? highlightText : menuText;
        Ink row;
        row.band = {y, y + 1, -1, -1};
        row.band.highlighted = highlighted;
        for (int x = left; x < right; ++x) {
            const COLORREF c = line[static_cast<size_t>(x - left)];
            if (c != back) {
                row.band.leftmost = row.band.leftmost < 0 ? x : row.band.leftmost;
                row.band.rightmost = x;
                row.text = row.text || c == textColour;
                row.grey = row.grey || IsMidGrey(c);
            }
        }
        if (row.band.leftmost < 0) {
            inRun = false;
        } else if (inRun) {
            runs.back().Add(row);
        } else {
            runs.push_back(row);
            inRun = true;
        }
    }

    std::vector<Ink> items;
    for (const Ink& run : runs) {
        const bool thin = run.band.bottom - run.band.top <= 3;
        const bool across = run.band.rightmost - run.band.leftmost > capture.width / 2;
        if (thin && !across && !items.empty() && items.back().band.kind != BandKind::Separator) {
            items.back().Add(run);  // an underline
            continue;
        }
        items.push_back(run);
        items.back().band.kind = thin && across ? BandKind::Separator : BandKind::Unknown;
    }
    int textLeft = 0;
    for (const Ink& item : items) {
        if (item.band.kind != BandKind::Separator) {
            textLeft = std::max(textLeft, item.band.leftmost);
        }
    }
    std::vector<PopupBand> bands;
    for (Ink item : items) {
        PopupBand& band = item.band;
        if (band.kind != BandKind::Separator) {
            band.kind = item.text ? BandKind::Enabled : item.grey ? BandKind::Greyed : BandKind::Unknown;
            band.checked = band.leftmost + 4 < textLeft;
        }
        bands.push_back(band);
    }
    return bands;
}

std::string BandKinds(const std::vector<PopupBand>& bands)
{
    std::string kinds;
    for (const auto& band : bands) {
        switch (band.kind) {
        case BandKind::Enabled: kinds += 'E'; break;
        case BandKind::Greyed: kinds += 'G'; break;
        case BandKind::Separator: kinds += '-'; break;
        case BandKind::Unknown: kinds += '?'; break;
        }
    }
    return kinds;
}

std::vector<PopupBand> WaitForPaintedPopup(HWND popup, size_t items, bool highlightAllowed)
{
    std::vector<PopupBand> bands;
    std::string previous;
    WaitUntil([&] {
        bands = ReadPopupBands(popup);
        const bool complete =
            bands.size() == items && std::none_of(bands.begin(), bands.end(), [&](const PopupBand& b) {
                return b.kind == BandKind::Unknown || (b.highlighted && !highlightAllowed);
            });
        // A pop-up caught while it paints can show the right number of
        // bands of the wrong kinds: two reads alike tell it has finished.
        std::string kinds = complete ? BandKinds(bands) : std::string();
        const bool settled = complete && kinds == previous;
        previous = std::move(kinds);
        return settled;
    });
    return bands;
}

}  // namespace e2e
