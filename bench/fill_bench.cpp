// The fill against a raw walk that makes only the platform queries, for
// windows owned by another process; prints Markdown tables.
//
//   fill_bench.exe HOLTSCAN_EXE [--runs N] [--counts 500,2000,5000] [--phases] [--no-before]
//
// Two fills are timed against the same raw walk, interleaved: the real
// Holtscan.exe's Refresh, sent from here and timed to its return, and a
// CHoltscanView hosted in this process, whose paint afterwards is timed
// too. At the smallest count the hosted view also runs the fill as it was
// before it held drawing back, for comparison. --phases times the list
// operations inside one hosted fill, to show where the time goes.
// --no-before skips the fill as before, which takes minutes at 5,000.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/resource.h"
#include "bench/bench_util.h"
#include "framework/app.h"
#include "winlist/holtscan_view.h"
#include "winlist/row_rule.h"
#include "winlist/window_walk.h"

namespace {

// The framework needs an application object for the profile.
class CBenchApp : public CWinApp {
public:
    CBenchApp() : CWinApp("HoltscanBench") { SetRegistryKey("Kelderwick Bench"); }
};
CBenchApp theBenchApp;

// The fill's own walk, with nothing kept: the platform queries alone.
int RawWalk()
{
    int rows = 0;
    holtscan::WalkTitledWindows([&rows](const holtscan::TitledWindow&) { ++rows; });
    return rows;
}

// Time spent in each kind of list operation during one fill.
struct Phases {
    double insertItem = 0, itemCount = 0, setText = 0, stringWidth = 0, deleteAll = 0;
    int insertCalls = 0, countCalls = 0, textCalls = 0, widthCalls = 0;
};

class CProfiledView : public CHoltscanView {
public:
    Phases phases;

protected:
    int ListInsertItem(int index, std::uintptr_t itemData) override
    {
        const double t = bench::NowMs();
        const int r = CHoltscanView::ListInsertItem(index, itemData);
        phases.insertItem += bench::NowMs() - t;
        ++phases.insertCalls;
        return r;
    }
    int ListItemCount() override
    {
        const double t = bench::NowMs();
        const int r = CHoltscanView::ListItemCount();
        phases.itemCount += bench::NowMs() - t;
        ++phases.countCalls;
        return r;
    }
    void ListSetItemText(int row, int column, const std::string& text) override
    {
        const double t = bench::NowMs();
        CHoltscanView::ListSetItemText(row, column, text);
        phases.setText += bench::NowMs() - t;
        ++phases.textCalls;
    }
    int ListStringWidth(const std::string& text) override
    {
        const double t = bench::NowMs();
        const int r = CHoltscanView::ListStringWidth(text);
        phases.stringWidth += bench::NowMs() - t;
        ++phases.widthCalls;
        return r;
    }
    void ListDeleteAllItems() override
    {
        const double t = bench::NowMs();
        CHoltscanView::ListDeleteAllItems();
        phases.deleteAll += bench::NowMs() - t;
    }
};

// A visible top-level window with the view as its one child, as in the
// program's frame.
class Host {
public:
    explicit Host(bool profiled)
    {
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ::DefWindowProcA;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = "HoltscanBenchHost";
            return ::RegisterClassA(&wc) != 0;
        }();
        (void)registered;
        m_frame = ::CreateWindowExA(0, "HoltscanBenchHost", "Fill bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 800, 600, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        m_view = profiled ? new CProfiledView : new CHoltscanView;
        RECT rc;
        ::GetClientRect(m_frame, &rc);
        m_view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, rc.right, rc.bottom,
                         m_frame, reinterpret_cast<HMENU>(59648));
        m_list = m_view->m_hWnd;
        ::UpdateWindow(m_frame);
        // The first initial update: columns, the first fill, the widths.
        ::SendMessageA(m_list, WM_INITIALUPDATE, 0, 0);
        ::UpdateWindow(m_list);
        bench::Pump();
    }
    ~Host()
    {
        // The view deletes itself when its window goes.
        ::DestroyWindow(m_frame);
        bench::Pump();
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    CHoltscanView* View() const { return m_view; }
    HWND List() const { return m_list; }
    int Rows() const { return static_cast<int>(::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); }

    // One refresh as the command runs it; the paint that follows is timed
    // apart.
    double Refresh(double* paintMs)
    {
        const double t0 = bench::NowMs();
        m_view->OnListRefresh();
        const double t1 = bench::NowMs();
        ::UpdateWindow(m_list);
        bench::Pump();
        if (paintMs)
            *paintMs = bench::NowMs() - t1;
        return t1 - t0;
    }

private:
    HWND m_frame = nullptr;
    HWND m_list = nullptr;
    CHoltscanView* m_view = nullptr;
};

// The fill as it was before it held the list's drawing back: the same
// steps through the same view, with the list drawing as it goes.
double UnsuspendedFill(Host& host)
{
    using namespace holtscan;
    CHoltscanView* view = host.View();
    const double t0 = bench::NowMs();
    view->DeleteAllRows();
    WalkTitledWindows([view](const TitledWindow& window) {
        const std::string_view cells[] = {
            window.title,
            StateCell(window.active, kActiveText),
            StateCell(window.minimized, kMinimizedText),
            StateCell(window.maximized, kMaximizedText),
        };
        view->AddRow(reinterpret_cast<std::uintptr_t>(window.hwnd), cells);
    });
    const double t1 = bench::NowMs();
    ::UpdateWindow(host.List());
    bench::Pump();
    return t1 - t0;
}

// The real program, started once the fixture's windows are up.
class Program {
public:
    explicit Program(const std::string& exe)
    {
        std::string cmd = "\"" + exe + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!::CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                              &pi))
            return;
        ::CloseHandle(pi.hThread);
        m_process = pi.hProcess;
        for (int i = 0; i < 6000 && !m_frame; ++i) {
            for (HWND h = ::FindWindowA("HoltscanFrame", nullptr); h;
                 h = ::FindWindowExA(nullptr, h, "HoltscanFrame", nullptr)) {
                DWORD pid = 0;
                ::GetWindowThreadProcessId(h, &pid);
                if (pid == pi.dwProcessId && ::IsWindowVisible(h))
                    m_frame = h;
            }
            ::Sleep(10);
        }
        DWORD_PTR ignored = 0;
        if (m_frame)
            ::SendMessageTimeoutA(m_frame, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &ignored);
        m_list = m_frame ? ::GetDlgItem(m_frame, 59648) : nullptr;
    }
    ~Program()
    {
        if (m_frame)
            ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
        if (m_process) {
            if (::WaitForSingleObject(m_process, 60000) != WAIT_OBJECT_0)
                ::TerminateProcess(m_process, 1);
            ::CloseHandle(m_process);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Ok() const { return m_list != nullptr; }
    int Rows() const { return static_cast<int>(::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); }
    // Refresh as the menu sends it; returns when the command has run.
    double Refresh() const
    {
        DWORD_PTR ignored = 0;
        const double t0 = bench::NowMs();
        ::SendMessageTimeoutA(m_frame, WM_COMMAND, ID_LIST_REFRESH, 0, SMTO_NORMAL, 300000, &ignored);
        return bench::NowMs() - t0;
    }

private:
    HANDLE m_process = nullptr;
    HWND m_frame = nullptr;
    HWND m_list = nullptr;
};

double TimeRaw(int* rows)
{
    const double t0 = bench::NowMs();
    *rows = RawWalk();
    return bench::NowMs() - t0;
}

struct Result {
    int count = 0;
    int others = 0;
    int rows = 0;
    int programRows = 0;
    double raw = 0, program = 0, fill = 0, paint = 0, unsuspended = 0;
    // Medians of each run's own ratio: a run's sides are measured back to
    // back, so a machine that slows down between runs shifts no ratio.
    double programRatio = 0, fillRatio = 0;
};

Result Measure(const std::string& exe, int count, int runs, bool withUnsuspended)
{
    Result r;
    r.count = count;
    bench::BulkWindows fixture(count);
    if (!fixture.Ok()) {
        std::fprintf(stderr, "fill_bench: the fixture with %d windows did not come up\n", count);
        return r;
    }
    Program program(exe);
    if (!program.Ok()) {
        std::fprintf(stderr, "fill_bench: %s did not come up\n", exe.c_str());
        return r;
    }
    Host host(false);
    r.others = bench::CountTopLevelWindows() - count;

    // One of each to warm caches, then interleaved, turning the order round
    // every run so a drift in the machine's speed falls on all alike.
    double paint = 0;
    int rows = 0;
    TimeRaw(&rows);
    program.Refresh();
    host.Refresh(&paint);
    std::vector<double> raws, programs, fills, paints, unsuspended, programRatios, fillRatios;
    const int unsuspendedRuns = withUnsuspended ? (runs < 3 ? runs : 3) : 0;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            raws.push_back(TimeRaw(&rows));
            programs.push_back(program.Refresh());
            fills.push_back(host.Refresh(&paint));
            paints.push_back(paint);
        } else {
            fills.push_back(host.Refresh(&paint));
            paints.push_back(paint);
            programs.push_back(program.Refresh());
            raws.push_back(TimeRaw(&rows));
        }
        programRatios.push_back(programs.back() / raws.back());
        fillRatios.push_back(fills.back() / raws.back());
        if (i < unsuspendedRuns)
            unsuspended.push_back(UnsuspendedFill(host));
    }
    host.Refresh(nullptr);
    r.rows = host.Rows();
    r.programRows = program.Rows();
    r.raw = bench::Median(raws);
    r.program = bench::Median(programs);
    r.fill = bench::Median(fills);
    r.paint = bench::Median(paints);
    r.unsuspended = bench::Median(unsuspended);
    r.programRatio = bench::Median(programRatios);
    r.fillRatio = bench::Median(fillRatios);
    return r;
}

