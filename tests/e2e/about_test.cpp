// The About box end to end: opened from the menu and the toolbar, its
// controls as another program sees them, the link's size, tooltip, pointer
// and click, the ways it ends, and a link that cannot be opened.
#include <gtest/gtest.h>
#include <windows.h>
// Needs windows.h first.
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/resource.h"
#include "fixtures/link_handlers.h"
#include "support/bars.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/process.h"
#include "support/remote.h"
#include "support/retries.h"
#include "support/screenshot.h"
#include "support/session.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace e2e {
namespace {

constexpr char kCaption[] = "About Holtscan";
constexpr char kLabel[] = "www.kelderwick.example";
constexpr char kHomePage[] = "http://www.kelderwick.example/";
constexpr WORD kNoId = 0xFFFF;  // -1 in the template

INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Holtscan.exe's About template made into a hidden dialog of this process:
// its dialog units in pixels and its font, to measure the real one with.
class LocalTemplate {
public:
    LocalTemplate()
    {
        m_exe = LoadLibraryExA(BinPath("Holtscan.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (m_exe)
            m_dialog = CreateDialogParamA(m_exe, MAKEINTRESOURCEA(IDD_ABOUT_BOX), nullptr, QuietDialog, 0);
    }
    LocalTemplate(const LocalTemplate&) = delete;
    LocalTemplate& operator=(const LocalTemplate&) = delete;
    ~LocalTemplate()
    {
        if (m_dialog)
            DestroyWindow(m_dialog);
        if (m_exe)
            FreeLibrary(m_exe);
    }
    bool Valid() const { return m_dialog != nullptr; }

    // Position and size converted one by one, as the dialog manager does.
    RECT Pixels(int x, int y, int cx, int cy) const
    {
        RECT at{x, y, x, y}, size{0, 0, cx, cy};
        MapDialogRect(m_dialog, &at);
        MapDialogRect(m_dialog, &size);
        return {at.left, at.top, at.left + size.right, at.top + size.bottom};
    }

    // The label's extent in the dialog's font, underlined.
    SIZE UnderlinedExtent(const std::string& text) const
    {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(m_dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
        font.lfUnderline = TRUE;
        HFONT underlined = CreateFontIndirectA(&font);
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, underlined);
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(underlined);
        return extent;
    }

private:
    HMODULE m_exe{nullptr};
    HWND m_dialog{nullptr};
};

RECT RectInClient(HWND parent, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Describe(const RECT& r)
{
    char text[64];
    snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// The recorder as a handler command would name it, quoted.
std::string QuotedRecorder()
{
    std::string quoted(1, '"');
    quoted += BinPath("command_recorder.exe");
    quoted += '"';
    return quoted;
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// The screen point of the About box's close button, found by asking the box.
POINT CloseBoxOf(HWND box)
{
    RECT r{};
    GetWindowRect(box, &r);
    for (int y = r.top; y < r.top + 40; ++y)
        for (int x = r.right - 1; x > r.right - 60; --x)
            if (SendMessageA(box, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                return {x - 3, y + 3};
    ADD_FAILURE() << "the About box has no close button";
    return {r.right - 10, r.top + 10};
}

HCURSOR CursorNow()
{
    CURSORINFO info{};
    info.cbSize = sizeof info;
    GetCursorInfo(&info);
    return info.hCursor;
}

// Holtscan with the web handlers of the prefix pointed at the command
// recorder, so that no browser ever starts.
class AboutBox : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lock.Owned());
        ASSERT_TRUE(m_handlers.Saved()) << m_handlers.Error();
        // ".htm" at a class with no open command: the fallback starts nothing either.
        ASSERT_TRUE(
            linktest::SetDefaultValue(HKEY_CLASSES_ROOT, ".htm", UniqueName("holtscan-test-nocommand")));
        PointWebHandlersAt(QuotedRecorder() + " \"%1\"");
        m_log = TempPath() + UniqueName("holtscan-recorder") + ".log";
        SetEnvironmentVariableA(linktest::kRecorderLogVariable, m_log.c_str());
        ASSERT_TRUE(m_app.Launch());
    }

    void TearDown() override
    {
        if (HasFailure() && m_app.process().IsRunning())
            SaveScreenshot("at-failure");
        m_app.Close();
        SetEnvironmentVariableA(linktest::kRecorderLogVariable, nullptr);
        DeleteFileA(m_log.c_str());
    }

    void PointWebHandlersAt(const std::string& command)
    {
        ASSERT_TRUE(linktest::SetDefaultValue(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", command));
        ASSERT_TRUE(linktest::SetDefaultValue(HKEY_CLASSES_ROOT, "https\\shell\\open\\command", command));
    }

    // The shown About box, once it is up; unless asked to stay where
    // Holtscan put it, moved clear of other programs' windows that stay on
    // top, for the pointer goes on its parts.
    HWND WaitForAbout(bool keepClear = true)
    {
        HWND found = nullptr;
        WaitUntil([&] {
            for (HWND hwnd : TopLevelWindowsOf(m_app.process().Id()))
                if (ClassName(hwnd) == "#32770" && WindowTitle(hwnd) == kCaption && IsWindowVisible(hwnd)) {
                    found = hwnd;
                    return true;
                }
            return false;
        });
        if (found && keepClear)
            KeepClear(found);
        return found;
    }

    HWND OpenWithCommand(bool keepClear = true)
    {
        PostMessageA(m_app.Frame(), WM_COMMAND, ID_APP_ABOUT, 0);
        return WaitForAbout(keepClear);
    }

    // Ends the box with Esc and waits until it is gone.
    void Dismiss(HWND about)
    {
        BringToFront(about);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); })) << "Esc did not end the About box";
    }

    // Puts the pointer at the point, over the target window of the About box
    // in front; false if the target never came to lie under it. Other
    // programs' windows may come and go on the shared desktop meanwhile.
    bool RestOn(HWND about, HWND target, POINT at)
    {
        int raised = 0;
        int moved = 0;
        const bool resting = WaitUntil([&] {
            if (GetForegroundWindow() != about) {
                SetForegroundWindow(about);
                ++raised;
            }
            if (WindowFromPoint(at) != target)
                return false;
            POINT now{};
            GetCursorPos(&now);
            if (now.x != at.x || now.y != at.y) {
                MoveMouseTo({at.x - 1, at.y});
                MoveMouseTo(at);
                ++moved;
            }
            Pause(Duration{100});
            return WindowFromPoint(at) == target;
        });
        // Counted once a call, however many polls it took.
        if (raised > 1)
            CountRetry("About box brought to the front again");
        if (moved > 1)
            CountRetry("pointer moved onto the About box again");
        return resting;
    }

    // The pointer's shape over the dialog's empty space, then over the link.
    std::pair<HCURSOR, HCURSOR> PointersOverBodyAndLink(HWND about)
    {
        const HWND link = GetDlgItem(about, IDC_ABOUT_LINK);
        RECT box{}, area{};
        GetWindowRect(about, &box);
        GetWindowRect(link, &area);
        EXPECT_TRUE(RestOn(about, about, {area.left + 2, box.bottom - 6})) << "the About box is covered";
        const HCURSOR body = CursorNow();
        EXPECT_TRUE(RestOn(about, link, CenterOf(area))) << "the link is covered";
        return {body, CursorNow()};
    }

    // The recorder's lines, once every recorder Holtscan started has ended.
    std::vector<std::string> Recorded()
    {
        EXPECT_TRUE(linktest::WaitForRecorders(m_app.process().Id()));
        return linktest::RecordedLines(m_log);
    }

    linktest::HandlerLock m_lock;
    linktest::SavedHandlers m_handlers;
    std::string m_log;
    Holtscan m_app;
};

enum class Opening { Menu, Toolbar, Command };
enum class Ending { Esc, CloseBox, OkButton };

TEST_F(AboutBox, OpensFromMenuAndToolbarWithFocusOnOkAndEnds)
{
    const struct {
        const char* name;
        Opening opening;
        Ending ending;
    } cases[] = {
        {"Alt+H, A; Esc", Opening::Menu, Ending::Esc},
        {"toolbar button; close box", Opening::Toolbar, Ending::CloseBox},
        {"the command; OK", Opening::Command, Ending::OkButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BringToFront(m_app.Frame()));
        switch (c.opening) {
        case Opening::Menu:
            PressKey('H', {VK_MENU});
            PressKey('A');
            break;
        case Opening::Toolbar: {
            const HWND toolbar = m_app.Toolbar();
            const auto buttons = tb::Buttons(toolbar);
            int index = -1;
            for (size_t i = 0; i < buttons.size(); ++i)
                if (buttons[i].command == ID_APP_ABOUT)
                    index = static_cast<int>(i);
            ASSERT_GE(index, 0) << "no About button on the toolbar";
            ClickAt(CenterOf(tb::ButtonScreenRect(toolbar, index)));
            break;
        }
        case Opening::Command: PostMessageA(m_app.Frame(), WM_COMMAND, ID_APP_ABOUT, 0); break;
        }
        const HWND about = WaitForAbout();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(GetWindow(about, GW_OWNER), m_app.Frame());
        EXPECT_FALSE(IsWindowEnabled(m_app.Frame())) << "modal";
        const HWND ok = GetDlgItem(about, IDOK);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(about) == ok; })) << "the focus is not on OK";

