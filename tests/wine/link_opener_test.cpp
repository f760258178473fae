// The link opener against Wine's own shell, registry and program launcher:
// when the ".htm" fallback is used, what it launches, and the error box.
#include "about/link_opener.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link_fixture.h"
#include "support/wait.h"

namespace {

using linktest::DeleteKeyTree;
using linktest::kUnhandledTarget;
using linktest::RecorderPath;
using linktest::SetDefaultValue;

// Judges OpenTarget by its return value and by the command lines a recorder program logs, so a
// launch is proved by a program that really ran. Tests that need a fallback first register a class
// and command under ".htm", then open a target, then call Recorded, which waits for the recorders
// to end before it reads the log. ReadDefaultValue works on a key of its own under
// HKEY_CURRENT_USER, and ShowOpenError is answered by a second thread, so these two do without the
// fixture.
class LinkOpener : public linktest::LinkTest {
protected:
    LinkOpener() : LinkTest("HoltscanTest.LinkOpener") {}
};

// Gives the shell's own answer, to set against OpenTarget's. The handle ShellExecuteA returns is
// really a number, above 32 for success; INT_PTR takes it at a pointer's full width before it is
// cut to int.
int ShellResult(const std::string& target)
{
    return static_cast<int>(reinterpret_cast<INT_PTR>(
        ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
}

TEST_F(LinkOpener, ShellSuccessLeavesTheRegistryAlone)
{
    // Were ".htm" consulted, the recorder would also run with "--fallback".
    RegisterOpenCommand("\"" + RecorderPath() + "\" --fallback \"%1\"");
    const int result = OpenTarget(RecorderPath().c_str(), SW_SHOWNORMAL);
    EXPECT_GT(result, 32);
    const auto lines = Recorded();
    ASSERT_EQ(lines.size(), 1u) << "the shell starts the recorder once, and nothing else runs";
    EXPECT_EQ(lines[0].find("--fallback"), std::string::npos) << lines[0];
}

// Verbs the shell carries out through COM need an apartment on the calling
// thread; it stays until the program ends.
TEST_F(LinkOpener, TheShellIsAskedWithTheThreadInASingleThreadedApartment)
{
    EXPECT_GT(OpenTarget(RecorderPath().c_str(), SW_SHOWNORMAL), 32);
    // Called for its wait alone: the recorder has ended before TearDown deletes the log.
    Recorded();
    // Entering again tells what the thread already has: S_OK would mean no apartment, S_FALSE one
    // of the same kind, and a failure code a multi-threaded one.
    const HRESULT again = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(again, S_FALSE) << "no apartment, or a multi-threaded one (0x" << std::hex << again << ")";
    // S_FALSE is a success too and has to be balanced; a refused entry must not be.
    if (SUCCEEDED(again))
        ::CoUninitialize();
}

TEST_F(LinkOpener, ShellFailureIsReportedWhenNoFallbackCanBeBuilt)
{
    // The expected code is asked of the shell itself, so the test does not depend on which failure
    // it gives.
    const int shellCode = ShellResult(kUnhandledTarget);
    ASSERT_LE(shellCode, 32) << "the prefix handles " << kUnhandledTarget;
    // The long command names the real recorder, so launching it would show in the log. The run of
    // 'x' brings it to exactly 260 characters, one more than the longest command the fallback test
    // launches.
    const std::string recorder = "\"" + RecorderPath() + "\" --fallback ";
    const struct {
        const char* name;
        std::optional<std::string> htm;      // the ".htm" class, none: no ".htm" key
        std::optional<std::string> command;  // its open command, none: no command key
    } cases[] = {
        {"no .htm class", std::nullopt, std::nullopt},
        {"a class without an open command", m_class, std::nullopt},
        {"a class name of 260 characters", std::string(260, 'C'), std::nullopt},
        {"an open command of 260 characters", m_class, recorder + std::string(260 - recorder.size(), 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a command key left by another case could supply the fallback that this one
        // must lack.
        DeleteKeyTree(HKEY_CLASSES_ROOT, m_class);
        if (c.htm) {
            RegisterHtm(*c.htm);
        } else if (m_handlers.Existed(".htm")) {
            ADD_FAILURE() << "the prefix has a .htm class of its own, which this test must not remove";
            continue;
        } else {
            DeleteKeyTree(HKEY_CLASSES_ROOT, ".htm");
        }
        if (c.command)
            SetDefaultValue(HKEY_CLASSES_ROOT, m_class + "\\shell\\open\\command", *c.command);
        EXPECT_EQ(OpenTarget(kUnhandledTarget, SW_SHOWNORMAL), shellCode);
        EXPECT_TRUE(Recorded().empty());
    }
}

TEST_F(LinkOpener, FallbackLaunchesTheCutCommandWithTheTarget)
{
    const std::string recorder = "\"" + RecorderPath() + "\"";
    const std::string padded = recorder + " --pad=";
    const std::string longTarget = std::string(kUnhandledTarget) + "/" + std::string(700, 'a');
    const struct {
        const char* name;
        std::string command;
        std::string target;
        // The command ends where the placeholder begins, its opening quote included; then come a
        // blank and the target. A quoted "%1" after a blank therefore leaves two blanks before the
        // target, and a switch behind %1 is dropped with it. With no placeholder the whole command
        // stays.
        std::string launched;
    } cases[] = {
        {"quoted placeholder after a blank", recorder + " \"%1\"", kUnhandledTarget,
         recorder + "  " + kUnhandledTarget},
        {"unquoted placeholder, switches lost", recorder + " %1 /new-window", kUnhandledTarget,
         recorder + "  " + kUnhandledTarget},
        {"no placeholder", recorder + " /new-window", kUnhandledTarget,
         recorder + " /new-window " + kUnhandledTarget},
        {"a command of 259 characters", padded + std::string(259 - padded.size(), 'x'), kUnhandledTarget,
         padded + std::string(259 - padded.size(), 'x') + " " + kUnhandledTarget},
        {"a line longer than 520 bytes", recorder + " \"%1\"", longTarget, recorder + "  " + longTarget},
    };
    // The log is deleted for each case, so comparing the whole list checks both that one recorder
    // ran and what its line was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(m_log.c_str());
        RegisterOpenCommand(c.command);
        EXPECT_GT(OpenTarget(c.target.c_str(), SW_SHOWNORMAL), 32);
        EXPECT_EQ(Recorded(), std::vector<std::string>{c.launched});
    }
}

TEST_F(LinkOpener, LaunchersFailureReplacesTheShells)
{
    // Pinning the shell's code at 31 first shows that the 2 expected below is a different failure,
    // the launcher's.
    ASSERT_EQ(ShellResult(kUnhandledTarget), SE_ERR_NOASSOC);
    RegisterOpenCommand("\"C:\\holtscan-test\\missing.exe\" \"%1\"");
    EXPECT_EQ(OpenTarget(kUnhandledTarget, SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
}

TEST(ReadDefaultValue, ReadsValuesThatFitAndLeavesTheBufferOtherwise)
{
    const std::string base = "Software\\" + e2e::UniqueName("HoltscanTest.ReadDefaultValue");
    const struct {
        const char* name;
        std::optional<std::string> value;  // none: the key has no default value
        LONG status;
    } cases[] = {
        {"empty", std::string(), ERROR_SUCCESS},
        {"259 characters", std::string(259, 'v'), ERROR_SUCCESS},
        {"260 characters", std::string(260, 'v'), ERROR_MORE_DATA},
        {"no default value", std::nullopt, ERROR_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKeyTree(HKEY_CURRENT_USER, base);
        if (c.value) {
            SetDefaultValue(HKEY_CURRENT_USER, base, *c.value);
        } else {
            // The key is made bare here, since SetDefaultValue would give it a value. Reading it
            // is expected to succeed with an empty string.
            HKEY key = nullptr;
            ::RegCreateKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key,
                              nullptr);
            ::RegCloseKey(key);
        }
        char out[kDefaultValueSize];
        // The filler makes an untouched buffer recognisable: after a failed read all of its bytes
        // must still be '#'.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(ReadDefaultValue(HKEY_CURRENT_USER, base.c_str(), out), c.status);
        if (c.status == ERROR_SUCCESS)
            EXPECT_EQ(std::string(out), c.value.value_or(""));
        else
            EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, '#')) << "the buffer was written";
    }

    // The key's own path may be the buffer the value goes to.
    SetDefaultValue(HKEY_CURRENT_USER, base, "in place");
    char buffer[kDefaultValueSize];
    ::lstrcpyA(buffer, base.c_str());
    // This holds only if the path is no longer needed once the value starts to overwrite it.
    EXPECT_EQ(ReadDefaultValue(HKEY_CURRENT_USER, buffer, buffer), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "in place");

    // Cleans up and also sets the last case, a key that does not exist.
    DeleteKeyTree(HKEY_CURRENT_USER, base);
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(ReadDefaultValue(HKEY_CURRENT_USER, base.c_str(), buffer), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(buffer[0], '#');
}

// Stops the enumeration at the first visible window of the system's dialog class, which message
// boxes use. When none matches, the caller's handle keeps its value.
BOOL CALLBACK FindVisibleDialog(HWND hwnd, LPARAM found)
{
    char cls[16] = "";
    ::GetClassNameA(hwnd, cls, sizeof cls);
    if (::lstrcmpA(cls, "#32770") != 0 || !::IsWindowVisible(hwnd))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

// The message box of that thread, once it is up.
HWND WaitForMessageBox(DWORD threadId)
{
    HWND box = nullptr;
    e2e::WaitUntil([&] {
        ::EnumThreadWindows(threadId, FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
        return box != nullptr;
    });
    return box;
}

TEST(ShowOpenError, NamesTheFailureUnderThePrefix)
{
    // Taken on this thread because the box will belong to it; inside the lambda the call would
    // give the reader's id.
    const DWORD self = ::GetCurrentThreadId();
    std::string text, buttons;
    HICON icon = nullptr;
    // The reader must be running before ShowOpenError, which does not return until the box is
    // closed. What it stores is looked at only after the join.
    std::thread reader([&] {
        HWND box = WaitForMessageBox(self);
        if (!box)
            return;
        char buffer[512] = "";
        ::GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);  // the message's static
        text = buffer;
        for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char cls[16] = "";
            ::GetClassNameA(child, cls, sizeof cls);
            if (::lstrcmpiA(cls, "Button") == 0 && ::IsWindowVisible(child)) {
                ::GetWindowTextA(child, buffer, sizeof buffer);
                // Commas part the captions, so a plain "OK" also proves that there is no second
                // visible button.
                buttons += std::string(buttons.empty() ? "" : ",") + buffer;
            }
            // The message text is a static control as well; the style bits tell the icon from it.
            if (::lstrcmpiA(cls, "Static") == 0 &&
                (::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                icon = reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
        }
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    ShowOpenError(SE_ERR_NOASSOC);
    reader.join();
    EXPECT_EQ(text,
              "Can't open link:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_EQ(buttons, "OK");
    // System icons are shared, so loading the same one again gives an equal handle.
    EXPECT_EQ(icon, ::LoadIconA(nullptr, IDI_EXCLAMATION));
}

}  // namespace