void MeasurePhases(int count)
{
    bench::BulkWindows fixture(count);
    if (!fixture.Ok())
        return;
    Host host(true);
    auto* view = static_cast<CProfiledView*>(host.View());
    host.Refresh(nullptr);
    view->phases = Phases{};
    int rows = 0;
    const double raw = TimeRaw(&rows);
    const double fill = host.Refresh(nullptr);
    const Phases& p = view->phases;
    const double listed = p.insertItem + p.itemCount + p.setText + p.stringWidth + p.deleteAll;
    std::printf("\nWhere one fill of the hosted view with %d rows goes (ms; calls):\n\n", host.Rows());
    std::printf("| part | ms | calls |\n|---|---:|---:|\n");
    std::printf("| whole fill | %.1f | |\n", fill);
    std::printf("| raw walk alone (same queries) | %.1f | |\n", raw);
    std::printf("| LVM_DELETEALLITEMS | %.1f | 1 |\n", p.deleteAll);
    std::printf("| LVM_INSERTITEMA | %.1f | %d |\n", p.insertItem, p.insertCalls);
    std::printf("| LVM_GETITEMCOUNT | %.1f | %d |\n", p.itemCount, p.countCalls);
    std::printf("| LVM_SETITEMTEXTA | %.1f | %d |\n", p.setText, p.textCalls);
    std::printf("| LVM_GETSTRINGWIDTHA | %.1f | %d |\n", p.stringWidth, p.widthCalls);
    std::printf("| the rest (queries, strings, the walk's own work) | %.1f | |\n", fill - listed);
}

