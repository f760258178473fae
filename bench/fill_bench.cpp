// The refresh as a user sees it and the fill against a raw walk that makes
// only the platform queries, for windows owned by another process; prints
// Markdown tables.
//
//   fill_bench.exe HOLTSCAN_EXE [--runs N] [--counts 500,2000,5000] [--user 200,500]
//                  [--phases] [--no-before]
//
// --user: F5 to a painted list against the raw walk plus a plain repaint,
// and refreshes close after each other against spaced ones, all sent from
// here to the real Holtscan.exe. --counts: two fills timed against the
// same raw walk, interleaved, each after a pause: the real Holtscan.exe's Refresh, timed to its
// return, and a CHoltscanView hosted in this process, whose paint
// afterwards is timed too. At the smallest count a hosted view that never
// hears WM_SETREDRAW also runs its fill, as the fill was before it held
// drawing back, for comparison. --phases times the list operations inside
// one hosted fill, to show where the time goes. --no-before skips the fill
// as before. Every measurement
// starts once the fixture's windows are all up and the walk takes as long
// three times running; one with a run whose ratio falls below 1.0 or runs
// spread wider than their median is taken again, up to three times, and
// marked FAILED if it stays so.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/resource.h"
#include "bench/bench_util.h"
#include "bench/raw_walk.h"
#include "framework/app.h"
#include "framework/ids.h"
#include "winlist/holtscan_view.h"

namespace {

// The framework needs an application object for the profile.
class CBenchApp : public CWinApp {
public:
    CBenchApp() : CWinApp("HoltscanBench") { SetRegistryKey("Kelderwick Bench"); }
};
CBenchApp theBenchApp;

// Time spent in each kind of list operation during one fill.
struct Phases {
    double insertItem = 0, itemCount = 0, setText = 0, stringWidth = 0, deleteAll = 0, redrawOff = 0,
           redrawOn = 0;
    int insertCalls = 0, countCalls = 0, textCalls = 0, widthCalls = 0;
};

class CProfiledView : public CHoltscanView {
public:
    Phases phases;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_SETREDRAW)
            return CHoltscanView::WindowProc(message, wParam, lParam);
        const double t = bench::NowMs();
        const LRESULT r = CHoltscanView::WindowProc(message, wParam, lParam);
        (wParam ? phases.redrawOn : phases.redrawOff) += bench::NowMs() - t;
        return r;
    }

protected:
    int ListInsertItem(int index, std::uintptr_t itemData, const std::string& text) override
    {
        const double t = bench::NowMs();
        const int r = CHoltscanView::ListInsertItem(index, itemData, text);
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

// The program's own fill as it was before it held the list's drawing back:
// the list never hears that drawing is to stop, so it draws as rows come.
class CDrawingAsItGoesView : public CHoltscanView {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETREDRAW)
            return 0;
        return CHoltscanView::WindowProc(message, wParam, lParam);
    }
};

enum class ViewKind { Plain, Profiled, DrawingAsItGoes };

