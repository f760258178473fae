// Start-up, the document and the command line, end to end: captions, the
// recent-file list in the registry, files left untouched, failed opens,
// Unregister, the "dde" start, and the exit code of every way of closing.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>

#include "dialog_helpers.h"
#include "framework/ids.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/listview.h"
#include "support/menus.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/screenshot.h"
#include "support/wait.h"

namespace e2e {
namespace {

using reg::RecentFiles;

// What a file holds and when it was last written, to see that nothing touched it.
struct FileState {
    std::string bytes;
    FILETIME written{};
    // Both parts must match: a rewrite with the very same bytes still shows in the time, and a
    // change of content shows even if the time were put back. CompareFileTime returns 0 for equal
    // times.
    bool operator==(const FileState& o) const
    {
        return bytes == o.bytes && CompareFileTime(&written, &o.written) == 0;
    }
};

// Dates the file's last write a day back.
void AgeFile(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // In a helper, ASSERT_NE leaves just this function; the calling test goes on with a recorded
    // failure. This is also why the helper returns void.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    FILETIME written{};
    GetFileTime(file, nullptr, nullptr, &written);
    // A FILETIME is two 32-bit halves. Joined in one 64-bit number, the subtraction borrows from
    // the high half by itself.
    ULARGE_INTEGER t{};
    t.LowPart = written.dwLowDateTime;
    t.HighPart = written.dwHighDateTime;
    // A day is 864,000,000,000 steps, far more than 32 bits hold, hence the ULL on the first
    // factor. It lowers the high half by 201, or by 202 when the low half is below 711,573,504 and
    // has to borrow.
    t.QuadPart -= 24ULL * 60 * 60 * 10000000;  // in 100 ns steps
    written.dwLowDateTime = t.LowPart;
    written.dwHighDateTime = t.HighPart;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

// A file that cannot be read gives no bytes, and one whose attributes cannot be had keeps a time
// of zero. A deleted file therefore differs from an existing empty one by its time, although both
// have empty bytes.
FileState StateOf(const std::string& path)
{
    FileState s;
    // Text mode would turn CR LF into LF and may stop at a 0x1A byte, so a change in such bytes
    // could go unseen. The test data holds both.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    // For an empty file this inserts nothing and sets the fail bit of the string stream. That does
    // no harm, since str() still gives the empty string.
    all << in.rdbuf();
    s.bytes = all.str();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        s.written = data.ftLastWriteTime;
    }
    return s;
}

// Compares the whole title, so "Untitled - Holtscan" does not pass for "Holtscan". It waits
// because posted or typed input is handled by the other process in its own time.
bool WaitForCaption(HWND frame, const std::string& caption)
{
    return WaitUntil([&] { return WindowTitle(frame) == caption; });
}

// Chooses the file in the Open dialog: its name into the file-name box, then Enter.
void ChooseInOpenDialog(HWND dialog, const std::string& path)
{
    HWND readOnly = GetDlgItem(dialog, 0x410);  // chx1
    // A dialog without the box passes as well as one that hides it.
    EXPECT_TRUE(!readOnly || !IsWindowVisible(readOnly)) << "the read-only box is shown";
    HWND filter = GetDlgItem(dialog, 0x470);  // cmb1, the file types
    // A failed ASSERT here ends the helper and not the test; the caller's wait for the new caption
    // then fails too.
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(SendMessageA(filter, CB_GETCOUNT, 0, 0), 1);
    char shown[128] = "";
    // The text of a drop-down list is its selected entry. WM_GETTEXT is a system message, so
    // Windows carries the buffer across the process boundary; the same holds for WM_SETTEXT below.
    SendMessageA(filter, WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, "All Files (*.*)");

    HWND edit = FindDescendant(GetDlgItem(dialog, 0x47c), "Edit");  // cmb13, or edt1 in older dialogs
    if (!edit) {
        edit = GetDlgItem(dialog, 0x480);
    }
    ASSERT_NE(edit, nullptr) << "the Open dialog has no file-name box";
    // The text is sent straight to the box, but the Enter key goes to whichever window is in
    // front. Without this step it could land in another window.
    ASSERT_TRUE(BringToFront(dialog));
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PressKey(VK_RETURN);
    // The dialog going away is the sign that it accepted the name. A dialog still up, for example
    // under an error message, stops the helper here.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << "the Open dialog stayed";
}

class Startup : public testing::Test {
protected:
    void TearDown() override
    {
        if (HasFailure()) {
            SaveScreenshot("at-failure");
        }
    }
    // Made anew for each test, but not for each case of a loop inside a test. Loops that need an
    // empty profile per case delete the vendor key themselves.
    reg::CleanProfile m_profile;
    TempFolder m_temp;
};

TEST_F(Startup, CaptionsAndRecentFilesFromTheDialogAndTheCommandLine)
{
    const std::string fromDialog = m_temp.File("picked.txt", "chosen in the Open dialog\r\n");
    const std::string fromCommandLine = m_temp.File("named.log", "");
    {
        // Each block is one complete run. The list is read between the blocks, when the program
        // has ended and whatever it stores at the close is in the registry.
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        EXPECT_EQ(WindowTitle(app.Frame()), "Holtscan");
        EXPECT_TRUE(reg::KeyExists(reg::kProfileKey)) << "the profile key is made at the first read";

        // Every fill starts from an empty list, so a selection going away shows the refill.
        lv::SelectRows(app.List(), {app.FrameRow()});
        ASSERT_TRUE(BringToFront(app.Frame()));
        PressKey('N', {VK_CONTROL});
        EXPECT_TRUE(WaitForCaption(app.Frame(), "Untitled - Holtscan")) << WindowTitle(app.Frame());
        EXPECT_TRUE(lv::SelectedRows(app.List()).empty()) << "New did not refill the list";
        EXPECT_EQ(FindDialog(app.process().Id()), nullptr) << "New never asks anything";

        // New has just emptied the selection, so a row is selected again. Otherwise the check
        // after Open would pass without any refill.
        lv::SelectRows(app.List(), {app.FrameRow()});
        PressKey('O', {VK_CONTROL});
        HWND open = WaitForDialog(app.process().Id(), "Open");
        ASSERT_NE(open, nullptr) << "Ctrl+O shows no Open dialog";
        ChooseInOpenDialog(open, fromDialog);
        EXPECT_TRUE(WaitForCaption(app.Frame(), "picked.txt - Holtscan")) << WindowTitle(app.Frame());
        EXPECT_TRUE(lv::SelectedRows(app.List()).empty()) << "Open did not refill the list";
        // Close gives an optional. An empty one is not equal to one that holds 0, so a run without
        // an exit code fails here as well.
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    }
    // Exactly one entry: the File New earlier in the run has left none.
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{fromDialog});