        switch (c.ending) {
        case Ending::Esc: PressKey(VK_ESCAPE); break;
        case Ending::CloseBox: ClickAt(CloseBoxOf(about)); break;
        case Ending::OkButton: {
            RECT r{};
            GetWindowRect(ok, &r);
            ClickAt(CenterOf(r));
            break;
        }
        }
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); })) << "the About box stayed";
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(m_app.Frame()) != FALSE; }));
    }
}

TEST_F(AboutBox, ControlsStandWhereTheTemplatePutsThemInItsFont)
{
    LocalTemplate units;
    ASSERT_TRUE(units.Valid());
    const HWND about = OpenWithCommand(/*keepClear=*/false);
    ASSERT_NE(about, nullptr);
    WaitUntil([&] { return FocusOf(about) == GetDlgItem(about, IDOK); });
    Pause(Duration{300});  // for the screenshot only: let it paint
    SaveScreenshot("about-box", about);

    // The window manager adds clipping of siblings and the 3-D look.
    EXPECT_EQ(
        static_cast<DWORD>(GetWindowLongA(about, GWL_STYLE)) & ~(WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK),
        0x80C800C0u);
    RECT client{};
    GetClientRect(about, &client);
    const RECT size = units.Pixels(0, 0, 235, 81);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    RECT box{}, frame{};
    GetWindowRect(about, &box);
    GetWindowRect(m_app.Frame(), &frame);
    EXPECT_NEAR(box.left + box.right, frame.left + frame.right, 1) << "centred over the main window";
    EXPECT_NEAR(box.top + box.bottom, frame.top + frame.bottom, 1) << "centred over the main window";

    const DWORD kChild = WS_CHILD | WS_VISIBLE;
    const struct {
        const char* windowClass;
        WORD id;
        const char* text;  // null: not compared (the icon)
        DWORD style;
        RECT units;  // x, y, cx, cy in dialog units
        bool sized;  // false: only the top-left corner is the template's
    } expected[] = {
        {"Static", kNoId, nullptr, kChild | SS_ICON, {11, 17, 21, 20}, false},
        {"Static", kNoId, "Holtscan Version 1.1", kChild | WS_GROUP | SS_NOPREFIX, {41, 7, 119, 8}, true},
        {"Static", kNoId, "Copyright 2026 Kelderwick", kChild | WS_GROUP, {41, 25, 97, 8}, true},
        {"Button", IDOK, "OK", kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, {178, 7, 50, 14}, true},
        {"Static", kNoId, "Designed and written by Ilse Varnholt", kChild | WS_GROUP, {41, 66, 147, 8}, true},
        {"Static", IDC_ABOUT_LINK, kLabel, kChild | WS_GROUP, {41, 35, 81, 8}, false},
    };
    std::vector<HWND> children;
    for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    ASSERT_EQ(children.size(), std::size(expected));
    for (size_t i = 0; i < children.size(); ++i) {
        const auto& want = expected[i];
        const HWND child = children[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " " + WindowTitle(child));
        EXPECT_EQ(ClassName(child), want.windowClass);
        EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(child)), want.id);
        if (want.text) {
            EXPECT_EQ(WindowTitle(child), want.text);
        }
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)), want.style);
        const RECT pixels =
            units.Pixels(want.units.left, want.units.top, want.units.right, want.units.bottom);
        const RECT got = RectInClient(about, child);
        EXPECT_EQ(got.left, pixels.left) << Describe(got) << " for " << Describe(pixels);
        EXPECT_EQ(got.top, pixels.top) << Describe(got) << " for " << Describe(pixels);
        if (want.sized) {
            EXPECT_EQ(got.right, pixels.right) << Describe(got) << " for " << Describe(pixels);
            EXPECT_EQ(got.bottom, pixels.bottom) << Describe(got) << " for " << Describe(pixels);
        }
    }
    EXPECT_NE(SendMessageA(children[0], STM_GETICON, 0, 0), 0) << "the icon shows no icon";
}

