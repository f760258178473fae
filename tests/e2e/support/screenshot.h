// Screenshots kept as test artifacts.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// Saves the desktop, or only the window's rectangle of it, as a 24-bit BMP in the
// artifacts folder, named after the running test plus the suffix. The file's path,
// or an empty string if nothing could be saved.
std::string SaveScreenshot(const std::string& suffix = "", HWND window = nullptr);

}  // namespace e2e
