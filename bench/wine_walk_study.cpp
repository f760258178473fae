// A study of the platform rather than of the program: how the walk's window
// queries behave under Wine for windows of another process. Each query timed
// on its own over the whole desktop, to show which of them grows with the
// number of windows; and the raw walk spaced, right after another walk and
// right after a busy loop that makes no window call at all, to show that a
// thread busy just before a walk slows it whatever kept it busy. Prints
// Markdown tables.
//
//   wine_walk_study.exe [--runs N] [--counts 500,2000,5000] [--busy 200,500]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/raw_walk.h"

namespace {

// Holds milliseconds summed over all the windows of one pass, one total per query kind.
// MeasureWalkParts reuses the type for its medians, and all zeros there means the fixture did not
// come up.
struct WalkParts {
    int windows = 0;
    double next = 0, length = 0, text = 0, foreground = 0, iconic = 0, zoomed = 0;
};

// The handles are collected first and each query then gets its own loop over that same list, so a
// figure holds one kind of call and all of them cover equally many windows. Unlike RawWalk, the
// foreground and state queries run for untitled windows too, so the parts do not add up to a raw
// walk.
WalkParts TimeWalkParts()
{
    WalkParts p;
    std::vector<HWND> windows;
    double t = bench::NowMs();
    for (HWND h = ::FindWindowA(nullptr, nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT))
        windows.push_back(h);
    p.next = bench::NowMs() - t;
    p.windows = static_cast<int>(windows.size());
    std::vector<int> lengths;
    t = bench::NowMs();
    for (HWND h : windows)
        lengths.push_back(::GetWindowTextLengthA(h));
    p.length = bench::NowMs() - t;
    std::string title;
    t = bench::NowMs();
    for (size_t i = 0; i < windows.size(); ++i) {
        // One char more than the length leaves room for the terminating null: a length of 11 gives
        // a 12-char buffer. An untitled window still gets one char, so its text is queried as
        // well.
        title.assign(static_cast<size_t>(lengths[i] > 0 ? lengths[i] : 0) + 1, '\0');
        ::GetWindowTextA(windows[i], title.data(), static_cast<int>(title.size()));
    }
    p.text = bench::NowMs() - t;
    t = bench::NowMs();
    // The call takes no window; it is repeated once per window because that is how often a walk
    // over titled windows would make it.
    for (size_t i = 0; i < windows.size(); ++i) {
        volatile HWND fg = ::GetForegroundWindow();
        (void)fg;
    }
    p.foreground = bench::NowMs() - t;
    t = bench::NowMs();
    for (HWND h : windows) {
        volatile BOOL b = ::IsIconic(h);
        (void)b;
    }
    p.iconic = bench::NowMs() - t;
    t = bench::NowMs();
    for (HWND h : windows) {
        volatile BOOL b = ::IsZoomed(h);
        (void)b;
    }
    p.zoomed = bench::NowMs() - t;
    return p;
}

// Medians of several settled passes, each query kind taken on its own.
WalkParts MeasureWalkParts(int count, int runs)
{
    bench::BulkWindows fixture(count);
    WalkParts median;
    if (!fixture.Ok())
        return median;
    bench::Settle(count);
    std::vector<WalkParts> all;
    // At least one run is needed, because all.front() is read below.
    for (int i = 0; i < runs; ++i)
        all.push_back(TimeWalkParts());
    // Each field's median is taken separately, so the result can mix passes: next at 5, 9, 6 gives
    // 6 from the third pass, while text at 14, 20, 12 gives 14 from the first.
    auto pick = [&all](double WalkParts::*part) {
        std::vector<double> values;
        for (const WalkParts& p : all)
            values.push_back(p.*part);
        return bench::Median(values);
    };
    // This counts the whole desktop, not just the fixture's windows, and comes from the first pass
    // rather than a median.
    median.windows = all.front().windows;
    median.next = pick(&WalkParts::next);
    median.length = pick(&WalkParts::length);
    median.text = pick(&WalkParts::text);
    median.foreground = pick(&WalkParts::foreground);
    median.iconic = pick(&WalkParts::iconic);
    median.zoomed = pick(&WalkParts::zoomed);
    return median;
}

void PrintWalkParts(const std::vector<WalkParts>& parts)
{
    std::printf(
        "The walk's queries, each over every top-level window on its own, medians of settled passes, "
        "ms:\n\n");
    std::printf(
        "| windows | FindWindowA + GetWindow | GetWindowTextLengthA | GetWindowTextA | GetForegroundWindow | "
        "IsIconic | IsZoomed |\n|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const WalkParts& p : parts)
        std::printf("| %d | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", p.windows, p.next, p.length, p.text,
                    p.foreground, p.iconic, p.zoomed);
    // Growth compares the first and last entries, so the order of the counts decides its
    // direction. The first window count is a divisor and must not be zero.
    if (parts.size() >= 2 && parts.front().windows > 0) {
        const WalkParts& a = parts.front();
        const WalkParts& b = parts.back();
        // A part that measured 0 ms gives 0.0x instead of a division by zero. With 500 and 5000
        // windows linear is 10.0x, so a part going from 2 to 40 ms shows 20.0x, faster than
        // linear.
        auto g = [](double x, double y) { return x > 0 ? y / x : 0.0; };
        std::printf(
            "\nGrowth from %d to %d windows (linear: %.1fx): Z-order steps %.1fx, text length %.1fx, "
            "text %.1fx, foreground %.1fx, IsIconic %.1fx, IsZoomed %.1fx\n",
            a.windows, b.windows, static_cast<double>(b.windows) / a.windows, g(a.next, b.next),
            g(a.length, b.length), g(a.text, b.text), g(a.foreground, b.foreground), g(a.iconic, b.iconic),
            g(a.zoomed, b.zoomed));
    }
}

// Keeps this thread busy without a call into the window system.
void BusyFor(double ms)
{
    // Spins on the clock instead of sleeping, since a sleep would leave the thread as idle as it
    // is before the spaced walk.
    const double t0 = bench::NowMs();
    while (bench::NowMs() - t0 < ms) {
    }
}

constexpr DWORD kSpacedMs = 150;
constexpr DWORD kCloseMs = 40;
constexpr double kBusyMs = 50;

// The ratio figures summarize each run's own ratios, not the quotient of two medians, so a machine
// that slows down between runs shifts them less.
struct BusyResult {
    int count = 0;
    bench::Figure spaced, close, backToBack, busy, closeRatio, backToBackRatio, busyRatio;
};

// The raw walk spaced, 40 ms after it, at once after that, and right after
// a busy loop; each run's ratios are to its own spaced walk.
BusyResult MeasureBusy(int count, int runs)
{
    BusyResult r;
    r.count = count;
    bench::BulkWindows fixture(count);
    if (!fixture.Ok())
        return r;
    bench::Settle(count);
    int rows = 0;
    std::vector<double> spaced, close, backToBack, busy, closeRatios, backToBackRatios, busyRatios;
    for (int i = 0; i < runs; ++i) {
        ::Sleep(kSpacedMs);
        const double s = bench::TimeRaw(&rows);
        ::Sleep(kCloseMs);
        const double c = bench::TimeRaw(&rows);
        // Nothing may come between this walk and the one before it; that is what makes it the
        // back-to-back case.
        const double b = bench::TimeRaw(&rows);
        ::Sleep(kSpacedMs);
        // The pause before this is the same as before the spaced walk, which leaves the busy loop
        // as the difference between the two.
        BusyFor(kBusyMs);
        const double y = bench::TimeRaw(&rows);
        spaced.push_back(s);
        close.push_back(c);
        backToBack.push_back(b);
        busy.push_back(y);
        // With s at 10 ms and y at 15 ms the busy ratio is 1.5; a run twice as slow, 20 and 30 ms,
        // gives 1.5 again.
        closeRatios.push_back(c / s);
        backToBackRatios.push_back(b / s);
        busyRatios.push_back(y / s);
    }
    r.spaced = bench::Summarize(spaced);
    r.close = bench::Summarize(close);
    r.backToBack = bench::Summarize(backToBack);
    r.busy = bench::Summarize(busy);
    r.closeRatio = bench::Summarize(closeRatios);
    r.backToBackRatio = bench::Summarize(backToBackRatios);
    r.busyRatio = bench::Summarize(busyRatios);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    // Applies to the busy study alone; the per-query study has a fixed number of passes.
    int runs = 7;
    std::vector<int> counts{500, 2000, 5000};
    std::vector<int> busyCounts{200, 500};
    for (int i = 1; i < argc; ++i) {
        // A flag that comes last without a value matches no branch and is ignored, as is an
        // unknown argument.
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--counts") && i + 1 < argc)
            counts = bench::ParseCounts(argv[++i]);
        else if (!std::strcmp(argv[i], "--busy") && i + 1 < argc)
            busyCounts = bench::ParseCounts(argv[++i]);
    }

    std::vector<WalkParts> parts;
    // All counts are measured before anything is printed, as the growth line needs both the first
    // and the last.
    for (const int count : counts)
        parts.push_back(MeasureWalkParts(count, 3));
    PrintWalkParts(parts);

    std::printf(
        "\nThe raw walk, medians of %d runs with the lowest and highest in brackets, ms: spaced (%lu ms\n"
        "after the last), %lu ms after it, at once after that, and right after a %.0f ms busy loop that\n"
        "makes no window call; each ratio is to the run's own spaced walk:\n\n"
        "| windows | spaced | %lu ms after | ratio | at once | ratio | after busy loop | ratio |\n"
        "|---:|---:|---:|---:|---:|---:|---:|---:|\n",
        runs, static_cast<unsigned long>(kSpacedMs), static_cast<unsigned long>(kCloseMs), kBusyMs,
        static_cast<unsigned long>(kCloseMs));
    for (const int count : busyCounts) {
        const BusyResult r = MeasureBusy(count, runs);
        std::printf("| %d | %s | %s | %s | %s | %s | %s | %s |\n", r.count, bench::Show(r.spaced).c_str(),
                    bench::Show(r.close).c_str(), bench::ShowRatio(r.closeRatio, bench::Floor::None).c_str(),
                    bench::Show(r.backToBack).c_str(),
                    bench::ShowRatio(r.backToBackRatio, bench::Floor::None).c_str(),
                    bench::Show(r.busy).c_str(), bench::ShowRatio(r.busyRatio, bench::Floor::None).c_str());
    }
    return 0;
}
