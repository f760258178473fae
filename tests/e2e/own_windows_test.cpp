// Windows of other threads of Holtscan's own process, as the shell, COM or an
// input method leave there: a module loaded into the running program from
// outside starts a thread that owns a titled window, and the test sets how
// that window answers WM_GETTEXT. The fill asks such a window with a bound
// and takes nothing else meanwhile, so a close sent from the answer is
// carried out after the fill, and a window that does not answer holds the
// program no longer than the bound.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <string>

#include "app/resource.h"
#include "dialog_helpers.h"
#include "fixtures-res/own_thread_window.h"
#include "framework/ids.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/listview.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/remote.h"
#include "support/wait.h"

namespace e2e {
namespace {

namespace otw = own_thread_window;

// Loads the module into the program the way a debugger or an outside tool
// does: LoadLibraryA run by a thread made in it. kernel32 lies at the same
// address in every process of a session.
bool LoadInto(Holtscan& app, const std::string& module)
{
    RemoteMemory path(app.Frame(), module.size() + 1);
    if (!path.Valid() || !path.WriteBytes(module.c_str(), module.size() + 1))
        return false;
    const auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
    HANDLE thread = CreateRemoteThread(app.process().Handle(), nullptr, 0, load, path.Address(), 0, nullptr);
    if (!thread)
        return false;
    DWORD loaded = 0;
    const bool done =
        WaitForSingleObject(thread, 15000) == WAIT_OBJECT_0 && GetExitCodeThread(thread, &loaded);
    CloseHandle(thread);
    return done && loaded != 0;
}

class OwnProcessWindows : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.Launch());
        ASSERT_TRUE(LoadInto(m_app, BinPath(otw::kDllName))) << "the module did not load";
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND hwnd : TopLevelWindowsOf(m_app.process().Id())) {
                if (ClassName(hwnd) == otw::kClassName)
                    m_window = hwnd;
            }
            return m_window != nullptr;
        })) << "no window of the module's thread";
    }

    void Behave(otw::Behaviour behaviour)
    {
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutA(m_window, otw::kSetBehaviour, behaviour,
                                        reinterpret_cast<LPARAM>(m_app.Frame()), SMTO_NORMAL, 5000, &answer));
        ASSERT_EQ(answer, 1u);
    }

    // Refresh as the menu sends it; true when it has run.
    bool Refresh()
    {
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutA(m_app.Frame(), WM_COMMAND, ID_LIST_REFRESH, 0, SMTO_NORMAL, 15000,
                                   &ignored) != 0;
    }

    // The title of the window's row, or "(no row)".
    std::wstring ListedTitle()
    {
        const int row = lv::RowOfWindow(m_app.List(), m_window);
        return row < 0 ? L"(no row)" : lv::TitleCellW(m_app.List(), row);
    }

    reg::CleanProfile m_profile;
    Holtscan m_app;
    HWND m_window{nullptr};
};

TEST_F(OwnProcessWindows, ACloseSentFromATitleReadIsCarriedOutAfterTheFill)
{
    lv::SetColumnWidth(m_app.List(), 0, 177);
    Behave(otw::kClosesTarget);
    PostMessageA(m_app.Frame(), WM_COMMAND, ID_LIST_REFRESH, 0);
    EXPECT_EQ(m_app.process().WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::WidthName(0)), std::optional<DWORD>(177));
}

TEST_F(OwnProcessWindows, AWindowThatDoesNotAnswerIsListedAsTheSystemHoldsItAndHoldsNothingUp)
{
    Behave(otw::kSleeps);
    const auto start = std::chrono::steady_clock::now();
    PostMessageA(m_app.Frame(), WM_COMMAND, ID_LIST_REFRESH, 0);
    PostMessageA(m_app.Frame(), WM_COMMAND, ID_APP_ABOUT, 0);
    HWND about = WaitForDialog(m_app.process().Id());
    const auto taken = std::chrono::steady_clock::now() - start;
    ASSERT_NE(about, nullptr) << "the command after the refresh was not taken";
    EXPECT_LT(taken, std::chrono::milliseconds(1500))
        << "the refresh waited on the window that does not answer";
    EXPECT_EQ(ListedTitle(), otw::kTitle);
    EXPECT_TRUE(DismissWithEnter(about));
    EXPECT_EQ(m_app.Close(), std::optional<DWORD>(0));
}

// In the program's UTF-8 code page its title takes three bytes a character,
// and the window counts characters.
TEST_F(OwnProcessWindows, ATitleLongerThanItsLengthSaysIsListedWhole)
{
    Behave(otw::kCountsCharacters);
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(ListedTitle(), otw::kTitle);
    EXPECT_EQ(m_app.Close(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace e2e
