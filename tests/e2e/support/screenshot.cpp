// Copies the screen with GDI into a top-down 32-bit section; screenshots are
// written from the same copy as bottom-up 24-bit BMPs.
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/process.h"
#include "support/wait.h"

namespace e2e {

namespace {

// A window that has just been shown may not have painted yet.
constexpr Duration kPaintGrace{3000};

// Gives an empty Capture for an area without width or height and when the section or the blit
// fails, so callers need only test Empty(). An area from (10,20) to (110,70) gives 100 by 50
// pixels.
Capture CopyScreen(const RECT& area)
{
    Capture capture;
    capture.area = area;
    capture.width = area.right - area.left;
    capture.height = area.bottom - area.top;
    if (capture.width <= 0 || capture.height <= 0) {
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = capture.width;
    info.bmiHeader.biHeight = -capture.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Points into the section's own memory, which goes with DeleteObject; the pixels are therefore
    // copied out before that.
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (section && bits) {
        HGDIOBJ old = SelectObject(memory, section);
        copied =
            BitBlt(memory, 0, 0, capture.width, capture.height, screen, area.left, area.top, SRCCOPY) != 0;
        // GDI may hold drawing calls back in a batch; without the flush the bits could be read
        // before the blit has reached them.
        GdiFlush();
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back first.
        SelectObject(memory, old);
    }
    if (copied) {
        const auto* raw = static_cast<const DWORD*>(bits);
        // Rows of 32-bit pixels need no padding, so the section is one run of width times height
        // values and a single index walks it.
        capture.pixels.resize(static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height));
        for (size_t i = 0; i < capture.pixels.size(); ++i) {
            const DWORD p = raw[i];  // 0x00RRGGBB in memory order B, G, R
            // A COLORREF keeps red in the lowest byte, the other way round: 0x00112233 in the
            // section becomes 0x00332211.
            capture.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    if (section) {
        DeleteObject(section);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied ? capture : Capture{};
}

// An empty capture counts as uniform too, since the loop never runs; CaptureScreen tests Empty()
// beside it for that reason.
bool Uniform(const Capture& capture)
{
    for (COLORREF c : capture.pixels) {
        if (c != capture.pixels.front()) {
            return false;
        }
    }
    return true;
}

// The shown top-level windows that reach into the area: any of them should
// leave more than one colour there.
int ShownWindowsIn(const RECT& area)
{
    int shown = 0;
    // Without a class or title the search gives the topmost top-level window, and the loop goes
    // down the Z order from there.
    for (HWND hwnd = FindWindowA(nullptr, nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        RECT r{};
        RECT common{};
        // A minimized window still counts as visible to Windows, so it is ruled out separately.
        // Rectangles that only touch at an edge do not intersect.
        if (IsWindowVisible(hwnd) && !IsIconic(hwnd) && GetWindowRect(hwnd, &r) &&
            IntersectRect(&common, &r, &area)) {
            ++shown;
        }
    }
    return shown;
}

std::string Describe(const RECT& r)
{
    char text[64];
    // Four numbers of at most 11 characters, 7 signs and the NUL make 52, so the text fits.
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// Once a test: a harness that cannot see the screen would say so at every poll.
void ReportUniform(const Capture& capture, int shown)
{
    // Only the latest test's name is kept, which is enough because tests run one after another.
    static std::string reportedIn;
    if (reportedIn == CurrentTestName()) {
        return;
    }
    reportedIn = CurrentTestName();
    char colour[16];
    // Reads the first pixel, so the capture must not be empty.
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", GetRValue(capture.pixels.front()),
                  GetGValue(capture.pixels.front()), GetBValue(capture.pixels.front()));
    ADD_FAILURE() << "HARNESS FAULT, not a fault of the program: the screen capture of "
                  << Describe(capture.area) << " came back all one colour (" << colour << ") while " << shown
                  << " shown window(s) lie there. The display this test reads is not showing what Wine "
                     "draws (a dead or foreign X server, a desktop not up); nothing read from it can be "
                     "trusted.";
}

bool WriteBmp(const std::string& path, const Capture& capture)
{
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = capture.width;
    info.biHeight = capture.height;  // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Each BMP row is filled up to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3)
    // with the low two bits cleared gives 16.
    const size_t stride = (static_cast<size_t>(capture.width) * 3 + 3) & ~static_cast<size_t>(3);
    std::vector<char> pixels(stride * static_cast<size_t>(capture.height));
    for (int y = 0; y < capture.height; ++y) {
        // The file starts with the bottom row: of 10 rows, y = 0 goes to row 9 of the buffer.
        char* line = pixels.data() + stride * static_cast<size_t>(capture.height - 1 - y);
        for (int x = 0; x < capture.width; ++x) {
            const COLORREF c = capture.At(x, y);
            line[x * 3] = static_cast<char>(GetBValue(c));
            line[x * 3 + 1] = static_cast<char>(GetGValue(c));
            line[x * 3 + 2] = static_cast<char>(GetRValue(c));
        }
    }

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(out);
}

}  // namespace

std::vector<COLORREF> Capture::Part(const RECT& screen) const
{
    std::vector<COLORREF> part;
    RECT inside{};
    // The intersection equals the part only if nothing was cut off: with an area of
    // (0,0)-(100,100), a part (90,0)-(110,10) shrinks to (90,0)-(100,10) and is refused.
    if (Empty() || !IntersectRect(&inside, &screen, &area) || !EqualRect(&inside, &screen)) {
        return part;
    }
    for (LONG y = screen.top; y < screen.bottom; ++y) {
        for (LONG x = screen.left; x < screen.right; ++x) {
            part.push_back(AtScreen({x, y}));
        }
    }
    return part;
}

Capture CaptureScreen(const RECT& area)
{
    Capture capture = CopyScreen(area);
    // A failed copy goes back at once and without a test failure; only a uniform one is looked
    // into.
    if (capture.Empty() || !Uniform(capture)) {
        return capture;
    }
    if (ShownWindowsIn(area) == 0) {
        return capture;  // an empty desktop is one colour
    }
    // Every poll puts a fresh copy into the capture, so the last one is judged below whatever
    // ended the wait. A copy that fails ends it early.
    WaitUntil([&] { return !Uniform(capture = CopyScreen(area)) || capture.Empty(); }, kPaintGrace);
    if (!capture.Empty() && Uniform(capture)) {
        ReportUniform(capture, ShownWindowsIn(area));
        return {};
    }
    return capture;
}

Capture CaptureWindow(HWND window)
{
    RECT area{};
    if (!GetWindowRect(window, &area)) {
        return {};
    }
    return CaptureScreen(area);
}

std::string SaveScreenshot(const std::string& suffix, HWND window)
{
    RECT area{};
    if (window) {
        // If this fails the area stays all zero, the capture comes back empty and so does the
        // path.
        GetWindowRect(window, &area);
    } else {
        // The virtual screen spans all monitors and may start below zero: a left of -1920 and a
        // width of 3840 give a right of 1920.
        area.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        area.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    const Capture capture = CaptureScreen(area);
    if (capture.Empty()) {
        return {};
    }
    // A second screenshot with the same suffix in the same test overwrites the first.
    const std::string path =
        ArtifactsDir() + "\\" + CurrentTestName() + (suffix.empty() ? "" : "-" + suffix) + ".bmp";
    return WriteBmp(path, capture) ? path : std::string();
}

}  // namespace e2e