TEST_F(AboutBox, LinkIsExactlyItsUnderlinedLabel)
{
    LocalTemplate units;
    ASSERT_TRUE(units.Valid());
    const HWND about = OpenWithCommand();
    ASSERT_NE(about, nullptr);
    const HWND link = GetDlgItem(about, IDC_ABOUT_LINK);
    const RECT corner = units.Pixels(41, 35, 81, 8);
    const SIZE label = units.UnderlinedExtent(kLabel);
    const RECT want{corner.left, corner.top, corner.left + label.cx, corner.top + label.cy};
    const RECT got = RectInClient(about, link);
    EXPECT_TRUE(EqualRect(&got, &want)) << Describe(got) << " for " << Describe(want);
    EXPECT_TRUE(IsWindowVisible(link));
}

TEST_F(AboutBox, TooltipOverTheLinkShowsTheFullAddress)
{
    const HWND about = OpenWithCommand();
    ASSERT_NE(about, nullptr);
    const HWND link = GetDlgItem(about, IDC_ABOUT_LINK);
    RECT area{};
    GetWindowRect(link, &area);
    HWND tip = nullptr;
    const bool shown = WaitUntil([&] {
        RestOn(about, link, CenterOf(area));
        for (HWND hwnd : TopLevelWindowsOf(m_app.process().Id()))
            if (ClassName(hwnd) == TOOLTIPS_CLASSA && IsWindowVisible(hwnd)) {
                tip = hwnd;
                return true;
            }
        return false;
    });
    ASSERT_TRUE(shown) << "no tooltip came up over the link";
    SaveScreenshot("tooltip");

    // The tool it shows, with its text, read in Holtscan's own memory.
    constexpr size_t kTextAt = 256, kTextSize = 1024;
    RemoteMemory memory(tip, kTextAt + kTextSize);
    ASSERT_TRUE(memory.Valid());
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.lpszText = static_cast<char*>(memory.Address(kTextAt));
    memory.WriteValue(tool);
    memory.WriteValue('\0', kTextAt);
    ASSERT_TRUE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, memory.AsLParam())) << "the tooltip shows no tool";
    tool = memory.ReadValue<TTTOOLINFOA>();
    EXPECT_EQ(tool.hwnd, link);
    EXPECT_EQ(tool.uId, 1u);
    const RECT client = [&] {
        RECT r{};
        GetClientRect(link, &r);
        return r;
    }();
    EXPECT_TRUE(EqualRect(&tool.rect, &client)) << Describe(tool.rect) << " for " << Describe(client);
    EXPECT_EQ(memory.ReadString(kTextAt, kTextSize), kHomePage);
}

