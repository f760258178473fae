// What the program runs on, where a path was measured on one system alone.
#pragma once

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
