// Copies the screen with GDI and writes it out as a bottom-up 24-bit BMP.
#include "support/screenshot.h"

#include <fstream>
#include <vector>

#include "support/process.h"

namespace e2e {

namespace {

bool WriteBmp(const std::string& path, HDC screen, const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) {
        return false;
    }
    HDC memoryDc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    const BOOL copied = BitBlt(memoryDc, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memoryDc, old);

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<char> pixels(stride * static_cast<DWORD>(height));
    const int lines = GetDIBits(memoryDc, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    if (!copied || lines != height) {
        return false;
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

std::string SaveScreenshot(const std::string& suffix, HWND window)
{
    RECT area{};
    if (window) {
        GetWindowRect(window, &area);
    } else {
        area.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        area.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    const std::string path =
        ArtifactsDir() + "\\" + CurrentTestName() + (suffix.empty() ? "" : "-" + suffix) + ".bmp";
    HDC screen = GetDC(nullptr);
    const bool saved = WriteBmp(path, screen, area);
    ReleaseDC(nullptr, screen);
    return saved ? path : std::string();
}

}  // namespace e2e