// Wine loads its own winhlp32.exe, which has no cursor 106, whatever file
// the Windows folder holds, unless told to take the file for Holtscan.exe.
class AboutBoxWithHelpFile : public AboutBox {
protected:
    void SetUp() override
    {
        if (!UnderWine()) {
            GTEST_SKIP()
                << "it replaces the Windows folder's winhlp32.exe, which Windows lets only itself change";
        }
        m_hadOverride = linktest::DefaultValue(HKEY_CURRENT_USER, kAppDefaults).has_value();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kOverrides, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "winhlp32.exe", 0, REG_SZ, reinterpret_cast<const BYTE*>("native"), 7);
        RegCloseKey(key);
        AboutBox::SetUp();
    }
    void TearDown() override
    {
        AboutBox::TearDown();
        if (m_hadOverride) {
            HKEY key = nullptr;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, kOverrides, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                RegDeleteValueA(key, "winhlp32.exe");
                RegCloseKey(key);
            }
        } else {
            linktest::DeleteKeyTree(HKEY_CURRENT_USER, kAppDefaults);
        }
    }

    static constexpr char kAppDefaults[] = "Software\\Wine\\AppDefaults\\Holtscan.exe";
    static constexpr char kOverrides[] = "Software\\Wine\\AppDefaults\\Holtscan.exe\\DllOverrides";
    bool m_hadOverride{false};
};

