// Start-up and memory of the real Holtscan.exe, measured from outside.
//
//   launch_bench.exe HOLTSCAN_EXE [--runs N]
//
// Start-up: from CreateProcess to the painted main window with its filled
// list, against minimal_list.exe (a window with an empty report list). Both
// set their final caption right after their first paint; the mark is that
// caption plus a message round trip, which returns only once the program's
// thread is back in its message loop. Where start-up's time goes is told
// from outside too, in runs of their own: the window events of the started
// process (an out-of-context WinEvent hook, set while it is still
// suspended) mark its first window, the view, the bars, the frame and the
// focus; the profile's reads are timed apart in this process, the same
// calls on a key of its own. Memory: the peak working set and
// private bytes with 5,000 rows, read with GetProcessMemoryInfo (Wine leaves
// PrivateUsage at 0; PagefileUsage is the same figure on Windows).
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_util.h"

namespace {

struct Launched {
    HANDLE process = nullptr;
    DWORD pid = 0;
    HWND frame = nullptr;
    double readyMs = 0;  // from CreateProcess to the mark
};

// The visible top-level window of that process with exactly that caption.
HWND FindFrame(DWORD pid, const char* caption)
{
    for (HWND h = ::FindWindowA(nullptr, caption); h; h = ::FindWindowExA(nullptr, h, nullptr, caption)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        if (owner == pid && ::IsWindowVisible(h))
            return h;
    }
    return nullptr;
}

HWND FindList(HWND frame)
{
    return ::FindWindowExA(frame, nullptr, WC_LISTVIEWA, nullptr);
}

int Rows(HWND list)
{
    return list ? static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
}

void Close(Launched& l)
{
    if (l.frame)
        ::PostMessageA(l.frame, WM_CLOSE, 0, 0);
    if (l.process) {
        if (::WaitForSingleObject(l.process, 30000) != WAIT_OBJECT_0)
            ::TerminateProcess(l.process, 1);
        ::CloseHandle(l.process);
    }
    l = Launched{};
}

// When each step of a start-up was seen, ms from CreateProcess; -1: not seen.
struct StartMarks {
    double firstWindow = -1;  // the thread's first window (Windows makes its IME window with it)
    double list = -1;         // the view, a report list
    double statusBar = -1;    // the last of the bars
    double frame = -1;        // the top-level window's creation returned
    double focus = -1;        // the list took the focus: shown and activated
    double ready = -1;        // the mark: painted, filled, back in its loop
};

StartMarks* g_marks = nullptr;
double g_marksStart = 0;

void CALLBACK OnStartEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG, DWORD, DWORD)
{
    if (!g_marks || !hwnd)
        return;
    if (event != EVENT_OBJECT_FOCUS && (event != EVENT_OBJECT_CREATE || object != OBJID_WINDOW))
        return;
    const double at = bench::NowMs() - g_marksStart;
    char cls[64] = "";
    ::GetClassNameA(hwnd, cls, sizeof cls);
    const auto first = [at](double& mark) {
        if (mark < 0)
            mark = at;
    };
    if (event == EVENT_OBJECT_FOCUS) {
        first(g_marks->focus);
        return;
    }
    first(g_marks->firstWindow);
    if (!std::strcmp(cls, WC_LISTVIEWA))
        first(g_marks->list);
    else if (!std::strcmp(cls, STATUSCLASSNAMEA))
        first(g_marks->statusBar);
    else if ((::GetWindowLongA(hwnd, GWL_STYLE) & (WS_CHILD | WS_CAPTION)) == WS_CAPTION)
        first(g_marks->frame);
}

// Starts the program and waits for its mark; frame is null if it never came.
// With marks, the window events of its start-up are recorded there.
Launched Launch(const std::string& exe, const char* caption, int minRows, StartMarks* marks = nullptr)
{
    Launched l;
    std::string cmd = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const double t0 = bench::NowMs();
    if (!::CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, marks ? CREATE_SUSPENDED : 0,
                          nullptr, nullptr, &si, &pi))
        return l;
    HWINEVENTHOOK hook = nullptr;
    if (marks) {
        *marks = StartMarks{};
        g_marks = marks;
        g_marksStart = t0;
        hook = ::SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_FOCUS, nullptr, &OnStartEvent,
                                 pi.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
        ::ResumeThread(pi.hThread);
    }
    ::CloseHandle(pi.hThread);
    l.process = pi.hProcess;
    l.pid = pi.dwProcessId;
    const double deadline = t0 + 60000;
    while (bench::NowMs() < deadline) {
        if (HWND frame = FindFrame(l.pid, caption)) {
            DWORD_PTR ignored = 0;
            ::SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
            l.readyMs = bench::NowMs() - t0;
            if (Rows(FindList(frame)) >= minRows) {
                l.frame = frame;
                break;
            }
        }
        // The hook's events come as messages to this thread.
        if (::MsgWaitForMultipleObjects(1, &l.process, FALSE, 1, QS_ALLINPUT) == WAIT_OBJECT_0)
            break;
        bench::Pump();
    }
    if (marks) {
        bench::Pump();
        marks->ready = l.frame ? l.readyMs : -1;
        if (hook)
            ::UnhookWinEvent(hook);
        g_marks = nullptr;
    }
    return l;
}