// A visible top-level window with the view as its one child, as in the
// program's frame.
class Host {
public:
    explicit Host(ViewKind kind)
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
        m_view = kind == ViewKind::Profiled          ? new CProfiledView
                 : kind == ViewKind::DrawingAsItGoes ? new CDrawingAsItGoesView
                                                     : new CHoltscanView;
        RECT rc;
        ::GetClientRect(m_frame, &rc);
        m_view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, rc.right, rc.bottom,
                         m_frame, reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST));
        CWnd::GiveToWindow(std::unique_ptr<CHoltscanView>(m_view));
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
        RoundTrip();
        m_list = m_frame ? ::GetDlgItem(m_frame, AFX_IDW_PANE_FIRST) : nullptr;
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
    HWND List() const { return m_list; }
    int Rows() const { return static_cast<int>(::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); }
    // Returns once the program's thread is back in its message loop.
    void RoundTrip() const
    {
        DWORD_PTR ignored = 0;
        if (m_frame)
            ::SendMessageTimeoutA(m_frame, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &ignored);
    }
    // Refresh as the menu sends it; returns when the command has run.
    double Refresh() const
    {
        DWORD_PTR ignored = 0;
        const double t0 = bench::NowMs();
        ::SendMessageTimeoutA(m_frame, WM_COMMAND, ID_LIST_REFRESH, 0, SMTO_NORMAL, 300000, &ignored);
        return bench::NowMs() - t0;
    }
    // F5 to a painted list: the refresh, then at once the paint it left,
    // asked for from here, as a user waits for both.
    double RefreshPainted()
    {
        const double t0 = bench::NowMs();
        m_lastRefresh = Refresh();
        PaintNow(m_frame);
        return bench::NowMs() - t0;
    }
    // The refresh alone, of the last RefreshPainted.
    double LastRefresh() const { return m_lastRefresh; }
    // The list's plain repaint, unchanged: its client area invalidated and
    // painted, as a window uncovered would be.
    double Repaint() const
    {
        const double t0 = bench::NowMs();
        ::RedrawWindow(m_list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        PaintNow(m_list);
        return bench::NowMs() - t0;
    }

private:
    // Every paint pending in the window and its children, now, then a round
    // trip so the last paint has returned.
    void PaintNow(HWND wnd) const
    {
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        RoundTrip();
    }

    HANDLE m_process = nullptr;
    HWND m_frame = nullptr;
    HWND m_list = nullptr;
    double m_lastRefresh = 0;
};

struct Result {
    int count = 0;
    int others = 0;
    int rows = 0;
    int programRows = 0;
    int attempts = 0;
    double unsuspended = 0;
    bench::Figure raw, program, fill, paint;
    // Each run's own ratio: a run's sides are measured back to back, so a
    // machine that slows down between runs shifts no ratio.
    bench::Figure programRatio, fillRatio;
};

constexpr DWORD kSpacedMs = 150;  // well past the 80 ms after which a refresh was quick
constexpr DWORD kCloseMs = 40;    // within the 60 ms in which one was slow

Result MeasureOnce(const std::string& exe, int count, int runs, bool withUnsuspended)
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
    Host host(ViewKind::Plain);
    if (!bench::Settle(count))
        std::fprintf(stderr, "fill_bench: the desktop did not settle with %d windows\n", count);
    r.others = bench::CountTopLevelWindows() - count;

    // One of each to warm caches, then interleaved, turning the order round
    // every run so a drift in the machine's speed falls on all alike.
    double paint = 0;
    int rows = 0;
    bench::TimeRaw(&rows);
    program.Refresh();
    host.Refresh(&paint);
    // Each side is timed after a pause, as the F5 table's are: a walk run
    // in the wake of a fill takes longer whatever it does, and would read
    // as the fill being faster than its own queries.
    const auto spaced = [](auto&& measure) {
        ::Sleep(kSpacedMs);
        return measure();
    };
    const auto timeRaw = [&] { return bench::TimeRaw(&rows); };
    const auto timeProgram = [&] { return program.Refresh(); };
    const auto timeHost = [&] { return host.Refresh(&paint); };
    std::vector<double> raws, programs, fills, paints, unsuspended, programRatios, fillRatios;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            raws.push_back(spaced(timeRaw));
            programs.push_back(spaced(timeProgram));
            fills.push_back(spaced(timeHost));
            paints.push_back(paint);
        } else {
            fills.push_back(spaced(timeHost));
            paints.push_back(paint);
            programs.push_back(spaced(timeProgram));
            raws.push_back(spaced(timeRaw));
        }
        programRatios.push_back(programs.back() / raws.back());
        fillRatios.push_back(fills.back() / raws.back());
    }
    host.Refresh(nullptr);
    r.rows = host.Rows();
    if (withUnsuspended) {
        // On top of the other view, so only after its runs.
        Host drawing(ViewKind::DrawingAsItGoes);
        for (int i = 0; i < runs && i < 3; ++i)
            unsuspended.push_back(drawing.Refresh(nullptr));
    }
    r.programRows = program.Rows();
    r.raw = bench::Summarize(raws);
    r.program = bench::Summarize(programs);
    r.fill = bench::Summarize(fills);
    r.paint = bench::Summarize(paints);
    r.unsuspended = bench::Median(unsuspended);
    r.programRatio = bench::Summarize(programRatios);
    r.fillRatio = bench::Summarize(fillRatios);
    return r;
}

