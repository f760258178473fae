// What the program runs on, where a path was measured on one system alone.
#pragma once

// True under Wine: its ntdll exports its version, Windows' does not. Code
// tuned against Wine's controls and window manager takes its own path only
// where it was measured; Windows takes the documented one.
bool RunningOnWine() noexcept;
