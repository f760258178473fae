// The window list view over Wine's real list, hosted in a window of the test:
// a fill that throws leaves the list as it was, a redraw hold gives the list
// its drawing back on every way out, and a refresh repaints the way the
// run's path says.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <optional>
#include <climits>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/app.h"
#include "list_host.h"
#include "winlist/holtscan_view.h"
#include "winlist/redraw_hold.h"

namespace {

CWinApp g_app("HoltscanViewTest");

// A top-level window of ours that claims a title longer than any buffer can
// hold: the fill's title fetch cannot make room for it and throws.
LRESULT CALLBACK HugeTitleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_GETTEXTLENGTH)
        return INT_MAX;
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A top-level window of this thread that destroys the window it is given
// when it is first asked for its title, as a close carried out meanwhile would.
HWND g_destroyOnTitle = nullptr;
LRESULT CALLBACK DestroysOnTitleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_GETTEXT && g_destroyOnTitle)
        ::DestroyWindow(std::exchange(g_destroyOnTitle, nullptr));
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A top-level window of a class of its own, put below the others, so that
// the walk has read windows before it comes to this one.
HWND WindowAtTheBottom(WNDPROC proc, const char* className, const char* title)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    ::RegisterClassA(&wc);
    HWND hwnd = ::CreateWindowA(className, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
    if (hwnd)
        ::SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return hwnd;
}

class HoltscanViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wine_tests::UseCleanTestProfile(g_app);
        m_host.emplace("HoltscanViewTestParent");
        m_parent = m_host->get();
        ASSERT_TRUE(m_parent);
        ::ShowWindow(m_parent, SW_SHOWNOACTIVATE);
        m_view = m_host->AddPane(std::make_unique<CHoltscanView>());
        ASSERT_TRUE(m_view);
        m_list = m_view->m_hWnd;
        m_view->SendMessage(WM_INITIALUPDATE);
        ::UpdateWindow(m_parent);
    }
    void TearDown() override
    {
        m_host.reset();
        registry::DeleteTree(HKEY_CURRENT_USER, wine_tests::kTestCompanyKey);
    }

    int Rows() const { return static_cast<int>(::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); }
    std::vector<LPARAM> RowData() const
    {
        std::vector<LPARAM> data;
        for (int row = 0; row < Rows(); ++row) {
            LVITEMA item{};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            ::SendMessageA(m_list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            data.push_back(item.lParam);
        }
        return data;
    }

    // True when the list is shown and a change to its rows reaches the
    // screen: the list's own invalidation, which it skips while its drawing
    // is held back.
    bool Draws() const
    {
        if (!::IsWindowVisible(m_list))
            return false;
        ::UpdateWindow(m_list);
        ::SendMessageA(m_list, LVM_REDRAWITEMS, 0, Rows() - 1);
        const bool due = ::GetUpdateRect(m_list, nullptr, FALSE) != FALSE;
        ::UpdateWindow(m_list);
        return due;
    }

    std::optional<wine_tests::ListHost> m_host;
    HWND m_parent = nullptr;
    CHoltscanView* m_view = nullptr;
    HWND m_list = nullptr;
};

TEST_F(HoltscanViewTest, AFillThatThrowsLeavesTheListAsItWasAndDrawing)
{
    ASSERT_GT(Rows(), 0);
    ASSERT_TRUE(Draws());
    const std::vector<LPARAM> before = RowData();

    // Below the others, so that the walk has read windows when it throws.
    HWND huge = WindowAtTheBottom(HugeTitleProc, "HoltscanViewTestHugeTitle", "huge");
    ASSERT_TRUE(huge);
    ::UpdateWindow(m_parent);
    EXPECT_THROW(m_view->OnUpdate(nullptr, 0, nullptr), std::exception);
    EXPECT_EQ(RowData(), before) << "the list was changed before the walk was over";
    EXPECT_TRUE(::GetWindowLongA(m_list, GWL_STYLE) & WS_VISIBLE) << "the list's visible bit stays cleared";
    EXPECT_TRUE(Draws());

    // Without the window that broke it, the next fill is an ordinary one.
    ::DestroyWindow(huge);
    m_view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_GT(Rows(), 0);
    EXPECT_TRUE(Draws());
}

TEST_F(HoltscanViewTest, AViewThatGoesWhileTheWalkReadsATitleIsNotTouchedAfterIt)
{
    HWND closer = WindowAtTheBottom(DestroysOnTitleProc, "HoltscanViewTestDestroysOnTitle", "closer");
    ASSERT_TRUE(closer);
    g_destroyOnTitle = m_list;
    // The checked build stops at any use of the view once it is deleted.
    m_view->OnUpdate(nullptr, 0, nullptr);
    m_view = nullptr;
    EXPECT_EQ(g_destroyOnTitle, nullptr) << "the walk never asked the window for its title";
    EXPECT_FALSE(::IsWindow(m_list));
    ::DestroyWindow(closer);
}

TEST_F(HoltscanViewTest, RowsAddedUnderARedrawHoldThatEndsInAThrowArePainted)
{
    ASSERT_TRUE(Draws());
    try {
        const holtscan::RedrawHold hold(m_list);
        EXPECT_FALSE(Draws());
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = Rows();
        item.pszText = const_cast<char*>("added");
        ::SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        throw std::runtime_error("the fill broke");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(::GetWindowLongA(m_list, GWL_STYLE) & WS_VISIBLE) << "the list's visible bit stays cleared";
    EXPECT_TRUE(::GetUpdateRect(m_list, nullptr, FALSE)) << "the rows added are never painted";
    EXPECT_TRUE(Draws());
}

// The ctest run names the path; a run that names none asks the platform,
// which is Wine's here.
TEST_F(HoltscanViewTest, ARefreshRepaintsTheHeaderOnlyTheDocumentedWindowsWay)
{
    char path[16] = "";
    ::GetEnvironmentVariableA("HOLTSCAN_PLATFORM_PATH", path, sizeof path);
    const bool windowsWay = std::string(path) == "windows";
    HWND header = reinterpret_cast<HWND>(::SendMessageA(m_list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    ::UpdateWindow(m_parent);
    ASSERT_FALSE(::GetUpdateRect(header, nullptr, FALSE));
    // The same windows again: no scroll bar comes, goes or moves.
    m_view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(::GetUpdateRect(header, nullptr, FALSE) != FALSE, windowsWay) << "path: " << path;
    EXPECT_TRUE(Draws());
}

}  // namespace
