// Small helpers the benchmarks share: a clock, medians, the bulk-window
// fixture process and plain-text tables.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// Milliseconds on the performance counter.
inline double NowMs()
{
    static const double perMs = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / perMs;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A figure over interleaved runs: the median and the lowest and highest run.
struct Figure {
    double median = 0, low = 0, high = 0;
    int runs = 0;
};

inline Figure Summarize(const std::vector<double>& values)
{
    Figure f;
    if (values.empty())
        return f;
    f.median = Median(values);
    f.low = *std::min_element(values.begin(), values.end());
    f.high = *std::max_element(values.begin(), values.end());
    f.runs = static_cast<int>(values.size());
    return f;
}

// A ratio to a baseline that does a part of the same work can not fall
// below 1.0, and runs spread wider than their median measured the machine,
// not the program: either is a failed measurement, to be repeated. The
// floor holds for the median: a single run's two sides are timed apart, and
// once the work beyond the baseline is small, noise on either side can tip
// one run below 1.0. Two sides doing the same work (close and spaced
// refreshes) may come out either way round, and only their spread counts.
enum class Floor { One, None };
inline bool Trustworthy(const Figure& ratio, Floor floor = Floor::One)
{
    return ratio.runs > 0 && (floor == Floor::None || ratio.median >= 1.0) &&
           ratio.high - ratio.low <= ratio.median;
}

// "12.3 (11.0-14.1)" with the given format for each number.
inline std::string Show(const Figure& f, const char* format = "%.1f")
{
    char a[32], b[32], c[32];
    std::snprintf(a, sizeof a, format, f.median);
    std::snprintf(b, sizeof b, format, f.low);
    std::snprintf(c, sizeof c, format, f.high);
    return std::string(a) + " (" + b + "-" + c + ")";
}

inline std::string ShowRatio(const Figure& f, Floor floor = Floor::One)
{
    return Show(f, "%.2fx") + (Trustworthy(f, floor) ? "" : " FAILED");
}

// The folder this executable lives in, with a trailing backslash.
inline std::string OwnFolder()
{
    char path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// Runs every message queued for this thread.
inline void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The bulk-window fixture: another process owning `count` titled windows.
class BulkWindows {
public:
    explicit BulkWindows(int count)
    {
        const std::string tag = std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(count);
        const std::string readyName = "HoltscanBenchReady-" + tag;
        const std::string quitName = "HoltscanBenchQuit-" + tag;
        m_ready = ::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
        m_quit = ::CreateEventA(nullptr, TRUE, FALSE, quitName.c_str());
        const std::string folder = OwnFolder();
        std::string cmd =
            "\"" + folder + "bulk_windows.exe\" " + std::to_string(count) + " " + readyName + " " + quitName;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            ::CloseHandle(pi.hThread);
            m_process = pi.hProcess;
            HANDLE both[2] = {m_ready, m_process};
            m_ok = ::WaitForMultipleObjects(2, both, FALSE, 120000) == WAIT_OBJECT_0;
        }
    }
    ~BulkWindows()
    {
        if (m_quit)
            ::SetEvent(m_quit);
        if (m_process) {
            if (::WaitForSingleObject(m_process, 30000) != WAIT_OBJECT_0)
                ::TerminateProcess(m_process, 1);
            ::CloseHandle(m_process);
        }
        if (m_ready)
            ::CloseHandle(m_ready);
        if (m_quit)
            ::CloseHandle(m_quit);
    }
    BulkWindows(const BulkWindows&) = delete;
    BulkWindows& operator=(const BulkWindows&) = delete;

    bool Ok() const { return m_ok; }

private:
    HANDLE m_ready = nullptr;
    HANDLE m_quit = nullptr;
    HANDLE m_process = nullptr;
    bool m_ok = false;
};

// Top-level windows on the desktop, titled or not.
inline int CountTopLevelWindows()
{
    int n = 0;
    for (HWND h = ::FindWindowA(nullptr, nullptr); h && n < 1000000; h = ::GetWindow(h, GW_HWNDNEXT))
        ++n;
    return n;
}

// Formats like printf into a std::string.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// "500,2000,5000": the window counts a run is asked for.
inline std::vector<int> ParseCounts(const char* text)
{
    std::vector<int> counts;  // "" asks for none
    for (const char* p = text; *p;) {
        counts.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (!p)
            break;
        ++p;
    }
    return counts;
}

}  // namespace bench