// Without a hand in the Windows folder the pointer stays as it is; once the
// fixture's is there the next About box loads it, and the copy stays with
// the program when the file goes.
TEST_F(AboutBoxWithHelpFile, HandPointerWhenTheWindowsFolderHoldsOne)
{
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string help = std::string(windows) + "\\winhlp32.exe";
    const std::string saved = TempPath() + UniqueName("winhlp32") + ".exe";
    ASSERT_TRUE(CopyFileA(help.c_str(), saved.c_str(), FALSE)) << "cannot keep " << help;
    struct Restore {
        std::string from, to;
        ~Restore()
        {
            CopyFileA(from.c_str(), to.c_str(), FALSE);
            DeleteFileA(from.c_str());
        }
    } restore{saved, help};

    HWND about = OpenWithCommand();
    ASSERT_NE(about, nullptr);
    auto [body, link] = PointersOverBodyAndLink(about);
    EXPECT_EQ(link, body) << "a pointer of its own without a hand to load";
    Dismiss(about);

    ASSERT_TRUE(CopyFileA(BinPath("hand-cursor\\winhlp32.exe").c_str(), help.c_str(), FALSE));
    about = OpenWithCommand();
    ASSERT_NE(about, nullptr);
    std::tie(body, link) = PointersOverBodyAndLink(about);
    EXPECT_NE(link, body) << "no hand over the link";
    const HCURSOR hand = link;
    Dismiss(about);

    ASSERT_TRUE(CopyFileA(saved.c_str(), help.c_str(), FALSE));
    about = OpenWithCommand();
    ASSERT_NE(about, nullptr);
    std::tie(body, link) = PointersOverBodyAndLink(about);
    EXPECT_EQ(link, hand) << "the hand went with its module";
    Dismiss(about);
}

