// The program under test: Holtscan.exe started, found, closed.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/ids.h"
#include "support/process.h"

namespace e2e {

constexpr char kFrameClass[] = "HoltscanFrame";
constexpr int kListId = AFX_IDW_PANE_FIRST;  // the view, the frame's one pane

// One running Holtscan. If the test has failed by the time the object goes, a
// screenshot is kept; a program still running then is ended.
class Holtscan {
public:
    Holtscan() = default;
    Holtscan(const Holtscan&) = delete;
    Holtscan& operator=(const Holtscan&) = delete;
    ~Holtscan();

    // Starts the program and waits for its shown main window and a filled list.
    bool Launch(const std::vector<std::string>& args = {});

    HWND Frame() const { return m_frame; }
    HWND List() const { return m_list; }
    HWND Toolbar() const;
    // The list's row of the main window itself: on any desktop a row the test may select.
    int FrameRow() const;
    HWND StatusBar() const;
    Process& process() { return m_process; }

    // Asks the main window to close as its close box would; the exit code, or nothing
    // if the program is still running after the timeout.
    std::optional<DWORD> Close(Duration timeout = kDefaultTimeout);

    // Presses F5 in the main window and waits for the refill, which is seen as the
    // selection going away (every fill starts from an empty list); false if it never went.
    bool RefreshWithF5();

private:
    Process m_process;
    HWND m_frame{nullptr};
    HWND m_list{nullptr};
};

}  // namespace e2e
