// The frame's layout: the status bar along the bottom, the toolbar's dock
// site along the side it is docked at, as thick as the toolbar, and the
// view in exactly the rest; a floating toolbar leaves the view that room.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/resource.h"
#include "framework/app.h"
#include "framework/bars.h"
#include "framework/doc.h"
#include "framework/dockbar.h"
#include "framework/frame.h"
#include "framework/handles.h"
#include "framework/view.h"

namespace {

// Each test builds a real frame with a toolbar, a status bar and a view, then compares window
// rectangles or toolbar pixels with values worked out in the test. The fixture hands the view's
// runtime class to the frame in a creation context, and the frame adds its bars while its own
// window is being created. Rectangles are brought into the frame's client coordinates before they
// are compared. The view logs two system messages in a vector shared by the whole file, so it has
// to be emptied before a new measurement.
CWinApp g_app("HoltscanLayoutTest");

// The system messages the view was passed, by message number.
std::vector<UINT> g_viewHeard;

class TestView : public CCtrlView {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    TestView() : CCtrlView("STATIC", WS_CHILD | WS_VISIBLE) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is noted and still handed to the base class, so listening changes nothing in
        // how the view behaves.
        if (message == WM_SYSCOLORCHANGE || message == WM_SETTINGCHANGE)
            g_viewHeard.push_back(message);
        return CCtrlView::WindowProc(message, wParam, lParam);
    }
};
const CRuntimeClass TestView::kRuntimeClass = MakeCreatableClass<TestView, CCtrlView>("TestView");

// OnCreate passes the length of this array as a plain 2, so the two have to change together.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};

class TestFrame : public CFrameWnd {
public:
    int OnCreate(CREATESTRUCTA* cs) override
    {
        // Answering WM_CREATE with -1 makes Windows destroy the window again, so a bar that cannot
        // be made shows up as a failed LoadFrame in SetUp.
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, RECT{},
                                AFX_IDW_TOOLBAR) ||
            !m_toolBar.LoadToolBar(IDR_APP_FRAME))
            return -1;
        if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
            !m_statusBar.SetIndicators(kIndicators, 2))
            return -1;
        // Docking is enabled on the bar and on the frame, for any side, because the tests move
        // this one toolbar round all four.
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
    // The two corners of the rectangle are mapped as two points from screen to client coordinates.
    // With the client area starting at screen (4, 50), a window at {4,50,636,78} becomes
    // {0,0,632,28}.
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
    return std::string("{") + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

class FrameLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is how the frame learns which view class to create; without it there would
        // be no TestView to measure.
        CCreateContext context;
        context.m_pNewViewClass = RuntimeClassOf<TestView>();
        // The unique_ptr owns the frame until its window exists. If LoadFrame fails, the assertion
        // returns, the frame is deleted here and m_frame stays null. After GiveToWindow the window
        // owns the object and m_frame merely points at it.
        auto frame = std::make_unique<TestFrame>();
        ASSERT_TRUE(frame->LoadFrame(IDR_APP_FRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        m_frame = CWnd::GiveToWindow(std::move(frame));
        // This is the outer size, borders and menu included, so the tests ask for the client area
        // instead of assuming 640 by 480.
        m_frame->MoveWindow(0, 0, 640, 480);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there is no frame. Destroying the window
        // deletes the frame object too, so m_frame must not be used afterwards.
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
    // The view is found by its child window identifier, as the fixture keeps no pointer to it.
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
    // Each round moves the same toolbar on from the side before, so the strip it leaves must
    // collapse: the expected view gives up room on one side only.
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
        // The status bar's own height is taken as found; its top edge is the lower limit for
        // everything else.
        RECT above{0, 0, client.right, status.top};
        RECT view = above;
        // A strip along the top or bottom is as thick as the toolbar is high, one at the left or
        // right as thick as it is wide.
        const bool horizontal = c.dockBar == AFX_IDW_DOCKBAR_TOP || c.dockBar == AFX_IDW_DOCKBAR_BOTTOM;
        const LONG thick = horizontal ? toolbar.bottom - toolbar.top : toolbar.right - toolbar.left;
        // With a thickness of zero the view would fill the whole area and the comparisons below
        // would prove nothing.
        ASSERT_GT(thick, 0);
        RECT expectStrip = above;
        // Strip and view get their common edge from one value, so a gap or an overlap of a single
        // pixel fails. With an area of {0,0,632,410} and a thickness of 28, top gives the strip
        // {0,0,632,28} and the view {0,28,632,410}; bottom puts the edge at 382.
        switch (c.dockBar) {
        case AFX_IDW_DOCKBAR_TOP: expectStrip.bottom = view.top = thick; break;
        case AFX_IDW_DOCKBAR_BOTTOM: expectStrip.top = view.bottom = above.bottom - thick; break;
        case AFX_IDW_DOCKBAR_LEFT: expectStrip.right = view.left = thick; break;
        default: expectStrip.left = view.right = above.right - thick; break;
        }
        EXPECT_TRUE(Same(strip, expectStrip)) << Show(strip) << " want " << Show(expectStrip);
        EXPECT_TRUE(Same(View(), view)) << Show(View()) << " want " << Show(view);
        // The intersection equals the toolbar exactly when the toolbar lies wholly inside the
        // strip.
        RECT inside{};
        EXPECT_TRUE(::IntersectRect(&inside, &toolbar, &strip) && Same(inside, toolbar)) << Show(toolbar);
    }
}

