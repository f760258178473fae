// State that a modal loop sets in pairs comes back however the loop ends:
// the window procedure catches a throw and the program carries on, so a
// dialog's owner left disabled or a capture left held would stay so.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <stdexcept>

#include "app/resource.h"
#include "framework/app.h"
#include "framework/bars.h"
#include "framework/dialog.h"
#include "framework/dockbar.h"
#include "framework/frame.h"
#include "framework/ids.h"

namespace {

CWinApp g_app("HoltscanModalStateTest");

constexpr UINT WM_TEST_THROW = WM_APP + 1;

// The About box's template, with a throw at the step a case names.
class ThrowingDialog : public CDialog {
public:
    enum class ThrowIn { initDialog, loop };
    ThrowingDialog(ThrowIn where, CWnd* owner) : CDialog(IDD_ABOUT_BOX, owner), m_where(where) {}
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_where == ThrowIn::initDialog) {
            // Caught by the window procedure: the dialog runs on, and ends.
            PostMessage(WM_COMMAND, IDCANCEL);
            throw std::runtime_error("cannot set the dialog up");
        }
        PostMessage(WM_TEST_THROW);
        return true;
    }
    bool PreTranslateMessage(MSG* msg) override
    {
        // Offered by the dialog's own loop, outside any window procedure.
        if (msg->message == WM_TEST_THROW)
            throw std::runtime_error("a message the dialog cannot take");
        return CDialog::PreTranslateMessage(msg);
    }

private:
    ThrowIn m_where;
};

TEST(ModalDialog, ItsOwnerIsEnabledAgainAndTheDialogGoneAfterAThrow)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr));
    const struct {
        const char* name;
        ThrowingDialog::ThrowIn where;
        bool escapes;  // the throw comes out of DoModal
    } cases[] = {
        {"in OnInitDialog", ThrowingDialog::ThrowIn::initDialog, false},
        {"in the dialog's loop", ThrowingDialog::ThrowIn::loop, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowingDialog dialog(c.where, &owner);
        bool thrown = false;
        try {
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_EQ(thrown, c.escapes);
        EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd)) << "the owner stays disabled";
        EXPECT_EQ(dialog.m_hWnd, nullptr) << "the dialog stays up";
    }
    owner.DestroyWindow();
}

// A toolbar whose layout throws once armed, as any step of a drag might.
class ThrowingBar : public CToolBar {
public:
    SIZE CalcDynamicLayout(int length, DWORD mode) override
    {
        if (m_armed)
            throw std::runtime_error("no layout for that size");
        return CToolBar::CalcDynamicLayout(length, mode);
    }
    bool m_armed = false;
};

class BarFrame : public CFrameWnd {
public:
    int OnCreate(CREATESTRUCTA* cs) override
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, RECT{},
                                AFX_IDW_TOOLBAR) ||
            !m_toolBar.LoadToolBar(IDR_APP_FRAME))
            return -1;
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_toolBar);
        return 0;
    }
    ThrowingBar m_toolBar;
};

TEST(BarDrag, ReleasesTheMouseAfterAThrow)
{
    auto owned = std::make_unique<BarFrame>();
    ASSERT_TRUE(owned->LoadFrame(IDR_APP_FRAME, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    BarFrame* frame = CWnd::GiveToWindow(std::move(owned));
    frame->FloatControlBar(&frame->m_toolBar, POINT{200, 200});
    ASSERT_TRUE(frame->m_toolBar.IsFloating());
    HWND floating = frame->m_toolBar.m_pMiniFrame->m_hWnd;

    // A resize by the right border; the first move asks the bar for a
    // layout, far enough from the press to count as a move.
    frame->m_toolBar.m_armed = true;
    ::PostMessageA(floating, WM_MOUSEMOVE, 0, 0);
    EXPECT_THROW(CDockContext(&frame->m_toolBar).StartResize(HTRIGHT, POINT{-4000, -4000}),
                 std::runtime_error);
    EXPECT_EQ(::GetCapture(), nullptr) << "the mouse stays captured";
    frame->m_toolBar.m_armed = false;
    ::DestroyWindow(frame->m_hWnd);
}

}  // namespace
