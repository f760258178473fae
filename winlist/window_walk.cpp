// Reading the titles of the walk over the top-level windows.
#include "winlist/window_walk.h"

#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "framework/handles.h"
#include "framework/whole_text.h"
#include "winlist/own_threads.h"

namespace holtscan {
namespace {

// Reads window titles so that a busy thread of this process can hold the walk up only for a
// bounded time. A TitleReader first gathers the windows of the process's other threads, and each
// title read then looks its window up there. Those windows are asked by timed messages that draw
// on one wait shared by the whole reader, with the system's stored text as the fallback. Other
// windows are read by the plain calls.
BOOL CALLBACK AddWindow(HWND hwnd, LPARAM windows)
{
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
    return TRUE;
}

// The result is sorted on both full paths because OfOurOtherThreads searches it by halves. The
// thread table is tried first; the system-wide snapshot is taken only when the table has no
// answer.
std::vector<HWND> WindowsOfOurOtherThreads()
{
    std::vector<HWND> windows;
    const DWORD process = ::GetCurrentProcessId();
    if (const std::optional<std::vector<DWORD>> threads = OurOtherThreads()) {
        for (const DWORD thread : *threads)
            ::EnumThreadWindows(thread, AddWindow, reinterpret_cast<LPARAM>(&windows));
        // A thread that ended without a word may have had its id given to
        // another process's thread since.
        std::erase_if(windows, [process](HWND hwnd) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            return owner != process;
        });
        std::sort(windows.begin(), windows.end());
        return windows;
    }
    const DWORD thread = ::GetCurrentThreadId();
    // Like CreateFile, the snapshot reports failure as INVALID_HANDLE_VALUE.
    const handles::UniqueFile threads(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    // Without a snapshot the list stays empty, and Read then takes the plain calls for every
    // window.
    if (!threads)
        return windows;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(threads.get(), &entry); more;
         more = ::Thread32Next(threads.get(), &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != thread)
            ::EnumThreadWindows(entry.th32ThreadID, AddWindow, reinterpret_cast<LPARAM>(&windows));
        // Thread32Next may write back the size it filled in, so the full size is set again before
        // each call.
        entry.dwSize = sizeof entry;
    }
    std::sort(windows.begin(), windows.end());
    return windows;
}

// The text the system holds for the window, which it reads without asking
// the window.
std::string SystemText(HWND hwnd)
{
    std::wstring wide(256, L'\0');
    for (;;) {
        const int got = ::InternalGetWindowText(hwnd, wide.data(), static_cast<int>(wide.size()));
        // A count one short of the room may mean a cut text: 255 characters in a room of 256 leads
        // to another try with 512. The loop ends when the text fits with room to spare or the room
        // reaches its limit.
        if (got < static_cast<int>(wide.size()) - 1 || wide.size() >= kMaxTextRoom) {
            wide.resize(static_cast<size_t>(got > 0 ? got : 0));
            break;
        }
        wide.assign(wide.size() * 2, L'\0');
    }
    const int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr,
                          nullptr);
    return text;
}

}  // namespace

TitleReader::TitleReader() : m_otherThreadsWindows(WindowsOfOurOtherThreads()) {}

bool TitleReader::OfOurOtherThreads(HWND hwnd) const
{
    return std::binary_search(m_otherThreadsWindows.begin(), m_otherThreadsWindows.end(), hwnd);
}

// The wait left for the whole reader, not for one window. Fractions are dropped, so 0.4 ms left
// counts as none, and an overspent wait gives 0 rather than a huge unsigned number.
UINT TitleReader::WaitLeft() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kOwnThreadsWait - m_waited);
    return left.count() > 0 ? static_cast<UINT>(left.count()) : 0;
}

std::string TitleReader::Read(HWND hwnd)
{
    // GetWindowTextA sends a message to a window of our own process and waits for its thread
    // without limit, but takes another process's title from the system. Only the former need the
    // timed way.
    if (!m_otherThreadsWindows.empty() && OfOurOtherThreads(hwnd))
        return AskOtherThread(hwnd);
    const int estimate = ::GetWindowTextLengthA(hwnd);
    return *ReadWholeText(static_cast<size_t>(estimate > 0 ? estimate : 0),
                          [hwnd](char* buffer, size_t size) -> std::optional<size_t> {
                              const int got = ::GetWindowTextA(hwnd, buffer, static_cast<int>(size));
                              return static_cast<size_t>(got > 0 ? got : 0);
                          });
}

std::string TitleReader::AskOtherThread(HWND hwnd)
{
    // SMTO_BLOCK: while we wait, nothing sent to our thread is taken.
    constexpr UINT kFlags = SMTO_BLOCK | SMTO_ABORTIFHUNG;
    const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<size_t> {
        const UINT wait = WaitLeft();
        const auto start = std::chrono::steady_clock::now();
        DWORD_PTR result = 0;
        const LRESULT sent = ::SendMessageTimeoutA(hwnd, message, wParam, lParam, kFlags, wait, &result);
        // Time is charged whether or not the send succeeded, so slow windows shorten the wait for
        // those read after them.
        m_waited += std::chrono::steady_clock::now() - start;
        if (!sent)
            return std::nullopt;
        return static_cast<size_t>(static_cast<LONG_PTR>(result) > 0 ? result : 0);
    };
    // Once the wait is used up, no message is sent at all and the system's text serves.
    const std::optional<size_t> estimate = WaitLeft() > 0 ? send(WM_GETTEXTLENGTH, 0, 0) : std::nullopt;
    if (!estimate)
        return SystemText(hwnd);
    const auto read = [&](char* buffer, size_t size) -> std::optional<size_t> {
        // A send that timed out is still delivered, and its answer written
        // where it points: into memory that is never freed.
        if (WaitLeft() == 0)
            return std::nullopt;
        auto late = std::make_unique<char[]>(size);
        const std::optional<size_t> got = send(WM_GETTEXT, size, reinterpret_cast<LPARAM>(late.get()));
        if (!got) {
            (void)late.release();
            return std::nullopt;
        }
        // The count leaves out the terminator, so one more is copied, but never past the buffer: a
        // count of 5 in a room of 64 copies 6 characters.
        std::copy_n(late.get(), std::min(*got + 1, size), buffer);
        return got;
    };
    if (std::optional<std::string> text = ReadWholeText(*estimate, read))
        return *std::move(text);
    return SystemText(hwnd);
}

std::vector<TitledWindow> WalkTitledWindows()
{
    std::vector<TitledWindow> windows;
    VisitTitledWindows([&windows](TitledWindow&& window) { windows.push_back(std::move(window)); });
    return windows;
}

}  // namespace holtscan