// All four colours are the same blue, so neither hovering nor the focus nor
// a visit may change a pixel of the underlined label.
TEST_F(AboutBox, LinkLooksTheSameInEveryState)
{
    const HWND about = OpenWithCommand();
    ASSERT_NE(about, nullptr);
    const HWND link = GetDlgItem(about, IDC_ABOUT_LINK);
    RECT area{};
    GetWindowRect(link, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    const auto underlined = [&](const std::vector<COLORREF>& pixels) {
        if (pixels.size() != static_cast<size_t>(width * height))
            return false;
        for (int y = 0; y < height; ++y) {
            int blue = 0;
            for (int x = 0; x < width; ++x)
                blue += pixels[static_cast<size_t>(y * width + x)] == RGB(0, 0, 255);
            if (blue * 10 >= width * 9)
                return true;
        }
        return false;
    };
    // Read from a copy of the whole box: the label alone may well be one colour.
    const auto label = [&] { return CaptureWindow(about).Part(area); };
    std::vector<COLORREF> before;
    ASSERT_TRUE(WaitUntil([&] {
        before = label();
        return underlined(before);
    })) << "the label is not drawn with a blue underline";

    PointersOverBodyAndLink(about);
    ClickAt(CenterOf(area));
    ASSERT_TRUE(WaitUntil([&] { return !linktest::RecordedLines(m_log).empty(); })) << "nothing was opened";
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(about) == link; })) << "the click gave the link no focus";
    MoveMouseTo({area.left, area.bottom + 30});
    MoveMouseTo({area.left + 1, area.bottom + 30});
    EXPECT_TRUE(WaitUntil([&] { return label() == before; }))
        << "the label changed after hover, focus and a visit";
}

TEST_F(AboutBox, ClickOpensTheFullAddressAndKeepsTheBox)
{
    const HWND about = OpenWithCommand();
    ASSERT_NE(about, nullptr);
    RECT link{};
    GetWindowRect(GetDlgItem(about, IDC_ABOUT_LINK), &link);
    ClickAt(CenterOf(link));
    ASSERT_TRUE(WaitUntil([&] { return !linktest::RecordedLines(m_log).empty(); })) << "nothing was opened";
    EXPECT_EQ(Recorded(), std::vector<std::string>{QuotedRecorder() + " \"" + kHomePage + "\""});
    EXPECT_TRUE(IsWindowVisible(about));
    EXPECT_TRUE(IsWindowEnabled(about)) << "an error box came up";
}

TEST_F(AboutBox, FailureToOpenShowsTheErrorOverTheBox)
{
    PointWebHandlersAt("\"C:\\holtscan-test\\missing.exe\" \"%1\"");
    const HWND about = OpenWithCommand();
    ASSERT_NE(about, nullptr);
    RECT link{};
    GetWindowRect(GetDlgItem(about, IDC_ABOUT_LINK), &link);
    ClickAt(CenterOf(link));

    HWND error = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND hwnd : TopLevelWindowsOf(m_app.process().Id()))
            if (hwnd != about && ClassName(hwnd) == "#32770" && IsWindowVisible(hwnd))
                error = hwnd;
        return error != nullptr;
    })) << "no error box";
    Pause(Duration{300});  // for the screenshot only: let it paint
    SaveScreenshot("open-error");
    char text[512] = "";
    GetDlgItemTextA(error, 0xFFFF, text, sizeof text);
    EXPECT_STREQ(text, "Can't open link:\n\nThe specified file was not found.");
    EXPECT_EQ(WindowTitle(error), "Holtscan");
    EXPECT_EQ(GetWindow(error, GW_OWNER), about);
    EXPECT_TRUE(IsWindowVisible(about));
    EXPECT_FALSE(IsWindowEnabled(about)) << "behind the modal error box";

    BringToFront(error);
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(error); }));
    EXPECT_TRUE(IsWindowVisible(about)) << "the About box went with the error box";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(about) != FALSE; }));
    Dismiss(about);
}

}  // namespace
}  // namespace e2e