    {
        Holtscan app;
        ASSERT_TRUE(app.Launch({fromCommandLine}));
        EXPECT_EQ(WindowTitle(app.Frame()), "Holtscan") << "start-up sets the plain title after the open";
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    }
    // The newest file comes first, and the entry of the run before is kept behind it.
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{fromCommandLine, fromDialog}));

    {
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    }
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{fromCommandLine, fromDialog}))
        << "a run that opens nothing keeps the list";
}

TEST_F(Startup, OpenSaveAndExitLeaveTheFileUntouched)
{
    // The second content is given with its length, 17 bytes, because it begins with a zero byte.
    // Built from the literal alone, the string would end there and be empty, the same as the first
    // case.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty.dat", ""},
        {"data.bin", std::string("\x00\x01\xff text \r\n\x1a tail", 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_temp.File(c.name, c.content);
        AgeFile(path);  // a rewrite would show in the time stamp
        // Taken after the ageing and before the launch, so it covers the open as well as the save
        // and the exit.
        const FileState before = StateOf(path);
        Holtscan app;
        ASSERT_TRUE(app.Launch({path}));

        ASSERT_TRUE(BringToFront(app.Frame()));
        PressKey('S', {VK_CONTROL});
        HWND box = WaitForDialog(app.process().Id());
        ASSERT_NE(box, nullptr) << "Save says nothing";
        EXPECT_NE(DialogText(box).find("nothing to save"), std::string::npos) << DialogText(box);
        EXPECT_TRUE(DismissWithEnter(box));
        // Compared while the program still runs, and once more after the close, so that a failure
        // tells which of the two steps wrote to the file.
        EXPECT_EQ(StateOf(path), before) << "Save changed the file";

        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
        EXPECT_EQ(StateOf(path), before) << "the file changed by the end of the run";
        // Just the front is compared, as the profile lives through both cases: in the second,
        // data.bin stands before empty.dat from the first.
        EXPECT_EQ(RecentFiles().front(), path);
    }
}

// A file that cannot be opened: the box names the trouble, the main window is
// never shown, and the program ends by itself once the box is answered.
TEST_F(Startup, FileThatCannotBeOpenedIsReportedAndTheProgramEnds)
{
    const std::string missing = m_temp.Missing("not-there.txt");
    const std::string folder = m_temp.Folder("a-folder");
    const std::string locked = m_temp.HeldFile("locked.txt", "held by another program");

    // A failed open ends with code 0, while a failed print ends with 1, with or without a printer
    // named. The expected text need only occur somewhere in the message.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string expectedText;
        DWORD exitCode;  // a print that did not come out says so
    } cases[] = {
        {"missing file", {missing}, missing, 0},
        {"folder", {folder}, "folder", 0},
        {"file opened without sharing", {locked}, locked, 0},
        {"print a missing file", {"/p", missing}, missing, 1},
        {"print a missing file to a printer", {"/pt", missing, "Printer", "Driver", "Port"}, missing, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowlessRun run = RunToEnd(c.args);
        // An ASSERT and not an EXPECT, because messages[0] is read next and must exist.
        ASSERT_EQ(run.messages.size(), 1u) << "one message, then the end";
        EXPECT_NE(run.messages[0].find(c.expectedText), std::string::npos) << run.messages[0];
        EXPECT_FALSE(run.frameShown);
        EXPECT_EQ(run.exitCode, std::optional<DWORD>(c.exitCode)) << "the program did not end as it should";
        EXPECT_TRUE(RecentFiles().empty()) << "a file that did not open is no recent file";
    }
}

TEST_F(Startup, UnregisterRemovesTheTreeAndANormalStartMakesItAgain)
{
    const std::string other = std::string(reg::kVendorKey) + "\\Other";
    const std::string shellType = "Holtscan.Document";
    // The switch is given with a slash and with a dash, in mixed, upper and lower case; all three
    // must be recognised.
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool otherProgram;  // the vendor key holds another program's settings too
        bool confirmation;
    } cases[] = {
        {"unregister", {"/Unregister"}, false, true},
        {"unregserver beside another program", {"-UNREGSERVER"}, true, true},
        {"embedded: no message", {"/unregserver", "-Embedding"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends this run before the unregistering one starts, so its own store
            // at the close cannot put the keys back afterwards.
            Holtscan app;  // a profile as a normal run leaves it
            ASSERT_TRUE(app.Launch({m_temp.File("recent.txt", "x")}));
            ASSERT_EQ(app.Close(), std::optional<DWORD>(0));
        }
        // Shows that there is something to remove; without it, the checks for missing keys below
        // could pass on a profile that was empty from the start.
        ASSERT_FALSE(RecentFiles().empty());
        ASSERT_TRUE(reg::ReadDword(reg::kLayoutKey, reg::WidthName(0)).has_value());
        if (c.otherProgram) {
            reg::WriteDword(other, "kept", 1);
        }
        // Planted by the test itself, so that its absence after the run proves a removal, whatever
        // the normal run registered. The handle is closed at once, as just the key matters.
        HKEY cls = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, shellType.c_str(), &cls), ERROR_SUCCESS);
        RegCloseKey(cls);

        const WindowlessRun run = RunToEnd(c.args, [](HWND) {
            EXPECT_FALSE(reg::KeyExists(reg::kProfileKey)) << "removed before it says so";
        });
        ASSERT_EQ(run.messages.size(), c.confirmation ? 1u : 0u);
        if (c.confirmation) {
            EXPECT_NE(run.messages[0].find("removed"), std::string::npos) << run.messages[0];
        }
        EXPECT_FALSE(run.frameShown);
        EXPECT_EQ(run.exitCode, std::optional<DWORD>(0));
        EXPECT_FALSE(reg::KeyExists(reg::kProfileKey)) << "something was written on the way out";
        // The vendor key goes too when it holds nothing else, but stays when another program's key
        // lies in it.
        EXPECT_EQ(reg::KeyExists(reg::kVendorKey), c.otherProgram);
        // Where nothing was planted, the read must give no value; where it was, the 1 must have
        // survived the removal.
        EXPECT_EQ(reg::ReadDword(other, "kept"), c.otherProgram ? std::optional<DWORD>(1) : std::nullopt);
        HKEY gone = nullptr;
        EXPECT_NE(RegOpenKeyA(HKEY_CLASSES_ROOT, shellType.c_str(), &gone), ERROR_SUCCESS);
        if (gone) {
            RegCloseKey(gone);
        }
        // Clears what the case left behind. The second case leaves the other program's key, and
        // with it the vendor key would still exist in the third, which expects it gone.
        reg::DeleteTree(reg::kVendorKey);
    }

    Holtscan app;
    ASSERT_TRUE(app.Launch());
    EXPECT_TRUE(reg::KeyExists(reg::kProfileKey));
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    EXPECT_TRUE(reg::ReadDword(reg::kLayoutKey, reg::WidthName(0)).has_value());
    EXPECT_FALSE(reg::KeyExists(std::string(reg::kProfileKey) + "\\Settings"))
        << "a preview page count of 0 is not written";
}

