// Starts winfixture.exe with a log, a ready event and a stop event of its own.
#include "support/winfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "support/temp_folder.h"

namespace e2e {

// The order must match TitleCase, because a window's number is its place here: "title=Alpha" is 0,
// the maximized one 8, and the caller's first is 9, which is kTitleCases.
std::vector<std::string> TitleCaseArgs(std::initializer_list<std::string> more)
{
    std::vector<std::string> args{
        "title=Alpha",
        "title=  two  spaces \\t",
        "title=",
        "title=   ",
        "title=Dup",
        "title=Dup",
        "title=Hidden;hidden",
        "title=Mini;minimized",
        "title=Maxi;maximized",
    };
    args.insert(args.end(), more);
    return args;
}

// Stop needs m_stop still open, so the handle is closed only afterwards. The log goes last, once
// the program writing it has ended; its path is empty if Start never ran.
WinFixture::~WinFixture()
{
    if (m_process.IsRunning()) {
        Stop();
    }
    if (m_stop) {
        CloseHandle(m_stop);
    }
    if (!m_logPath.empty()) {
        DeleteFileA(m_logPath.c_str());
    }
}

bool WinFixture::Start(const std::vector<std::string>& windowArgs, bool logInput)
{
    // Fresh names let several fixtures run side by side without sharing events or a log.
    const std::string readyName = UniqueName("winfixture-ready");
    const std::string stopName = UniqueName("winfixture-stop");
    m_logPath = TempPath() + UniqueName("winfixture") + ".log";
    // Both events exist before the program starts, so it can find them by name. They are
    // manual-reset: once set they stay set, even if the other side begins waiting later.
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
    m_stop = CreateEventA(nullptr, TRUE, FALSE, stopName.c_str());

    std::vector<std::string> args{"--log", m_logPath, "--ready", readyName, "--stop", stopName};
    if (logInput) {
        args.push_back("--input");
    }
    args.insert(args.end(), windowArgs.begin(), windowArgs.end());
    bool up = m_process.Start(BinPath("winfixture.exe"), args);
    if (up) {
        // The process handle is waited on too, so a program that dies early fails the start at
        // once instead of after the full bound. If both are signalled, the lower index wins and
        // the start counts as good.
        HANDLE waitFor[] = {ready, m_process.Handle()};
        // Thousands of windows take a while on a small or busy machine; the
        // wait ends as soon as they are up.
        constexpr DWORD kStartBoundMs = 180000;
        up = WaitForMultipleObjects(2, waitFor, FALSE, kStartBoundMs) == WAIT_OBJECT_0;
        if (!up) {
            ADD_FAILURE() << "winfixture did not get its windows up";
        }
    }
    CloseHandle(ready);
    // The log links window numbers to handles. A number beyond the end grows the vector, so 3
    // arriving first makes four slots, with null in those not yet filled. This also runs after a
    // failed start, keeping whatever windows were logged.
    for (const auto& entry : Events("CREATED")) {
        if (entry.window >= static_cast<int>(m_windows.size())) {
            m_windows.resize(static_cast<size_t>(entry.window) + 1);
        }
        m_windows[static_cast<size_t>(entry.window)] = entry.hwnd;
    }
    return up;
}

HWND WinFixture::Window(int number) const
{
    return number >= 0 && number < static_cast<int>(m_windows.size()) ? m_windows[static_cast<size_t>(number)]
                                                                      : nullptr;
}

// The file is read anew at each call, so the result is what has been logged so far; a file that
// cannot be opened gives an empty list.
std::vector<FixtureEvent> WinFixture::Log() const
{
    std::vector<FixtureEvent> entries;
    std::ifstream in(m_logPath);
    std::string line;
    while (std::getline(in, line)) {
        // Four fields split at single blanks; the detail keeps its own blanks.
        std::vector<std::string> fields;
        size_t start = 0;
        // With "7 2 1A0 WM_SHOWWINDOW SHOW 0" the fourth pass leaves start at "SHOW 0". If a line
        // runs out of blanks, the current field takes the rest and later ones, like the detail,
        // come out empty.
        for (int i = 0; i < 4; ++i) {
            const size_t blank = line.find(' ', start);
            fields.push_back(line.substr(start, blank - start));
            start = blank == std::string::npos ? line.size() : blank + 1;
        }
        FixtureEvent entry;
        entry.sequence = std::strtol(fields[0].c_str(), nullptr, 10);
        entry.window = static_cast<int>(std::strtol(fields[1].c_str(), nullptr, 10));
        entry.hwnd =
            reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoul(fields[2].c_str(), nullptr, 16)));
        entry.event = fields[3];
        entry.detail = line.substr(start);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<FixtureEvent> WinFixture::Events(const std::string& event) const
{
    std::vector<FixtureEvent> matching;
    for (auto& entry : Log()) {
        if (entry.event == event) {
            matching.push_back(entry);
        }
    }
    return matching;
}

std::vector<FixtureEvent> WinFixture::Input() const
{
    std::vector<FixtureEvent> input;
    for (auto& entry : Log()) {
        const std::string& e = entry.event;
        // The substrings cover whole families, such as WM_LBUTTONDOWN and WM_RBUTTONUP, or
        // WM_KEYDOWN and WM_SYSKEYUP; the others must match exactly.
        if (e.find("BUTTON") != std::string::npos || e.find("KEY") != std::string::npos || e == "WM_CHAR" ||
            e == "WM_MOUSEACTIVATE" || e == "WM_MOUSEWHEEL") {
            input.push_back(entry);
        }
    }
    return input;
}

std::optional<DWORD> WinFixture::Stop()
{
    if (m_stop) {
        SetEvent(m_stop);
    }
    // The code is taken before Kill, so a forced end is not reported as the program's own exit.
    auto code = m_process.WaitForExit();
    m_process.Kill();
    return code;
}

}  // namespace e2e
