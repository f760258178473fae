// The main frame: the view, then a docked flat toolbar and the status bar.
#include "app/main_frame.h"

#include <commctrl.h>

#include "app/resource.h"

// Fills the frame window with its bars as it is created: the base class goes first, then toolbar,
// status bar and docking, and a failure in creating or loading ends OnCreate with -1, the
// WM_CREATE answer that abandons the window.
const CRuntimeClass CMainFrame::kRuntimeClass = MakeCreatableClass<CMainFrame, CFrameWnd>("CMainFrame");

namespace {

const UINT kIndicators[] = {
    ID_SEPARATOR,  // the message line
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

}  // namespace

int CMainFrame::OnCreate(CREATESTRUCTA* cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_toolBar.CreateEx(
            this, TBSTYLE_FLAT,
            WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
            RECT{0, 0, 0, 0}, AFX_IDW_TOOLBAR))
        return -1;
    if (!m_toolBar.LoadToolBar(IDR_APP_FRAME))
        return -1;
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return -1;
    // The count follows the array, now 4, so adding an indicator changes only kIndicators.
    if (!m_statusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    // Bar and frame both allow docking before the bar is docked.
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
}