std::vector<int> ParseCounts(const char* text)
{
    std::vector<int> counts;
    for (const char* p = text; *p;) {
        counts.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (!p)
            break;
        ++p;
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: fill_bench HOLTSCAN_EXE [--runs N] [--counts 500,2000,5000] [--phases] [--no-before]\n");
        return 2;
    }
    const std::string exe = argv[1];
    int runs = 7;
    std::vector<int> counts{500, 2000, 5000};
    bool phases = false;
    bool before = true;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--counts") && i + 1 < argc)
            counts = ParseCounts(argv[++i]);
        else if (!std::strcmp(argv[i], "--phases"))
            phases = true;
        else if (!std::strcmp(argv[i], "--no-before"))
            before = false;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);

    std::vector<Result> results;
    for (size_t i = 0; i < counts.size(); ++i)
        results.push_back(Measure(exe, counts[i], runs, before && i == 0));

    std::printf(
        "Refresh against the raw walk, medians of %d interleaved runs, ms; each ratio is the median\n"
        "of the runs' own ratios:\n\n",
        runs);
    std::printf(
        "| windows | other windows | rows | raw walk | Holtscan.exe refresh | ratio | hosted view fill | "
        "ratio "
        "| paint after |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Result& r : results)
        std::printf("| %d | %d | %d | %.1f | %.1f | %.2fx | %.1f | %.2fx | %.1f |\n", r.count, r.others,
                    r.programRows, r.raw, r.program, r.programRatio, r.fill, r.fillRatio, r.paint);
    if (results.size() >= 2 && results.front().raw > 0 && results.front().program > 0) {
        const Result& a = results.front();
        const Result& b = results.back();
        std::printf(
            "\nGrowth from %d to %d windows: Holtscan.exe %.1fx, hosted view %.1fx, raw walk %.1fx "
            "(linear: %.1fx)\n",
            a.count, b.count, b.program / a.program, b.fill / a.fill, b.raw / a.raw,
            static_cast<double>(b.count) / a.count);
    }
    if (!results.empty() && results.front().unsuspended > 0) {
        const Result& a = results.front();
        std::printf(
            "\nAt %d windows, the same fill with the list drawing as it goes (as before): %.0f ms, "
            "%.1fx the raw walk, %.0fx the fill that holds drawing back.\n",
            a.count, a.unsuspended, a.unsuspended / a.raw, a.unsuspended / a.fill);
    }
    if (phases)
        MeasurePhases(counts.back());
    return 0;
}
