// Checks the compiled resources linked into this executable, read the way the
// framework and the program read them: by number from the module itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/resource.h"

namespace {

// Two ways of reading the same resources meet here: Raw finds a resource's bytes in the loaded
// module and At copies single fields out of them, while LoadText, DescribeMenu and a few direct
// calls go through the system's own loaders. The byte route shows exact order, flags and padding;
// the system route shows that Windows accepts the data. DialogTemplate and VersionNode build on
// Raw and At to turn the nested formats into plain values that the tests compare with tables. A
// missing resource becomes an empty view, and reads past its end give zeros, so the tests check
// sizes, keys or signatures before or along with the fields. The tests share no mutable state and
// can run in any order.
HINSTANCE Self()
{
    // A null name gives the executable itself. The call adds no reference to the module, so there
    // is nothing to free.
    return ::GetModuleHandleA(nullptr);
}

// The bytes of one resource of this module; empty when it is missing.
std::string_view Raw(UINT id, UINT type)
{
    // Both id and type are passed as integers in pointer form, so a resource stored under a name
    // is not found here.
    HRSRC info = ::FindResourceA(Self(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
    if (!info)
        return {};
    // The pointer leads into the module's mapped image. It needs no unlock or free, and views cut
    // from it stay valid for as long as the module is loaded.
    auto data = static_cast<const char*>(::LockResource(::LoadResource(Self(), info)));
    return {data, ::SizeofResource(Self(), info)};
}

// Reads a T at any byte offset. The copy through memcpy allows offsets that are not aligned for T,
// and T has to be a plain data type.
template <typename T>
T At(std::string_view raw, size_t offset)
{
    T value{};
    // A read that would cross the end is left out and yields zero. The parsers below lean on this:
    // their string loops end at a zero word, so cut-off data stops them instead of letting them
    // run on.
    if (offset + sizeof(T) <= raw.size())
        memcpy(&value, raw.data() + offset, sizeof(T));
    return value;
}

std::string LoadText(UINT id)
{
    // Room for 511 characters and the terminator; LoadStringA would cut a longer string without an
    // error.
    char buffer[512] = "";
    int length = ::LoadStringA(Self(), id, buffer, sizeof buffer);
    // The length is zero for a missing string, so callers see a missing one as empty.
    return std::string(buffer, length > 0 ? length : 0);
}

// One line a menu item, indented by depth: "text id", "-" for a separator,
// "text {" ... "}" for a pop-up.
void DescribeMenu(HMENU menu, const std::string& indent, std::string& out)
{
    // GetMenuItemCount gives -1 for an invalid menu, and then the loop does not run at all.
    for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
        char text[128] = "";
        // Filled anew for each item, because GetMenuItemInfoA overwrites cch with the length it
        // copied; a reused value would shorten the next item's text.
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU | MIIM_STATE;
        item.dwTypeData = text;
        item.cch = sizeof text;
        // The assertion returns from this call only, which is also why the text goes out through a
        // parameter: ASSERT needs a void function. The caller carries on with an incomplete
        // description, and its comparison shows where it stopped.
        ASSERT_TRUE(::GetMenuItemInfoA(menu, i, TRUE, &item));
        if (item.fType & MFT_SEPARATOR) {
            out += indent + "-\n";
        } else if (item.hSubMenu) {
            out += indent + text + " {\n";
            // The same string is appended to at every depth; only the indent grows, by two spaces
            // a level.
            DescribeMenu(item.hSubMenu, indent + "  ", out);
            out += indent + "}\n";
        } else {
            // An enabled, unchecked, non-default item has state 0. Any other state adds the word "
            // state", so the expected texts also demand that items start out plain.
            out += indent + text + " " + std::to_string(item.wID) + (item.fState ? " state" : "") + "\n";
        }
    }
}

// Indented by two spaces because the commands sit one level deep in both menus that use them: the
// Edit pop-up and the context menu's only pop-up.
constexpr const char* kWindowCommands =
    "  M&inimize 32771\n"
    "  &Restore 32774\n"
    "  M&aximize 32775\n"
    "  -\n"
    "  &Hide 32772\n"
    "  &Show 32773\n"
    "  -\n"
    "  &Close 32777\n";

TEST(Resources, MenusHaveTheirItemsInOrder)
{
    const struct {
        UINT id;
        std::string expected;
    } cases[] = {
        {IDR_APP_FRAME, std::string("&File {\n  E&xit 57665\n}\n") + "&Edit {\n" + kWindowCommands + "}\n" +
                            "&View {\n  &Toolbar 59392\n  &Status Bar 59393\n  -\n  &Refresh\tF5 32776\n}\n"
                            "&Help {\n  &About Holtscan... 57664\n}\n"},
        {IDR_WINDOW_CONTEXT, std::string("_CONTEXT_MENU_ {\n") + kWindowCommands + "}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        HMENU menu = ::LoadMenuA(Self(), MAKEINTRESOURCEA(c.id));
        // Stops before the description: a null menu would only yield an empty text and hide the
        // real cause.
        ASSERT_NE(menu, nullptr);
        std::string actual;
        DescribeMenu(menu, "", actual);
        ::DestroyMenu(menu);
        EXPECT_EQ(actual, c.expected);
    }
    // Only has to load; its items are not compared.
    HMENU spare = ::LoadMenuA(Self(), MAKEINTRESOURCEA(IDR_SPARE_MENU));
    EXPECT_NE(spare, nullptr);
    ::DestroyMenu(spare);
}

TEST(Resources, AcceleratorsInResourceOrder)
{
    // Part of every entry's flags: the key is a virtual-key code, and no top-level menu is
    // highlighted when it is pressed.
    constexpr BYTE kKey = FVIRTKEY | FNOINVERT;
    const ACCEL expected[] = {
        {kKey | FCONTROL, 'C', ID_EDIT_COPY},
        {kKey | FCONTROL, 'N', ID_FILE_NEW},
        {kKey | FCONTROL, 'O', ID_FILE_OPEN},
        {kKey | FCONTROL, 'P', ID_FILE_PRINT},
        {kKey | FCONTROL, 'S', ID_FILE_SAVE},
        {kKey | FCONTROL, 'V', ID_EDIT_PASTE},
        {kKey | FALT, VK_BACK, ID_EDIT_UNDO},
        {kKey | FSHIFT, VK_DELETE, ID_EDIT_CUT},
        {kKey, VK_F5, ID_LIST_REFRESH},
        {kKey, VK_F6, ID_NEXT_PANE},
        {kKey | FSHIFT, VK_F6, ID_PREV_PANE},
        {kKey | FCONTROL, VK_INSERT, ID_EDIT_COPY},
        {kKey | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
        {kKey | FCONTROL, 'X', ID_EDIT_CUT},
        {kKey | FCONTROL, 'Z', ID_EDIT_UNDO},
    };
    constexpr size_t kCount = sizeof expected / sizeof expected[0];
    // Each entry of the resource: flags, key, command, padding; 0x80 ends the table.
    std::string_view raw = Raw(IDR_APP_FRAME, 9 /* RT_ACCELERATOR */);
    // 15 entries of 8 bytes make 120. An ACCEL in memory takes only 6, so the table can't be
    // compared as one block and is read field by field.
    ASSERT_EQ(raw.size(), kCount * 8);
    for (size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        WORD flags = At<WORD>(raw, i * 8);
        // The last entry, Ctrl+Z, is expected with flags 0x0B | 0x80 = 0x8B; an end mark on an
        // earlier entry would hide those behind it.
        EXPECT_EQ(flags, expected[i].fVirt | (i + 1 == kCount ? 0x80 : 0));
        EXPECT_EQ(At<WORD>(raw, i * 8 + 2), expected[i].key);
        EXPECT_EQ(At<WORD>(raw, i * 8 + 4), expected[i].cmd);
    }
    EXPECT_NE(::LoadAcceleratorsA(Self(), MAKEINTRESOURCEA(IDR_APP_FRAME)), nullptr);
}

TEST(Resources, ToolbarItemsAndBitmap)
{
    // A zero is a separator, and the order is that of the buttons from left to right.
    const std::vector<WORD> items = {
        ID_LIST_REFRESH, 0, ID_WND_MINIMIZE, ID_WND_RESTORE, ID_WND_MAXIMIZE, 0, ID_WND_HIDE, ID_WND_SHOW, 0,
        ID_WND_CLOSE,    0, ID_APP_ABOUT};
    // The header words: version, image width, image height and number of items, separators
    // included.
    std::vector<WORD> words = {1, 16, 15, static_cast<WORD>(items.size())};
    words.insert(words.end(), items.begin(), items.end());
    // Separators have no picture in the bitmap, so 12 items less 4 separators leave 8 images.
    const auto buttons = std::count_if(items.begin(), items.end(), [](WORD id) { return id != 0; });
    std::string_view toolbar = Raw(IDR_APP_FRAME, 241);
    // 4 header words and 12 items make 32 bytes. The size is settled first because At gives zero
    // past the end, which would look like a separator.
    ASSERT_EQ(toolbar.size(), words.size() * sizeof(WORD));
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(At<WORD>(toolbar, i * 2), words[i]) << "word " << i;

    // A bitmap resource has no file header in front; it starts directly with the BITMAPINFOHEADER.
    std::string_view dib = Raw(IDR_APP_FRAME, 2 /* RT_BITMAP */);
    auto header = At<BITMAPINFOHEADER>(dib, 0);
    ASSERT_EQ(header.biSize, sizeof header);
    // 8 buttons of 16 pixels make a strip 128 pixels wide.
    EXPECT_EQ(header.biWidth, buttons * 16);  // one 16x15 image per command of the toolbar
    EXPECT_EQ(header.biHeight, 15);           // bottom-up
    EXPECT_EQ(header.biBitCount, 4);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // The colour mapping of the toolbar finds the standard colours at their
    // usual indices; light grey is the face of every image.
    const COLORREF vga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                              RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                              RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                              RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    for (int i = 0; i < 16; ++i) {
        // An RGBQUAD stores blue first and a COLORREF keeps red in its low byte, so the colour is
        // put together from its parts rather than compared as a number.
        auto quad = At<RGBQUAD>(dib, sizeof header + i * 4);
        EXPECT_EQ(RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue), vga[i]) << "palette entry " << i;
    }
    // The pixels follow 40 bytes of header and 16 palette entries of 4 bytes, at offset 104. A row
    // of 128 pixels at 4 bits takes 64 bytes, already a multiple of 4, so it has no padding.
    const size_t bits = sizeof header + 16 * 4, stride = 64;
    auto pixel = [&](int x, int y) {  // y from the top
        // The rows are stored from the bottom up, hence 14 - y. Pixel (16, 0) is in the byte at
        // 104 + 14 * 64 + 8 = 1008.
        BYTE pair = At<BYTE>(dib, bits + (14 - y) * stride + x / 2);
        // Two pixels share a byte, the left one in the high half.
        return x % 2 ? pair & 0x0F : pair >> 4;
    };
    for (int image = 0; image < 8; ++image) {
        SCOPED_TRACE(image);
        // Index 7 is the light grey of the palette above. The top left and bottom right corners of
        // each image must show it, which also catches a strip whose images are shifted.
        EXPECT_EQ(pixel(image * 16, 0), 7);
        EXPECT_EQ(pixel(image * 16 + 15, 14), 7);
    }
    HBITMAP loaded = ::LoadBitmapA(Self(), MAKEINTRESOURCEA(IDR_APP_FRAME));
    EXPECT_NE(loaded, nullptr);
    ::DeleteObject(loaded);
}

TEST(Resources, IconGroupsHoldSixteenColourImagesOfBothSizes)
{
    // Both groups are held to the same layout: two images, the large one first.
    for (UINT group : {IDR_APP_FRAME, IDR_DOC_TYPE}) {
        SCOPED_TRACE(group);
        // The group: reserved, type 1, count, then 14-byte entries that name
        // the RT_ICON images.
        std::string_view dir = Raw(group, 14 /* RT_GROUP_ICON */);
        ASSERT_EQ(At<WORD>(dir, 2), 1);
        ASSERT_EQ(At<WORD>(dir, 4), 2);
        const int sizes[] = {32, 16};
        for (int i = 0; i < 2; ++i) {
            // The entries start at 6 and 20, after the three words of the group's header.
            size_t entry = 6 + i * 14;
            EXPECT_EQ(At<BYTE>(dir, entry), sizes[i]);
            EXPECT_EQ(At<BYTE>(dir, entry + 1), sizes[i]);
            EXPECT_EQ(At<WORD>(dir, entry + 6), 4);  // bits per pixel
            // The last word of an entry is the id of an RT_ICON resource. An .ico file has a
            // four-byte file offset there instead, which makes its entries 16 bytes long.
            std::string_view image = Raw(At<WORD>(dir, entry + 12), 3 /* RT_ICON */);
            auto header = At<BITMAPINFOHEADER>(image, 0);
            EXPECT_EQ(header.biWidth, sizes[i]);
            // The header counts both bitmaps stacked on each other: 64 rows for the 32-pixel icon.
            EXPECT_EQ(header.biHeight, 2 * sizes[i]);  // colours and mask
            EXPECT_EQ(header.biBitCount, 4);
            // A picture on a transparent background: the mask has both kinds of bit.
            size_t maskStart = header.biSize + 16 * 4 + sizes[i] * sizes[i] / 2;
            // The mask lies behind the header, the 16 palette entries and the 4-bit colours: at 40
            // + 64 + 512 = 616 for the 32-pixel image and 40 + 64 + 128 = 232 for the 16-pixel
            // one. substr throws when the image ends before that, which fails the test.
            std::string_view mask = image.substr(maskStart);
            // One bit a pixel gives 4 bytes a row at 32 pixels, and 2 padded to 4 at 16 pixels; so
            // 128 and 64 bytes.
            EXPECT_EQ(mask.size(), static_cast<size_t>(sizes[i] * 4));  // rows padded to 32 bits
            EXPECT_NE(mask.find_first_not_of('\0'), std::string_view::npos);
            EXPECT_NE(mask.find('\0'), std::string_view::npos);
            // Loaded without LR_SHARED, so the icon belongs to the test, which must destroy it.
            HICON icon = static_cast<HICON>(
                ::LoadImageA(Self(), MAKEINTRESOURCEA(group), IMAGE_ICON, sizes[i], sizes[i], 0));
            EXPECT_NE(icon, nullptr);
            ::DestroyIcon(icon);
        }
    }
}

TEST(Resources, Strings)
{
    // A command's string holds the status bar prompt, a newline and the tooltip. The frame's
    // string has seven fields split by newlines; the empty ones must stay, because fields are
    // found by position.
    const struct {
        UINT id;
        const char* text;
    } cases[] = {
        {IDR_APP_FRAME, "Holtscan\n\nHoltsc\n\n\nHoltscan.Document\nHoltsc Document"},
        {ID_WND_MINIMIZE, "Minimize the selected window\nMinimize window"},
        {ID_WND_HIDE, "Hide the selected window\nHide window"},
        {ID_WND_SHOW, "Show the selected window\nShow window"},
        {ID_WND_RESTORE, "Restore the selected window\nRestore window"},
        {ID_WND_MAXIMIZE, "Maximize the selected window\nMaximize window"},
        {ID_LIST_REFRESH, "Refresh the windows list\nRefresh the list"},
        {ID_WND_CLOSE, "Close the selected window\nClose window"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
        {AFX_IDS_APP_TITLE, "Holtscan"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, "OVR"},
        {ID_INDICATOR_REC, "REC"},
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    };
    // None of the expected texts is empty, so a missing string, which LoadText returns as empty,
    // fails here.
    for (const auto& c : cases)
        EXPECT_EQ(LoadText(c.id), c.text) << "string " << c.id;
}

TEST(Resources, FrameworkCommandsHavePromptAndTooltip)
{
    const UINT commands[] = {ID_FILE_NEW,          ID_FILE_OPEN,          ID_FILE_CLOSE,       ID_FILE_SAVE,
                             ID_FILE_SAVE_AS,      ID_FILE_PAGE_SETUP,    ID_FILE_PRINT_SETUP, ID_FILE_PRINT,
                             ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_EDIT_COPY,        ID_EDIT_CUT,
                             ID_EDIT_PASTE,        ID_EDIT_UNDO,          ID_NEXT_PANE,        ID_PREV_PANE,
                             AFX_IDS_PREVIEW_CLOSE};
    for (UINT id : commands) {
        std::string text = LoadText(id);
        // The first newline must have text on both sides: one at position 0 would mean no prompt,
        // one at the very end no tooltip.
        size_t newline = text.find('\n');
        EXPECT_TRUE(newline != std::string::npos && newline > 0 && newline + 1 < text.size())
            << "string " << id << ": \"" << text << "\"";
    }
    // The last id is part of the range. These strings need no tooltip and only have to exist.
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
        EXPECT_FALSE(LoadText(id).empty()) << id;
    // The system menu's prompts, one for each command the frame's system menu offers.
    for (UINT sc : {SC_SIZE, SC_MOVE, SC_MINIMIZE, SC_MAXIMIZE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_CLOSE,
                    SC_RESTORE, SC_TASKLIST})
        EXPECT_FALSE(LoadText(AFX_IDS_SCFIRST + ((sc - 0xF000) >> 4)).empty()) << std::hex << sc;
}

// One control as the template stores it, without its extended style. The order of the members
// matters, since the parser and the expected table both fill them by position.
struct DialogItem {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    // Zero when the template gives the class by name instead of by number.
    WORD classAtom;
    std::wstring text;  // or the ordinal of an icon as "#128"
};

// Reads the classic DLGTEMPLATE: header, menu, class, caption, font, items.
struct DialogTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu, windowClass, caption, face;
    WORD pointSize = 0;
    std::vector<DialogItem> items;
    DWORD itemExStyles = 0;  // all items' extended styles or'ed together

    // Parses from front to back in one pass. Data that ends early does not fail here: the missing
    // fields come out as zeros and empty strings, and the tests notice them.
    explicit DialogTemplate(std::string_view raw)
    {
        // The read position, shared by both lambdas by reference; every call moves it past what it
        // read.
        size_t at = 0;
        auto word = [&] {
            WORD w = At<WORD>(raw, at);
            at += 2;
            return w;
        };
        auto sz = [&] {  // a string, or 0xFFFF and an ordinal written "#n"
            std::wstring s;
            // Looks at the word without moving on, because an ordinary string starts right here.
            // An icon's title stored as 0xFFFF, 0x0080 becomes "#128".
            if (At<WORD>(raw, at) == 0xFFFF) {
                at += 2;
                return L"#" + std::to_wstring(word());
            }
            // The call also consumes the terminating zero, so the position is behind the string
            // when the loop ends.
            for (WORD c; (c = word()) != 0;)
                s += static_cast<wchar_t>(c);
            return s;
        };
        style = At<DWORD>(raw, 0);
        exStyle = At<DWORD>(raw, 4);
        WORD count = At<WORD>(raw, 8);
        // With the two style words and the item count these four shorts make up the 18 bytes of
        // the fixed header.
        x = At<short>(raw, 10), y = At<short>(raw, 12), cx = At<short>(raw, 14), cy = At<short>(raw, 16);
        at = 18;
        // The comma operators run from left to right, and the order must match the template's,
        // since each call starts where the last one stopped.
        menu = sz(), windowClass = sz(), caption = sz();
        // Size and face are stored only when this style bit is set; reading them without it would
        // take the first item's bytes for a font.
        if (style & DS_SETFONT)
            pointSize = word(), face = sz();
        // The second condition ends the loop when the count promises more items than there is
        // data.
        for (WORD i = 0; i < count && at < raw.size(); ++i) {
            // Each item starts on a multiple of 4 from the start of the template: 50 moves up to
            // 52, and 52 stays.
            at = (at + 3) & ~size_t{3};
            DialogItem item{At<DWORD>(raw, at),
                            At<short>(raw, at + 8),
                            At<short>(raw, at + 10),
                            At<short>(raw, at + 12),
                            At<short>(raw, at + 14),
                            At<WORD>(raw, at + 16),
                            0,
                            {}};
            itemExStyles |= At<DWORD>(raw, at + 4);
            at += 18;
            std::wstring cls = sz();
            // "#130" gives 130, which is 0x82, the class of a static control.
            item.classAtom = cls.starts_with(L"#") ? static_cast<WORD>(std::stoi(cls.substr(1))) : 0;
            item.text = sz();
            // The right side of += is evaluated first, so the position is already past the count
            // word when the count is added. With no creation data the count is 0 and nothing more
            // is skipped.
            at += word();  // creation data
            items.push_back(item);
        }
    }
};

// The numbers by which a template names the system's button and static classes.
constexpr WORD kButton = 0x80, kStatic = 0x82;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST(Resources, AboutBoxTemplate)
{
    DialogTemplate dialog(Raw(IDD_ABOUT_BOX, 5 /* RT_DIALOG */));
    // Checked as a number and again as named flags, so that a wrong constant in the headers can't
    // hide a wrong template.
    EXPECT_EQ(dialog.style, 0x80C800C0u);  // popup, caption, system menu, modal frame, font
    EXPECT_EQ(dialog.style,
              static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.cx, 235);
    EXPECT_EQ(dialog.cy, 81);
    EXPECT_EQ(dialog.menu, L"");
    EXPECT_EQ(dialog.windowClass, L"");
    EXPECT_EQ(dialog.caption, L"About Holtscan");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.face, L"MS Sans Serif");
    EXPECT_EQ(dialog.itemExStyles, 0u);

    const WORD none = 0xFFFF;  // id -1
    // An empty text stands for the wording of the notice and the credits,
    // which only has to be there (and fit, below).
    const DialogItem expected[] = {
        {kChild | SS_ICON, 11, 17, 21, 20, none, kStatic, L"#128"},
        {kChild | WS_GROUP | SS_LEFT | SS_NOPREFIX, 41, 7, 119, 8, none, kStatic, L"Holtscan Version 1.1"},
        {kChild | WS_GROUP | SS_LEFT, 41, 25, 97, 8, none, kStatic, L""},
        {kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 178, 7, 50, 14, IDOK, kButton, L"OK"},
        {kChild | WS_GROUP | SS_LEFT, 41, 66, 147, 8, none, kStatic, L""},
        {kChild | WS_GROUP | SS_LEFT, 41, 35, 81, 8, IDC_ABOUT_LINK, kStatic, L"www.kelderwick.example"},
    };
    // An assertion, because the loop below uses the expected table's length to index the parsed
    // items.
    ASSERT_EQ(dialog.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const DialogItem &want = expected[i], &got = dialog.items[i];
        EXPECT_EQ(got.style, want.style) << std::hex << "0x" << got.style << " instead of 0x" << want.style;
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.classAtom, want.classAtom);
        if (want.text.empty())
            EXPECT_FALSE(got.text.empty());
        else
            EXPECT_EQ(got.text, want.text);
    }
}

// Handles no message, so the dialog manager does its default work and none of the program's About
// box code runs; the controls keep the sizes the template gives them.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The plain texts of the About box are not clipped in the dialog's font. The
// link is left out: it fits itself to its label when the About box opens.
TEST(Resources, AboutBoxTextsFitTheirControls)
{
    // Modeless, so the test goes on at once. The template lacks WS_VISIBLE and nothing shows the
    // dialog, so it is measured while hidden.
    HWND dialog = ::CreateDialogParamA(Self(), MAKEINTRESOURCEA(IDD_ABOUT_BOX), nullptr, QuietDialog, 0);
    ASSERT_NE(dialog, nullptr) << "creating the About box needs a display";
    int checked = 0;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char cls[16] = "", text[128] = "";
        ::GetClassNameA(child, cls, sizeof cls);
        LONG style = ::GetWindowLongA(child, GWL_STYLE);
        // The mask strips flags such as SS_NOPREFIX, so the version line still counts as
        // left-aligned text, while the icon, also a static control, is passed over.
        if (lstrcmpiA(cls, "Static") != 0 || (style & SS_TYPEMASK) != SS_LEFT ||
            ::GetDlgCtrlID(child) == IDC_ABOUT_LINK)
            continue;
        int length = ::GetWindowTextA(child, text, sizeof text);
        RECT client{};
        ::GetClientRect(child, &client);
        HDC dc = ::GetDC(child);
        // A fresh DC has the system font, not the control's, and would give the wrong widths. The
        // old font goes back before the DC is released.
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(child, WM_GETFONT, 0, 0)));
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, text, length, &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height. The
        // extent is that of a single line; a text that fits only by wrapping fails.
        EXPECT_LE(extent.cx, client.right) << text;
        EXPECT_LE(extent.cy, client.bottom) << text;
        ++checked;
    }
    ::DestroyWindow(dialog);
    // Six controls less the icon, the button and the link. Without this count the test would also
    // pass if the loop skipped everything.
    EXPECT_EQ(checked, 3);
}