// Windows asks whether the log-on may end, then says whether it ends; once
// it ends, the process may be ended at any moment, as it is here.
TEST_F(Startup, TheSessionsEndStoresWhatACloseWouldOnce)
{
    const std::string older = m_temp.File("older.txt", "");
    const std::string opened = m_temp.File("opened.txt", "");
    enum class After { Killed, Closed };
    // Three widths tell who stored last: 120 is in the registry beforehand, 333 is set before the
    // session messages, and 444 is set after a log-off that was called off. A result of 120 would
    // mean that nothing was stored.
    const struct {
        const char* name;
        BOOL ending;
        After after;
        int width;   // stored at the end
        bool boxUp;  // a message box of the program is up meanwhile
    } cases[] = {
        {"log-off, then the process is ended", TRUE, After::Killed, 333, false},
        {"log-off, then an orderly close that stores nothing more", TRUE, After::Closed, 333, false},
        {"log-off under a message box, answered before the close", TRUE, After::Closed, 333, true},
        {"a log-off called off: the close stores as ever", FALSE, After::Closed, 444, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg::DeleteTree(reg::kVendorKey);
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(0), 120);
        // One older entry is there from the start, so the final check shows that the opened file
        // is put before it and that the old entry is kept.
        reg::WriteRecentFiles({older});
        Holtscan app;
        ASSERT_TRUE(app.Launch({opened}));
        lv::SetColumnWidth(app.List(), 0, 333);
        HWND box = nullptr;
        if (c.boxUp) {
            // Posted, not sent: the command does not return until its message box is answered, so
            // a plain SendMessage would block the test that has to answer it.
            PostMessageA(app.Frame(), WM_COMMAND, ID_FILE_SAVE, 0);  // "nothing to save"
            box = WaitForDialog(app.process().Id());
            ASSERT_NE(box, nullptr);
        }
        DWORD_PTR answer = 0;
        // With a time limit, so that a program that hangs fails the test instead of stopping it.
        // The return value says whether there was an answer at all; the answer itself is checked
        // next.
        ASSERT_TRUE(SendMessageTimeoutA(app.Frame(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                        static_cast<UINT>(kDefaultTimeout.count()), &answer));
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the program holds up the log-off";
        // Sent and waited for, so the program has finished handling it before the process may be
        // killed below. With a posted message the kill could come before the store.
        ASSERT_TRUE(SendMessageTimeoutA(app.Frame(), WM_ENDSESSION, c.ending, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                        static_cast<UINT>(kDefaultTimeout.count()), &answer));
        if (box) {
            // The session's end closed nothing: the box and the window stay usable.
            EXPECT_TRUE(DismissWithEnter(box));
            EXPECT_TRUE(IsWindowVisible(app.Frame()));
        }
        if (c.after == After::Killed) {
            // No close code runs after this, so the width of 333 and the recent files found below
            // must have been stored by the session messages or earlier.
            app.process().Kill();
        } else {
            // After a log-off called off, the close must store the newest width. A new value is
            // set so that 444 can come from the close and not from the session messages.
            if (!c.ending) {
                lv::SetColumnWidth(app.List(), 0, 444);
            }
            HKEY profile = nullptr;
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, reg::kProfileKey.c_str(), 0, KEY_NOTIFY, &profile),
                      ERROR_SUCCESS);
            // After a real session end the width is 333 whether or not the close stores it again,
            // so the value cannot tell. Changes under the profile key are watched instead, through
            // a manual-reset event that stays set until it is read.
            HANDLE written = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            // Registered after the session messages and before the close, so earlier writes do not
            // count. The first TRUE takes in the subkeys; the last makes the call return at once
            // and signal the event later.
            ASSERT_EQ(RegNotifyChangeKeyValue(
                          profile, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, written, TRUE),
                      ERROR_SUCCESS);
            EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
            // No waiting is needed, since the program has ended by now. The event must be set just
            // when the log-off was called off. The key is closed after this check, because closing
            // it would signal the event too.
            EXPECT_EQ(WaitForSingleObject(written, 0) == WAIT_OBJECT_0, !c.ending)
                << (c.ending ? "stored again after the session's end" : "the close stored nothing");
            CloseHandle(written);
            RegCloseKey(profile);
        }
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::WidthName(0)), std::optional<DWORD>(c.width));
        EXPECT_EQ(RecentFiles(), (std::vector<std::string>{opened, older}));
    }
}