// A failed measurement is taken again, up to three times in all.
Result Measure(const std::string& exe, int count, int runs, bool withUnsuspended)
{
    Result r;
    double unsuspended = 0;  // taken once: it is only there for comparison
    for (int attempt = 1; attempt <= 3; ++attempt) {
        r = MeasureOnce(exe, count, runs, withUnsuspended && attempt == 1);
        if (attempt == 1)
            unsuspended = r.unsuspended;
        r.unsuspended = unsuspended;
        r.attempts = attempt;
        if (bench::Trustworthy(r.programRatio) && bench::Trustworthy(r.fillRatio))
            break;
    }
    return r;
}

// The refresh as a user sees it, all from this process: F5 to the painted
// list against the raw walk and a plain repaint of the unchanged list, and
// refreshes that follow each other closely against spaced ones.
struct UserResult {
    int count = 0;
    int rows = 0;
    int attempts = 0;
    bench::Figure painted, walk, repaint, paintedRatio, refreshPart;
    bench::Figure spaced, close, backToBack, closeRatio, backToBackRatio;
    // The same refreshes, the command alone without the paint after it.
    bench::Figure spacedCommand, closeCommand, backToBackCommand, closeCommandRatio, backToBackCommandRatio;
    // The raw walk from this process timed the same way: the platform's own
    // share of a close refresh's extra time.
    bench::Figure walkSpaced, walkClose, walkBackToBack, walkCloseRatio, walkBackToBackRatio, beyondWalkRatio;
};