TEST_F(FrameLayout, FloatingToolbarLeavesTheViewAllButTheStatusBar)
{
    m_frame->FloatControlBar(&m_frame->m_toolBar, POINT{200, 200});
    EXPECT_TRUE(m_frame->m_toolBar.IsFloating());
    // The mini frame is dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(m_frame->m_toolBar.m_pMiniFrame);
    EXPECT_EQ(::GetParent(m_frame->m_toolBar.m_hWnd), m_frame->m_toolBar.m_pMiniFrame->m_hWnd);
    const RECT status = Of(m_frame->m_statusBar.m_hWnd);
    EXPECT_TRUE(Same(View(), RECT{0, 0, Client().right, status.top})) << Show(View());

    // Docked again, it is back where it started.
    m_frame->DockControlBar(&m_frame->m_toolBar, AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(m_frame->m_toolBar.IsFloating());
    EXPECT_GT(View().top, 0);
}

// Every pixel of the toolbar's images as drawn on a background of its own;
// transparent ones keep the background.
std::vector<COLORREF> ToolbarImagePixels(const CToolBar& bar, COLORREF background)
{
    const auto images = reinterpret_cast<HIMAGELIST>(bar.SendMessage(TB_GETIMAGELIST));
    int cx = 0, cy = 0;
    if (!images || !::ImageList_GetIconSize(images, &cx, &cy))
        return {};
    const int count = ::ImageList_GetImageCount(images);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The images are laid side by side in one strip. The negative height makes the rows run from
    // the top down, and 32 bits a pixel leave no padding at the row ends, so one index can walk
    // all pixels.
    info.bmiHeader.biWidth = cx * count;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const handles::UniqueBitmap canvas(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const handles::UniqueDc dc(::CreateCompatibleDC(nullptr));
    if (!canvas || !dc)
        return {};
    // Declared after the bitmap and the device context, the guard is destroyed before them, so the
    // bitmap is no longer selected when it is deleted.
    const handles::SelectObjectGuard selected(dc.get(), canvas.get());
    const handles::UniqueBrush fill(::CreateSolidBrush(background));
    const RECT all{0, 0, cx * count, cy};
    ::FillRect(dc.get(), &all, fill.get());
    for (int i = 0; i < count; ++i)
        ::ImageList_Draw(images, i, dc.get(), cx * i, 0, ILD_NORMAL);
    ::GdiFlush();
    std::vector<COLORREF> pixels;
    const auto* bgra = static_cast<const BYTE*>(bits);
    // GDI may batch its drawing, hence the flush before the memory is read. Pixels are stored blue
    // first: the bytes 30, 20, 10 become RGB(10, 20, 30).
    for (int i = 0; i < cx * count * cy; ++i)
        pixels.push_back(RGB(bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]));
    return pixels;
}

// The system tells only top-level windows of a new colour scheme; the
// toolbar's images, mapped to the button colours once at load, follow it
// only when the frame passes it on.
TEST_F(FrameLayout, ToolbarImagesFollowANewColourScheme)
{
    const INT kinds[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
    const char* const names[] = {"button text", "button shadow", "button face", "button highlight"};
    COLORREF atStart[4];
    for (int i = 0; i < 4; ++i)
        atStart[i] = ::GetSysColor(kinds[i]);
    // System colours outlast the test, so the destructor puts them back even when an assertion
    // returns early. It reads kinds and atStart through pointers, and both must therefore be
    // declared before it.
    struct Restore {
        const INT* kinds;
        const COLORREF* colours;
        ~Restore() { ::SetSysColors(4, kinds, colours); }
    } restore{kinds, atStart};

    // Docked, the frame passes the change on; floating, the bar's own
    // top-level window does.
    const struct {
        const char* name;
        bool floating;
        // No colour here may occur twice or equal the background, or the pixel counts for old and
        // new colours would mix.
        COLORREF scheme[4];
    } cases[] = {
        {"docked", false, {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), RGB(100, 110, 120)}},
        {"floating", true, {RGB(20, 30, 40), RGB(50, 60, 70), RGB(80, 90, 100), RGB(110, 120, 130)}},
    };
    constexpr COLORREF kBackground = RGB(255, 0, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.floating)
            m_frame->FloatControlBar(&m_frame->m_toolBar, POINT{200, 200});
        // Read afresh each round: in the floating round the old colours are those the docked round
        // set.
        COLORREF before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = ::GetSysColor(kinds[i]);
        const std::vector<COLORREF> loaded = ToolbarImagePixels(m_frame->m_toolBar, kBackground);
        ASSERT_FALSE(loaded.empty());
        const auto texts = std::count(loaded.begin(), loaded.end(), before[0]);
        ASSERT_GT(texts, 0) << "no pixel in the button text colour";

        // Emptied right before the change, so that the count below covers this round alone.
        g_viewHeard.clear();
        ASSERT_TRUE(::SetSysColors(4, kinds, c.scheme));
        const std::vector<COLORREF> now = ToolbarImagePixels(m_frame->m_toolBar, kBackground);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(std::count(now.begin(), now.end(), before[i]), 0) << "pixels keep the old colour";
        }
        EXPECT_EQ(std::count(now.begin(), now.end(), c.scheme[0]), texts) << "black follows the button text";
        // Exactly one in both rounds: a floating bar adds a second top-level window, but the view
        // must not hear of the change twice.
        EXPECT_EQ(std::count(g_viewHeard.begin(), g_viewHeard.end(), WM_SYSCOLORCHANGE), 1);
    }

    ::SendMessageA(m_frame->m_hWnd, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    // The log still holds the last colour change, which does no harm because messages are counted
    // by number.
    EXPECT_EQ(std::count(g_viewHeard.begin(), g_viewHeard.end(), WM_SETTINGCHANGE), 1)
        << "the view was not told";
}

}  // namespace
