// The one way the tests look at the screen: pixels copied for reading, and
// screenshots kept as test artifacts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// What the screen showed in a rectangle, row by row from the top.
struct Capture {
    RECT area{};  // screen coordinates
    int width{0};
    int height{0};
    std::vector<COLORREF> pixels;

    bool Empty() const { return pixels.empty(); }
    // By position inside the capture.
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // By screen position, which must lie inside the area.
    COLORREF AtScreen(POINT p) const { return At(p.x - area.left, p.y - area.top); }
    // The pixels of a part of the area (screen coordinates), row by row; none
    // if the part does not lie wholly inside it.
    std::vector<COLORREF> Part(const RECT& screen) const;
};

// Copies the area of the screen. A copy all of one colour while a window is
// shown there is no picture of anything (a display Wine does not draw on, a
// desktop that is not up): it is waited out for a moment, then reported as a
// harness fault and an empty capture comes back.
Capture CaptureScreen(const RECT& area);
// The window's rectangle of the screen.
Capture CaptureWindow(HWND window);

// Saves the desktop, or only the window's rectangle of it, as a 24-bit BMP in the
// artifacts folder, named after the running test plus the suffix. The file's path,
// or an empty string if nothing could be saved.
std::string SaveScreenshot(const std::string& suffix = "", HWND window = nullptr);

}  // namespace e2e