UserResult MeasureUserOnce(const std::string& exe, int count, int runs)
{
    UserResult u;
    u.count = count;
    bench::BulkWindows fixture(count);
    if (!fixture.Ok())
        return u;
    Program program(exe);
    if (!program.Ok())
        return u;
    if (!bench::Settle(count))
        std::fprintf(stderr, "fill_bench: the desktop did not settle with %d windows\n", count);
    int rows = 0;
    program.RefreshPainted();
    bench::TimeRaw(&rows);
    program.Repaint();

    std::vector<double> painted, walks, repaints, paintedRatios, refreshParts;
    for (int i = 0; i < runs; ++i) {
        ::Sleep(kSpacedMs);
        double p = 0, w = 0, rp = 0;
        if (i % 2 == 0) {
            p = program.RefreshPainted();
            ::Sleep(kSpacedMs);
            w = bench::TimeRaw(&rows);
            rp = program.Repaint();
        } else {
            w = bench::TimeRaw(&rows);
            rp = program.Repaint();
            ::Sleep(kSpacedMs);
            p = program.RefreshPainted();
        }
        painted.push_back(p);
        refreshParts.push_back(program.LastRefresh());
        walks.push_back(w);
        repaints.push_back(rp);
        paintedRatios.push_back(p / (w + rp));
    }

    // A spaced refresh, then one 40 ms after it, then one at once, each
    // timed to its painted list; each run's ratios are to its own spaced one.
    std::vector<double> spaced, close, backToBack, closeRatios, backToBackRatios;
    std::vector<double> spacedC, closeC, backToBackC, closeCRatios, backToBackCRatios;
    std::vector<double> walkS, walkC, walkB, walkCRatios, walkBRatios, beyondRatios;
    for (int i = 0; i < runs; ++i) {
        ::Sleep(kSpacedMs);
        const double s = program.RefreshPainted();
        const double sc = program.LastRefresh();
        ::Sleep(kCloseMs);
        const double c = program.RefreshPainted();
        const double cc = program.LastRefresh();
        const double b = program.RefreshPainted();
        const double bc = program.LastRefresh();
        spaced.push_back(s);
        close.push_back(c);
        backToBack.push_back(b);
        closeRatios.push_back(c / s);
        backToBackRatios.push_back(b / s);
        spacedC.push_back(sc);
        closeC.push_back(cc);
        backToBackC.push_back(bc);
        closeCRatios.push_back(cc / sc);
        backToBackCRatios.push_back(bc / sc);

        ::Sleep(kSpacedMs);
        const double ws = bench::TimeRaw(&rows);
        ::Sleep(kCloseMs);
        const double wc = bench::TimeRaw(&rows);
        const double wb = bench::TimeRaw(&rows);
        walkS.push_back(ws);
        walkC.push_back(wc);
        walkB.push_back(wb);
        walkCRatios.push_back(wc / ws);
        walkBRatios.push_back(wb / ws);
        beyondRatios.push_back((b / s) / (wb / ws));
    }
    u.walkSpaced = bench::Summarize(walkS);
    u.walkClose = bench::Summarize(walkC);
    u.walkBackToBack = bench::Summarize(walkB);
    u.walkCloseRatio = bench::Summarize(walkCRatios);
    u.walkBackToBackRatio = bench::Summarize(walkBRatios);
    u.beyondWalkRatio = bench::Summarize(beyondRatios);
    u.refreshPart = bench::Summarize(refreshParts);
    u.spacedCommand = bench::Summarize(spacedC);
    u.closeCommand = bench::Summarize(closeC);
    u.backToBackCommand = bench::Summarize(backToBackC);
    u.closeCommandRatio = bench::Summarize(closeCRatios);
    u.backToBackCommandRatio = bench::Summarize(backToBackCRatios);
    u.rows = program.Rows();
    u.painted = bench::Summarize(painted);
    u.walk = bench::Summarize(walks);
    u.repaint = bench::Summarize(repaints);
    u.paintedRatio = bench::Summarize(paintedRatios);
    u.spaced = bench::Summarize(spaced);
    u.close = bench::Summarize(close);
    u.backToBack = bench::Summarize(backToBack);
    u.closeRatio = bench::Summarize(closeRatios);
    u.backToBackRatio = bench::Summarize(backToBackRatios);
    return u;
}

UserResult MeasureUser(const std::string& exe, int count, int runs)
{
    UserResult u;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        u = MeasureUserOnce(exe, count, runs);
        u.attempts = attempt;
        if (bench::Trustworthy(u.paintedRatio) && bench::Trustworthy(u.closeRatio, bench::Floor::None) &&
            bench::Trustworthy(u.backToBackRatio, bench::Floor::None) &&
            bench::Trustworthy(u.walkBackToBackRatio, bench::Floor::None))
            break;
    }
    return u;
}

