// What the program runs on, and every place where it goes another way under
// Wine than on Windows, with why. Windows takes the documented way; Wine's
// is taken only where it was measured (bench/README.md keeps the figures).
#pragma once

#include <cstddef>

// True under Wine: its ntdll exports its version, Windows' does not. Asked
// once; this is the one place that tells Wine from Windows.
bool RunningOnWine() noexcept;

// The way taken by code tuned against Wine's controls and window manager:
// Wine's only where it was measured, the documented one everywhere else.
enum class PlatformPath { Windows, Wine };

// RunningOnWine()'s answer. The checked build takes HOLTSCAN_PLATFORM_PATH
// ("windows" or "wine") first, so that the tests under Wine run the Windows
// way too; the program that ships always asks the platform.
PlatformPath CurrentPlatformPath() noexcept;

// The forks. Code that goes two ways asks one of these, never the two
// functions above.
namespace forks {

// Giving the list its drawing back after a fill (winlist/redraw_hold.cpp).
// Wine's list, given it back with WM_SETREDRAW, draws its scroll bars at
// once, twice over; told while the window's own redraw flag is still off,
// it only brings them up to date, and the rows are repainted alone unless
// a scroll bar changed. Windows: WM_SETREDRAW, then one full repaint.
inline bool ResumeDrawingTuned() noexcept
{
    return CurrentPlatformPath() == PlatformPath::Wine;
}

// Measuring cell texts (listext/list_view_ext.cpp). Wine's
// LVM_GETSTRINGWIDTHA takes a window DC for every text, four a row of the
// fill; they are measured as Wine's list measures them, on a memory DC
// holding the list's font, and the widths of the first kKnownWidths texts
// of at most kShortText bytes (the state cells' among them) are kept while
// the font stays. Windows: the list measures them itself.
inline bool MeasureTextsOnOwnDc() noexcept
{
    return CurrentPlatformPath() == PlatformPath::Wine;
}
inline constexpr std::size_t kShortText = 24;
inline constexpr std::size_t kKnownWidths = 64;

// Opening a link's target with the shell (about/link_opener.cpp). Wine's
// shell overruns a buffer of its own on a target of about a thousand
// characters and ends the process, so there a target longer than
// kLongestWineShellTarget is refused as not found and goes to the ".htm"
// command. The fault is Wine's own: this asks the platform itself,
// whichever path the list and the view take. Windows' shell is asked
// whatever the length.
inline bool ShellFailsOnLongTargets() noexcept
{
    return RunningOnWine();
}
inline constexpr std::size_t kLongestWineShellTarget = 900;

}  // namespace forks