// A node of the version tree: length, value length, type, key, value, children.
struct VersionNode {
    std::string_view raw;  // the node, from its length field to its end
    std::wstring key;
    size_t valueAt = 0;

    // The node's own length cuts it off from the siblings behind it. An empty view gives a node
    // with no key, value or children.
    explicit VersionNode(std::string_view tree) : raw(tree.substr(0, At<WORD>(tree, 0)))
    {
        // The key follows the three words for length, value length and type.
        size_t at = 6;
        for (WORD c; (c = At<WORD>(raw, at)) != 0; at += 2)
            key += static_cast<wchar_t>(c);
        // Skips the key's terminator and rounds up to a multiple of 4. For "Translation" the key
        // ends at 6 + 22 = 28, its terminator at 30, and the value starts at 32.
        valueAt = (at + 2 + 3) & ~size_t{3};
    }
    // Counts characters in a text node and bytes in a binary one, as the type word tells.
    WORD ValueLength() const { return At<WORD>(raw, 2); }
    bool IsText() const { return At<WORD>(raw, 4) == 1; }
    std::wstring Text() const
    {
        std::wstring s;
        // Goes by the terminating zero rather than by ValueLength; the end of the node stops it as
        // well.
        for (size_t at = valueAt; WORD c = At<WORD>(raw, at); at += 2)
            s += static_cast<wchar_t>(c);
        return s;
    }
    // Looks through direct children only and returns the first whose key matches exactly. Without
    // a match it returns an empty node, so calls can be chained and the caller checks the key at
    // the end. The result views the module's bytes, not this node, and may outlive it.
    VersionNode Child(const std::wstring& name) const
    {
        // The children start behind the value, whose length has to be in bytes here, hence the
        // doubling for text.
        size_t at = valueAt + (IsText() ? 2 * ValueLength() : ValueLength());
        // Each step adds the child's length and rounds up to a multiple of 4. A length of zero
        // must end the loop, since it would never move on from there.
        for (at = (at + 3) & ~size_t{3}; at + 6 < raw.size() && At<WORD>(raw, at) != 0;
             at = (at + At<WORD>(raw, at) + 3) & ~size_t{3}) {
            VersionNode child(raw.substr(at));
            if (child.key == name)
                return child;
        }
        return VersionNode({});
    }
};