void MeasurePhases(int count)
{
    bench::BulkWindows fixture(count);
    if (!fixture.Ok())
        return;
    Host host(ViewKind::Profiled);
    bench::Settle(count);
    auto* view = static_cast<CProfiledView*>(host.View());
    host.Refresh(nullptr);
    view->phases = Phases{};
    int rows = 0;
    const double raw = bench::TimeRaw(&rows);
    const double fill = host.Refresh(nullptr);
    const Phases& p = view->phases;
    const double listed =
        p.insertItem + p.itemCount + p.setText + p.stringWidth + p.deleteAll + p.redrawOff + p.redrawOn;
    std::printf("\nWhere one fill of the hosted view with %d rows goes (ms; calls):\n\n", host.Rows());
    std::printf("| part | ms | calls |\n|---|---:|---:|\n");
    std::printf("| whole fill | %.1f | |\n", fill);
    std::printf("| the walk's queries alone (raw walk, timed apart) | %.1f | |\n", raw);
    std::printf("| LVM_DELETEALLITEMS | %.1f | 1 |\n", p.deleteAll);
    if (p.countCalls > 0)
        std::printf("| LVM_GETITEMCOUNT | %.1f | %d |\n", p.itemCount, p.countCalls);
    std::printf("| LVM_INSERTITEMA past the last row, with the item data and the title | %.1f | %d |\n",
                p.insertItem, p.insertCalls);
    std::printf("| LVM_SETITEMTEXTA, non-empty cells only | %.1f | %d |\n", p.setText, p.textCalls);
    std::printf("| measuring: GetTextExtentPoint32W on a memory DC, short texts kept | %.1f | %d |\n",
                p.stringWidth, p.widthCalls);
    std::printf("| WM_SETREDRAW FALSE | %.1f | 1 |\n", p.redrawOff);
    std::printf("| WM_SETREDRAW TRUE (the list brings its scroll bars up to date, unseen) | %.1f | 1 |\n",
                p.redrawOn);
    std::printf(
        "| the rest: the walk, the scroll bars read before and after, RedrawWindow, strings | %.1f | |\n",
        fill - listed);
}

