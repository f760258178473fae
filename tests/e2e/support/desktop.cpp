// Our own Z-order walk with the same trimming rule as the window list.
#include "support/desktop.h"

namespace e2e {

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string TrimTitle(const std::string& title)
{
    size_t first = 0;
    while (first < title.size() && IsBlankChar(title[first])) {
        ++first;
    }
    size_t end = title.size();
    while (end > first && IsBlankChar(title[end - 1])) {
        --end;
    }
    return title.substr(first, end - first);
}

std::string WindowTitle(HWND hwnd)
{
    const int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int n = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::string ClassName(HWND hwnd)
{
    char name[256] = {};
    const int n = GetClassNameA(hwnd, name, sizeof name);
    return std::string(name, n > 0 ? n : 0);
}

std::vector<ListedWindow> WalkTitledWindows()
{
    std::vector<ListedWindow> rows;
    for (HWND hwnd = FindWindowA(nullptr, nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        std::string title = TrimTitle(WindowTitle(hwnd));
        if (title.empty()) {
            continue;
        }
        rows.push_back({hwnd, std::move(title), GetForegroundWindow() == hwnd, IsIconic(hwnd) != 0,
                        IsZoomed(hwnd) != 0});
    }
    return rows;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId)
{
    std::vector<HWND> windows;
    for (HWND hwnd = FindWindowA(nullptr, nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == processId) {
            windows.push_back(hwnd);
        }
    }
    return windows;
}

HWND WaitForTopLevel(DWORD processId, const std::string& className, Duration timeout)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND hwnd : TopLevelWindowsOf(processId)) {
                if (ClassName(hwnd) == className) {
                    found = hwnd;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

HWND FindVisibleOwnedBy(HWND owner, const std::string& className)
{
    const DWORD thread = GetWindowThreadProcessId(owner, nullptr);
    for (HWND hwnd = FindWindowA(nullptr, nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        if (IsWindowVisible(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == thread &&
            ClassName(hwnd) == className) {
            return hwnd;
        }
    }
    return nullptr;
}

}  // namespace e2e