TEST(Resources, VersionBlock)
{
    VersionNode root(Raw(VS_VERSION_INFO, 16 /* RT_VERSION */));
    // Fails for a missing resource too, whose node has an empty key.
    ASSERT_EQ(root.key, L"VS_VERSION_INFO");
    ASSERT_EQ(root.ValueLength(), sizeof(VS_FIXEDFILEINFO));
    auto fixed = At<VS_FIXEDFILEINFO>(root.raw, root.valueAt);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, MAKELONG(1, 1));  // 1.1
    EXPECT_EQ(fixed.dwFileVersionLS, MAKELONG(1, 0));  // .0.1
    EXPECT_EQ(fixed.dwProductVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(fixed.dwProductVersionLS, MAKELONG(1, 0));
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

    // The key is language 0x0409 and code page 0x04B0 in hexadecimal. 0x04B0 is 1200, so it names
    // the same pair as the Translation value below; programs build this key from that value, and
    // the two must agree to be found.
    VersionNode strings = root.Child(L"StringFileInfo").Child(L"040904b0");
    ASSERT_EQ(strings.key, L"040904b0");
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        {L"FileVersion", L"1, 1, 0, 1"}, {L"ProductVersion", L"1, 1, 0, 1"},
        {L"ProductName", L"Holtscan"},   {L"OriginalFilename", L"Holtscan.exe"},
        {L"CompanyName", L"Kelderwick"},
    };
    for (const auto& c : cases) {
        VersionNode value = strings.Child(c.name);
        // Shows a missing string as such, before its empty text is compared.
        EXPECT_EQ(value.key, c.name);
        EXPECT_EQ(value.Text(), c.value) << "value " << std::string(c.name, c.name + wcslen(c.name));
    }
    VersionNode translation = root.Child(L"VarFileInfo").Child(L"Translation");
    // Four bytes are exactly one pair of language and code page.
    ASSERT_EQ(translation.ValueLength(), 4);
    EXPECT_EQ(At<WORD>(translation.raw, translation.valueAt), 0x0409);
    EXPECT_EQ(At<WORD>(translation.raw, translation.valueAt + 2), 1200);
}

}  // namespace