std::string Attempts(int attempts)
{
    return attempts > 1 ? bench::Format(" (attempt %d)", attempts) : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: fill_bench HOLTSCAN_EXE [--runs N] [--counts 500,2000,5000] [--user 200,500] "
                     "[--phases] [--no-before]\n");
        return 2;
    }
    const std::string exe = argv[1];
    int runs = 7;
    std::vector<int> counts{500, 2000, 5000};
    std::vector<int> userCounts{200, 500};
    bool phases = false;
    bool before = true;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--counts") && i + 1 < argc)
            counts = bench::ParseCounts(argv[++i]);
        else if (!std::strcmp(argv[i], "--user") && i + 1 < argc)
            userCounts = bench::ParseCounts(argv[++i]);
        else if (!std::strcmp(argv[i], "--phases"))
            phases = true;
        else if (!std::strcmp(argv[i], "--no-before"))
            before = false;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);

    std::vector<UserResult> users;
    for (const int count : userCounts)
        users.push_back(MeasureUser(exe, count, runs));
    std::vector<Result> results;
    for (size_t i = 0; i < counts.size(); ++i)
        results.push_back(Measure(exe, counts[i], runs, before && i == 0));

    std::printf(
        "The refresh as a user sees it, from a second process, medians of %d interleaved runs with the\n"
        "lowest and highest in brackets, ms; each ratio is the median of the runs' own ratios. F5 to a\n"
        "painted list: the refresh, then at once the paint it leaves; its baseline is the raw walk plus a\n"
        "plain repaint of the unchanged list. Close refreshes: one %lu ms after a spaced one, and one at\n"
        "once after that, each against the spaced one (%lu ms after the last) of its run:\n\n",
        runs, static_cast<unsigned long>(kCloseMs), static_cast<unsigned long>(kSpacedMs));
    std::printf(
        "| windows | rows | F5 to painted | raw walk | plain repaint | ratio | spaced | %lu ms after | ratio "
        "| at "
        "once | ratio |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n",
        static_cast<unsigned long>(kCloseMs));
    for (const UserResult& u : users)
        std::printf("| %d%s | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", u.count,
                    Attempts(u.attempts).c_str(), u.rows, bench::Show(u.painted).c_str(),
                    bench::Show(u.walk).c_str(), bench::Show(u.repaint).c_str(),
                    bench::ShowRatio(u.paintedRatio).c_str(), bench::Show(u.spaced).c_str(),
                    bench::Show(u.close).c_str(), bench::ShowRatio(u.closeRatio, bench::Floor::None).c_str(),
                    bench::Show(u.backToBack).c_str(),
                    bench::ShowRatio(u.backToBackRatio, bench::Floor::None).c_str());

    std::printf(
        "\nThe same refreshes, the command alone (from sending it to its return, without the paint):\n\n"
        "| windows | refresh of F5 to painted | spaced | %lu ms after | ratio | at once | ratio |\n"
        "|---:|---:|---:|---:|---:|---:|---:|\n",
        static_cast<unsigned long>(kCloseMs));
    for (const UserResult& u : users)
        std::printf("| %d | %s | %s | %s | %s | %s | %s |\n", u.count, bench::Show(u.refreshPart).c_str(),
                    bench::Show(u.spacedCommand).c_str(), bench::Show(u.closeCommand).c_str(),
                    bench::ShowRatio(u.closeCommandRatio, bench::Floor::None).c_str(),
                    bench::Show(u.backToBackCommand).c_str(),
                    bench::ShowRatio(u.backToBackCommandRatio, bench::Floor::None).c_str());

    std::printf(
        "\nThe raw walk from this process, timed the same way: spaced, %lu ms after a walk and at once\n"
        "after that. The last column is the refresh's own at-once ratio against the walk's, run by run:\n\n"
        "| windows | spaced | %lu ms after | ratio | at once | ratio | refresh at once against walk at once "
        "|\n|---:|---:|---:|---:|---:|---:|---:|\n",
        static_cast<unsigned long>(kCloseMs), static_cast<unsigned long>(kCloseMs));
    for (const UserResult& u : users)
        std::printf("| %d | %s | %s | %s | %s | %s | %s |\n", u.count, bench::Show(u.walkSpaced).c_str(),
                    bench::Show(u.walkClose).c_str(),
                    bench::ShowRatio(u.walkCloseRatio, bench::Floor::None).c_str(),
                    bench::Show(u.walkBackToBack).c_str(),
                    bench::ShowRatio(u.walkBackToBackRatio, bench::Floor::None).c_str(),
                    bench::ShowRatio(u.beyondWalkRatio, bench::Floor::None).c_str());

    std::printf(
        "\nRefresh against the raw walk, medians of %d interleaved runs with the lowest and highest in\n"
        "brackets, ms; each ratio is the median of the runs' own ratios:\n\n",
        runs);
    std::printf(
        "| windows | other windows | rows | raw walk | Holtscan.exe refresh | ratio | hosted view fill | "
        "ratio | paint after |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Result& r : results)
        std::printf("| %d%s | %d | %d | %s | %s | %s | %s | %s | %s |\n", r.count,
                    Attempts(r.attempts).c_str(), r.others, r.programRows, bench::Show(r.raw).c_str(),
                    bench::Show(r.program).c_str(), bench::ShowRatio(r.programRatio).c_str(),
                    bench::Show(r.fill).c_str(), bench::ShowRatio(r.fillRatio).c_str(),
                    bench::Show(r.paint).c_str());
    if (results.size() >= 2 && results.front().raw.median > 0 && results.front().program.median > 0) {
        const Result& a = results.front();
        const Result& b = results.back();
        std::printf(
            "\nGrowth from %d to %d windows: Holtscan.exe %.1fx, hosted view %.1fx, raw walk %.1fx "
            "(linear: %.1fx)\n",
            a.count, b.count, b.program.median / a.program.median, b.fill.median / a.fill.median,
            b.raw.median / a.raw.median, static_cast<double>(b.count) / a.count);
    }
    if (!results.empty() && results.front().unsuspended > 0) {
        const Result& a = results.front();
        std::printf(
            "\nAt %d windows, the same fill with the list drawing as it goes (as before): %.0f ms, "
            "%.1fx the raw walk, %.0fx the fill that holds drawing back.\n",
            a.count, a.unsuspended, a.unsuspended / a.raw.median, a.unsuspended / a.fill.median);
    }
    if (phases)
        MeasurePhases(counts.back());
    return 0;
}