// "dde": an ordinary start that says the shell's request was not carried out.
TEST_F(Startup, DdeStartsNormallyAndSaysSo)
{
    Process p;
    ASSERT_TRUE(p.Start(BinPath("Holtscan.exe"), {"/dde"}));
    HWND box = WaitForDialog(p.Id());
    ASSERT_NE(box, nullptr);
    EXPECT_NE(DialogText(box).find("requests from other programs"), std::string::npos) << DialogText(box);
    // The frame is reached through the box's owner, which proves at the same time that the box
    // belongs to it. A box without an owner gives null.
    HWND frame = GetWindow(box, GW_OWNER);
    ASSERT_NE(frame, nullptr) << "the message belongs to the main window";
    EXPECT_EQ(ClassName(frame), kFrameClass);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_TRUE(DismissWithEnter(box));
    EXPECT_TRUE(WaitForCaption(frame, "Holtscan"));
    // Posted, so the test does not wait inside the window's closing; the exit code is collected in
    // the next step.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.WaitForExit(), std::optional<DWORD>(0));
}

// Where the close box is, found by asking the window itself.
std::optional<POINT> CloseBoxPoint(HWND frame)
{
    RECT rc;
    GetWindowRect(frame, &rc);
    // Probes a grid of 2-pixel steps from the top right corner, leftwards and then down. With the
    // corner at (800, 100) the first probe is (798, 102); WM_NCHITTEST takes screen coordinates,
    // as GetWindowRect gives them.
    for (int y = rc.top + 2; y < rc.top + 40; y += 2) {
        for (int x = rc.right - 2; x > rc.right - 80; x -= 2) {
            const LRESULT hit = SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(x, y));
            if (hit == HTCLOSE) {
                // The first hit lies near the top right edge of the box, so the point is moved 3
                // pixels left and down into it: a hit at (794, 106) gives (791, 109).
                return POINT{x - 3, y + 3};
            }
        }
    }
    return std::nullopt;
}

