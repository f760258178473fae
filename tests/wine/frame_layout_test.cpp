// The frame's layout: the status bar along the bottom, the toolbar's dock
// site along the side it is docked at, as thick as the toolbar, and the
// view in exactly the rest; a floating toolbar leaves the view that room.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "app/resource.h"
#include "framework/app.h"
#include "framework/bars.h"
#include "framework/doc.h"
#include "framework/dockbar.h"
#include "framework/frame.h"
#include "framework/view.h"

namespace {

CWinApp g_app("HoltscanLayoutTest");

class TestView : public CCtrlView {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    TestView() : CCtrlView("STATIC", WS_CHILD | WS_VISIBLE) {}
};
const CRuntimeClass TestView::kRuntimeClass = MakeCreatableClass<TestView, CCtrlView>("TestView");

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};

class TestFrame : public CFrameWnd {
public:
    int OnCreate(CREATESTRUCTA* cs) override
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, RECT{},
                                AFX_IDW_TOOLBAR) ||
            !m_toolBar.LoadToolBar(IDR_APP_FRAME))
            return -1;
        if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
            !m_statusBar.SetIndicators(kIndicators, 2))
            return -1;
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_toolBar);
        return 0;
    }
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
};

// A window's rectangle in the frame's client area.
RECT InFrame(const CWnd& frame, HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, frame.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Same(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

std::string Show(const RECT& r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

class FrameLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCreateContext context;
        context.m_pNewViewClass = RuntimeClassOf<TestView>();
        auto frame = std::make_unique<TestFrame>();
        ASSERT_TRUE(frame->LoadFrame(IDR_APP_FRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        m_frame = CWnd::GiveToWindow(std::move(frame));
        m_frame->MoveWindow(0, 0, 640, 480);
    }
    void TearDown() override
    {
        if (m_frame)
            ::DestroyWindow(m_frame->m_hWnd);
    }
    RECT Client() const
    {
        RECT r{};
        m_frame->GetClientRect(&r);
        return r;
    }
    RECT Of(HWND hwnd) const { return InFrame(*m_frame, hwnd); }
    RECT View() const { return Of(m_frame->GetDlgItem(AFX_IDW_PANE_FIRST)); }

    TestFrame* m_frame = nullptr;
};

TEST_F(FrameLayout, ToolbarDockedOnEachSideTakesItsStripAndTheViewTheRest)
{
    const struct {
        const char* side;
        UINT dockBar;
    } cases[] = {
        {"top", AFX_IDW_DOCKBAR_TOP},
        {"left", AFX_IDW_DOCKBAR_LEFT},
        {"right", AFX_IDW_DOCKBAR_RIGHT},
        {"bottom", AFX_IDW_DOCKBAR_BOTTOM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        m_frame->DockControlBar(&m_frame->m_toolBar, c.dockBar);
        CDockBar* dock = m_frame->GetDockBar(c.dockBar);
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(::GetParent(m_frame->m_toolBar.m_hWnd), dock->m_hWnd);

        const RECT client = Client();
        const RECT status = Of(m_frame->m_statusBar.m_hWnd);
        const RECT strip = Of(dock->m_hWnd);
        const RECT toolbar = Of(m_frame->m_toolBar.m_hWnd);
        // The status bar spans the bottom; the rest is the dock strip and the view.
        EXPECT_TRUE(Same(status, RECT{0, status.top, client.right, client.bottom})) << Show(status);
        RECT above{0, 0, client.right, status.top};
        RECT view = above;
        const bool horizontal = c.dockBar == AFX_IDW_DOCKBAR_TOP || c.dockBar == AFX_IDW_DOCKBAR_BOTTOM;
        const LONG thick = horizontal ? toolbar.bottom - toolbar.top : toolbar.right - toolbar.left;
        ASSERT_GT(thick, 0);
        RECT expectStrip = above;
        switch (c.dockBar) {
        case AFX_IDW_DOCKBAR_TOP: expectStrip.bottom = view.top = thick; break;
        case AFX_IDW_DOCKBAR_BOTTOM: expectStrip.top = view.bottom = above.bottom - thick; break;
        case AFX_IDW_DOCKBAR_LEFT: expectStrip.right = view.left = thick; break;
        default: expectStrip.left = view.right = above.right - thick; break;
        }
        EXPECT_TRUE(Same(strip, expectStrip)) << Show(strip) << " want " << Show(expectStrip);
        EXPECT_TRUE(Same(View(), view)) << Show(View()) << " want " << Show(view);
        RECT inside{};
        EXPECT_TRUE(::IntersectRect(&inside, &toolbar, &strip) && Same(inside, toolbar)) << Show(toolbar);
    }
}

TEST_F(FrameLayout, FloatingToolbarLeavesTheViewAllButTheStatusBar)
{
    m_frame->FloatControlBar(&m_frame->m_toolBar, POINT{200, 200});
    EXPECT_TRUE(m_frame->m_toolBar.IsFloating());
    ASSERT_TRUE(m_frame->m_toolBar.m_pMiniFrame);
    EXPECT_EQ(::GetParent(m_frame->m_toolBar.m_hWnd), m_frame->m_toolBar.m_pMiniFrame->m_hWnd);
    const RECT status = Of(m_frame->m_statusBar.m_hWnd);
    EXPECT_TRUE(Same(View(), RECT{0, 0, Client().right, status.top})) << Show(View());

    // Docked again, it is back where it started.
    m_frame->DockControlBar(&m_frame->m_toolBar, AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(m_frame->m_toolBar.IsFloating());
    EXPECT_GT(View().top, 0);
}

}  // namespace
