// Finds Holtscan's main window and list among the desktop's windows.
#include "support/holtscan.h"

#include <gtest/gtest.h>

#include "support/bars.h"
#include "support/desktop.h"
#include "support/input.h"
#include "support/listview.h"
#include "support/retries.h"
#include "support/screenshot.h"

namespace e2e {

Holtscan::~Holtscan()
{
    if (m_process.IsRunning()) {
        if (testing::Test::HasFailure()) {
            SaveScreenshot("at-failure");
        }
        m_process.Kill();
    }
}

bool Holtscan::Launch(const std::vector<std::string>& args)
{
    if (!m_process.Start(BinPath("Holtscan.exe"), args)) {
        return false;
    }
    m_frame = WaitForTopLevel(m_process.Id(), kFrameClass);
    if (!m_frame) {
        ADD_FAILURE() << "Holtscan shows no window of class " << kFrameClass;
        return false;
    }
    // The frame is listed as soon as it exists, before its creation has
    // made the view.
    if (!WaitUntil([&] { return (m_list = GetDlgItem(m_frame, kListId)) != nullptr; })) {
        ADD_FAILURE() << "the main window has no child " << kListId;
        return false;
    }
    if (!WaitUntil([&] { return IsWindowVisible(m_frame) && lv::RowCount(m_list) > 0; })) {
        ADD_FAILURE() << "the main window was not shown with a filled list";
        return false;
    }
    return true;
}

int Holtscan::FrameRow() const
{
    return lv::RowOfWindow(m_list, m_frame);
}

HWND Holtscan::Toolbar() const
{
    return FindChildByClass(m_frame, "ToolbarWindow32");
}

HWND Holtscan::StatusBar() const
{
    return FindChildByClass(m_frame, "msctls_statusbar32");
}

std::optional<DWORD> Holtscan::Close(Duration timeout)
{
    PostMessageA(m_frame, WM_CLOSE, 0, 0);
    return m_process.WaitForExit(timeout);
}

bool Holtscan::RefreshWithF5()
{
    // Its own frame's row: every list holds it, and it is the test's own window.
    lv::SelectRows(m_list, {FrameRow()});
    if (lv::SelectedRows(m_list).empty()) {
        ADD_FAILURE() << "cannot select a row to see the refill by";
        return false;
    }
    const auto refilled = [&] { return lv::SelectedRows(m_list).empty(); };
    for (int attempt = 0;; ++attempt) {
        if (!BringToFront(m_frame)) {
            ADD_FAILURE() << "the main window does not come to the front";
            return false;
        }
        PressKey(VK_F5);
        if (WaitUntil(refilled)) {
            return true;
        }
        // A window that a command shown asynchronously activated after the
        // frame came forward took the key, as it would take a person's;
        // with the frame in front and still no refill, Holtscan took none.
        if (attempt == 2 || GetForegroundWindow() == m_frame) {
            return false;
        }
        CountRetry("F5 pressed again, another window had come to the front");
    }
}

}  // namespace e2e