TEST_F(Startup, EveryWayOfClosingEndsWithCodeZeroAndStoresTheLayout)
{
    const struct {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing. An ASSERT in one of
        // them ends just that lambda; the wait for the exit then shows that the program was not
        // closed.
        void (*close)(HWND frame);
    } ways[] = {
        {"File > Exit",
         [](HWND frame) {
             // The letter goes to the open menu, so it is pressed after the popup is known to be
             // there; typed without a menu it would reach the window itself.
             ASSERT_NE(OpenMenuBarPopup(frame, 'F'), nullptr) << "no File menu";
             PressKey('X');
         }},
        {"close box",
         [](HWND frame) {
             const auto point = CloseBoxPoint(frame);
             ASSERT_TRUE(point.has_value()) << "no close box found";
             ClickAt(*point);
         }},
        {"system menu",
         [](HWND frame) {
             ASSERT_NE(OpenMenuBarPopup(frame, VK_SPACE), nullptr) << "no system menu";
             PressKey('C');
         }},
        {"Alt+F4", [](HWND) { PressKey(VK_F4, {VK_MENU}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Empties the profile before each way, so the values found below come from this run and
        // not from the one before.
        reg::DeleteTree(reg::kVendorKey);
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        // Needed by all four ways, since keys and clicks go to whatever is in front; Alt+F4 does
        // not even name the frame.
        ASSERT_TRUE(BringToFront(app.Frame()));
        way.close(app.Frame());
        EXPECT_EQ(app.process().WaitForExit(), std::optional<DWORD>(0));
        // Nobody has changed the columns, so this also shows that the layout is stored when it is
        // as the program started with it.
        for (int column = 0; column < 4; ++column) {
            EXPECT_TRUE(reg::ReadDword(reg::kLayoutKey, reg::WidthName(column)).has_value()) << column;
            EXPECT_TRUE(reg::ReadDword(reg::kLayoutKey, reg::OrderName(column)).has_value()) << column;
        }
    }
}

}  // namespace
}  // namespace e2e
