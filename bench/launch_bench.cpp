// Start-up and memory of the real Holtscan.exe, measured from outside.
//
//   launch_bench.exe HOLTSCAN_EXE [--runs N]
//
// Start-up: from CreateProcess to the painted main window with its filled
// list, against minimal_list.exe (a window with an empty report list). Both
// set their final caption right after their first paint; the mark is that
// caption plus a message round trip, which returns only once the program's
// thread is back in its message loop. Memory: the peak working set and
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

// Starts the program and waits for its mark; frame is null if it never came.
Launched Launch(const std::string& exe, const char* caption, int minRows)
{
    Launched l;
    std::string cmd = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const double t0 = bench::NowMs();
    if (!::CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return l;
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
        if (::WaitForSingleObject(l.process, 1) == WAIT_OBJECT_0)
            break;
    }
    return l;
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