// The reads start-up makes of the profile, the same calls timed here on a
// key of this process's own: the app key made, then each value's section
// opened, read and closed (four recent files, the preview pages, and a
// width and an order for each of the four columns). The values are absent,
// as on a first start.
double TimeProfileReads()
{
    const std::string app = "Software\\Kelderwick Bench\\Launch-" + std::to_string(::GetCurrentProcessId());
    const double t0 = bench::NowMs();
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, app.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                          nullptr) == ERROR_SUCCESS)
        ::RegCloseKey(key);
    const auto read = [&app](const char* section, const std::string& name) {
        HKEY k = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, (app + "\\" + section).c_str(), 0, KEY_READ, &k) ==
            ERROR_SUCCESS) {
            char value[MAX_PATH];
            DWORD size = sizeof value;
            ::RegQueryValueExA(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
            ::RegCloseKey(k);
        }
    };
    for (int i = 1; i <= 4; ++i)
        read("Recent File List", "File" + std::to_string(i));
    read("Settings", "PreviewPages");
    for (int i = 0; i < 4; ++i) {
        read("ListViewExt", std::to_string(i) + "_width");
        read("ListViewExt", std::to_string(i) + "_order");
    }
    const double ms = bench::NowMs() - t0;
    ::RegDeleteKeyA(HKEY_CURRENT_USER, app.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Kelderwick Bench");
    return ms;
}

// The median over runs of the time between two marks, where both were seen.
bench::Figure Between(const std::vector<StartMarks>& runs, double StartMarks::*from, double StartMarks::*to)
{
    std::vector<double> spans;
    for (const StartMarks& m : runs)
        if ((from == nullptr || m.*from >= 0) && m.*to >= 0)
            spans.push_back(m.*to - (from ? m.*from : 0.0));
    return bench::Summarize(spans);
}

void PrintStartPhases(const std::string& holtscan, const std::string& minimal, int runs)
{
    std::vector<StartMarks> ours, base;
    std::vector<double> reads;
    for (int i = 0; i < runs; ++i) {
        for (int side = 0; side < 2; ++side) {
            const bool isHoltscan = (side == 0) == (i % 2 == 0);
            StartMarks marks;
            Launched l = isHoltscan ? Launch(holtscan, "Holtscan", 1, &marks)
                                    : Launch(minimal, "Minimal list", 0, &marks);
            if (l.frame)
                (isHoltscan ? ours : base).push_back(marks);
            Close(l);
            ::Sleep(200);
        }
        reads.push_back(TimeProfileReads());
    }
    std::printf(
        "\nWhere start-up goes, told by the started process's window events in %d runs of each of their\n"
        "own (a hook watching); medians with the lowest and highest in brackets, ms:\n\n",
        runs);
    std::printf("| step | Holtscan.exe | minimal_list.exe |\n|---|---:|---:|\n");
    const auto row = [&](const char* what, double StartMarks::*from, double StartMarks::*to, bool inBase) {
        std::printf("| %s | %s | %s |\n", what, bench::Show(Between(ours, from, to), "%.1f").c_str(),
                    inBase ? bench::Show(Between(base, from, to), "%.1f").c_str() : "");
    };
    row("process start to its first window: loader, runtime, start-up code", nullptr,
        &StartMarks::firstWindow, true);
    row("first window to the list: the frame's window, the view", &StartMarks::firstWindow, &StartMarks::list,
        true);
    row("the list to the status bar: the toolbar, its tooltips, the status bar", &StartMarks::list,
        &StartMarks::statusBar, false);
    row("the status bar to the frame made: dock bars, layout", &StartMarks::statusBar, &StartMarks::frame,
        false);
    row("the frame made to the list's focus: columns, first fill, stored widths, show, activation",
        &StartMarks::frame, &StartMarks::focus, false);
    row("the focus to the mark: the first paint", &StartMarks::focus, &StartMarks::ready, false);
    row("the list to the mark (the minimal program: show and first paint)", &StartMarks::list,
        &StartMarks::ready, true);
    row("whole start-up with the hook watching", nullptr, &StartMarks::ready, true);
    std::printf("| the profile's 13 reads, the same calls timed in this process | %s | |\n",
                bench::Show(bench::Summarize(reads), "%.2f").c_str());
}

struct Memory {
    double peakWorkingSetMb = 0, workingSetMb = 0, privateMb = 0;
    bool ok = false;
};

// As another program sees it, with only the rights the query needs.
Memory ReadMemory(DWORD pid)
{
    Memory m;
    HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!h)
        return m;
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (::GetProcessMemoryInfo(h, &pmc, sizeof pmc)) {
        constexpr double mb = 1024.0 * 1024.0;
        m.peakWorkingSetMb = pmc.PeakWorkingSetSize / mb;
        m.workingSetMb = pmc.WorkingSetSize / mb;
        m.privateMb = pmc.PagefileUsage / mb;
        m.ok = true;
    }
    ::CloseHandle(h);
    return m;
}

void PrintMemoryRow(const char* what, int rows, const Memory& m)
{
    if (m.ok)
        std::printf("| %s | %d | %.1f | %.1f | %.1f |\n", what, rows, m.peakWorkingSetMb, m.workingSetMb,
                    m.privateMb);
    else
        std::printf("| %s | %d | n/a | n/a | n/a |\n", what, rows);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_bench HOLTSCAN_EXE [--runs N]\n");
        return 2;
    }
    const std::string holtscan = argv[1];
    const std::string minimal = bench::OwnFolder() + "minimal_list.exe";
    int runs = 9;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
    }

    // Start-up, interleaved, after one warm start of each. A measurement
    // with a run whose ratio falls below 1.0, or with runs spread wider
    // than their median, is taken again, up to three times.
    std::vector<double> ours, base, ratios;
    int ourRows = 0;
    int attempt = 0;
    for (attempt = 1; attempt <= 3; ++attempt) {
        ours.clear();
        base.clear();
        ratios.clear();
        for (int i = -1; i < runs; ++i) {
            for (int side = 0; side < 2; ++side) {
                const bool holtscanFirst = (i % 2 == 0);
                const bool isHoltscan = (side == 0) == holtscanFirst;
                Launched l =
                    isHoltscan ? Launch(holtscan, "Holtscan", 1) : Launch(minimal, "Minimal list", 0);
                if (!l.frame) {
                    std::fprintf(stderr, "launch_bench: %s did not come up\n",
                                 isHoltscan ? "Holtscan" : "minimal");
                    Close(l);
                    return 1;
                }
                if (i >= 0)
                    (isHoltscan ? ours : base).push_back(l.readyMs);
                if (isHoltscan)
                    ourRows = Rows(FindList(l.frame));
                Close(l);
                ::Sleep(200);
            }
        }
        // A run's two starts are back to back; the median of their ratios
        // does not move with a machine that slows down between runs.
        for (size_t i = 0; i < ours.size() && i < base.size(); ++i)
            ratios.push_back(ours[i] / base[i]);
        if (bench::Trustworthy(bench::Summarize(ratios)))
            break;
    }
    const std::string again = attempt > 1 ? bench::Format(" (attempt %d)", attempt > 3 ? 3 : attempt) : "";
    std::printf(
        "Start-up to the painted, filled main window, medians of %d interleaved runs with the lowest and\n"
        "highest in brackets, ms; the ratio is the median of the runs' own ratios:\n\n",
        runs);
    std::printf("| program | rows | start-up | ratio |\n|---|---:|---:|---:|\n");
    std::printf("| minimal_list.exe (empty report list) | 0 | %s | 1.00x |\n",
                bench::Show(bench::Summarize(base), "%.0f").c_str());
    std::printf("| Holtscan.exe%s | %d | %s | %s |\n", again.c_str(), ourRows,
                bench::Show(bench::Summarize(ours), "%.0f").c_str(),
                bench::ShowRatio(bench::Summarize(ratios)).c_str());

    PrintStartPhases(holtscan, minimal, runs);

    // Memory, with the desktop as it is and with 5,000 more windows.
    double startWith5000 = 0;
    std::printf("\nMemory as GetProcessMemoryInfo reports it from another process, MB:\n\n");
    std::printf(
        "| program | rows | peak working set | working set | private (PagefileUsage) |\n"
        "|---|---:|---:|---:|---:|\n");
    {
        Launched l = Launch(minimal, "Minimal list", 0);
        ::Sleep(500);
        PrintMemoryRow("minimal_list.exe", 0, ReadMemory(l.pid));
        Close(l);
    }
    {
        Launched l = Launch(holtscan, "Holtscan", 1);
        ::Sleep(500);
        PrintMemoryRow("Holtscan.exe", Rows(FindList(l.frame)), ReadMemory(l.pid));
        Close(l);
    }
    {
        bench::BulkWindows fixture(5000);
        Launched l = Launch(holtscan, "Holtscan", 5000);
        startWith5000 = l.readyMs;
        ::Sleep(500);
        const int rows = Rows(FindList(l.frame));
        // A refresh builds the second set of rows while the first is
        // freed; the peak covers it.
        if (l.frame) {
            DWORD_PTR ignored = 0;
            ::SendMessageTimeoutA(l.frame, WM_COMMAND, 32776, 0, SMTO_NORMAL, 60000, &ignored);
        }
        PrintMemoryRow("Holtscan.exe, 5,000 more windows, after a refresh", rows, ReadMemory(l.pid));
        Close(l);
    }
    std::printf("\nStart-up with 5,000 more windows on the desktop (one run): %.0f ms.\n", startWith5000);
    return 0;
}
