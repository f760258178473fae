// Soak: a thousand refreshes, two hundred About boxes, a hundred File > New
// and a hundred context menus in one run of Holtscan, watching from outside
// that its private memory, kernel handles and windows stay flat and that it
// always answers. It runs the release build, whose freed memory is used
// again, so that only a leak makes the memory grow.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/resource.h"
#include "dialog_helpers.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/listview.h"
#include "support/menus.h"
#include "support/registry.h"
#include "support/wait.h"
#include "support/winfixture.h"

namespace e2e {
namespace {

// What can be read of another process under Wine. GetGuiResources and
// GetProcessHandleCount answer 0 there and PrivateUsage stays 0, so: private
// memory is PagefileUsage (the same figure on Windows); kernel handles are
// counted in the system's handle list; GDI objects by GetGuiResources where
// it answers, else in the process's own GDI handle table, which Wine
// publishes in its PEB as Windows does; USER objects only as windows, since
// menus cannot be seen from outside.
struct Counters {
    SIZE_T privateBytes{0};
    int handles{-1};
    int gdiObjects{-1};
    int windows{0};
};

BOOL CALLBACK CountChild(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int CountWindowsOf(DWORD pid)
{
    int count = 0;
    for (HWND top : TopLevelWindowsOf(pid)) {
        ++count;
        EnumChildWindows(top, CountChild, reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

template <typename F>
F NtdllEntry(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

// Entries of SystemHandleInformation (16) owned by the process.
int CountKernelHandles(DWORD pid)
{
    struct Entry {
        ULONG ownerPid;
        UCHAR objectType;
        UCHAR flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    static const auto query = NtdllEntry<Query>("NtQuerySystemInformation");
    if (!query) {
        return -1;
    }
    std::vector<char> buffer(1 << 20);
    ULONG needed = 0;
    LONG status;
    while ((status = query(16, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
               static_cast<LONG>(0xC0000004) &&
           buffer.size() < (64u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (status != 0) {
        return -1;
    }
    const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
    const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
    int owned = 0;
    for (ULONG i = 0; i < count; ++i) {
        owned += entries[i].ownerPid == pid ? 1 : 0;
    }
    return owned;
}

// A value of another process's memory; false if it cannot be read.
template <typename T>
bool ReadRemote(HANDLE process, ULONG_PTR address, T& value)
{
    SIZE_T got = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof value, &got) &&
           got == sizeof value;
}

// Where the process's PEB says its GDI handle table is; 0 if nowhere. A
// 32-bit process has it in its PEB. Under Wine's WOW64 only the process's
// 64-bit PEB has it; that PEB is found through a thread's 64-bit TEB, which
// the 32-bit TEB names by its distance (WowTebOffset) from itself.
ULONG_PTR GdiHandleTable(HANDLE process, DWORD thread)
{
    struct ProcessBasicInformation {
        LONG exitStatus;
        PVOID peb;
        ULONG_PTR affinity;
        LONG priority;
        ULONG_PTR pid;
        ULONG_PTR parentPid;
    };
    struct ThreadBasicInformation {
        LONG exitStatus;
        PVOID teb;
        ULONG_PTR pid;
        ULONG_PTR tid;
        ULONG_PTR affinity;
        LONG priority;
        LONG basePriority;
    };
    constexpr ULONG_PTR kGdiSharedHandleTable32 = 0x94;           // in a 32-bit PEB
    constexpr ULONG_PTR kWowTebOffset = 0xFDC;                    // in a 32-bit TEB
    constexpr unsigned long long kPeb64 = 0x60;                   // in a 64-bit TEB
    constexpr unsigned long long kGdiSharedHandleTable64 = 0xF8;  // in a 64-bit PEB
    using Query = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    static const auto queryProcess = NtdllEntry<Query>("NtQueryInformationProcess");
    static const auto queryThread = NtdllEntry<Query>("NtQueryInformationThread");
    ProcessBasicInformation basic{};
    if (!queryProcess || queryProcess(process, 0, &basic, sizeof basic, nullptr) != 0) {
        return 0;
    }
    ULONG table32 = 0;
    if (ReadRemote(process, reinterpret_cast<ULONG_PTR>(basic.peb) + kGdiSharedHandleTable32, table32) &&
        table32) {
        return table32;
    }
    BOOL wow64 = FALSE;
    if (!IsWow64Process(process, &wow64) || !wow64 || !queryThread) {
        return 0;
    }
    const HANDLE threadHandle = OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread);
    if (!threadHandle) {
        return 0;
    }
    ThreadBasicInformation threadBasic{};
    const LONG status = queryThread(threadHandle, 0, &threadBasic, sizeof threadBasic, nullptr);
    CloseHandle(threadHandle);
    const auto teb32 = reinterpret_cast<ULONG_PTR>(threadBasic.teb);
    LONG offset = 0;
    if (status != 0 || !ReadRemote(process, teb32 + kWowTebOffset, offset) || !offset) {
        return 0;
    }
    // Both are read by a 32-bit process, so both must lie below 4 GB.
    const unsigned long long teb64 = static_cast<unsigned long long>(teb32) + offset;
    unsigned long long peb64 = 0;
    unsigned long long table64 = 0;
    if (!ReadRemote(process, static_cast<ULONG_PTR>(teb64 + kPeb64), peb64) || !peb64 ||
        peb64 > 0xFFFFFFFFull ||
        !ReadRemote(process, static_cast<ULONG_PTR>(peb64 + kGdiSharedHandleTable64), table64) ||
        table64 > 0xFFFFFFFFull) {
        return 0;
    }
    return static_cast<ULONG_PTR>(table64);
}

// GDI objects of the process, counted by GetGuiResources where the system
// answers it (Windows). Wine does not (ERROR_CALL_NOT_IMPLEMENTED): there
// the live entries of the GDI handle table its PEB points at are counted.
// Wine's entries are 24 bytes with the object type in byte 14 (0 when the
// slot is free), in a 32-bit prefix and under WOW64 alike; found by
// creating and deleting brushes and watching.
int CountGdiObjects(HANDLE process, DWORD thread)
{
    SetLastError(ERROR_SUCCESS);
    const DWORD counted = GetGuiResources(process, GR_GDIOBJECTS);
    if (counted != 0) {
        return static_cast<int>(counted);
    }
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) {
        return -1;
    }
    struct Entry {
        unsigned long long object;
        ULONG owner;
        USHORT unique;
        UCHAR type;
        UCHAR flags;
        unsigned long long user;
    };
    static_assert(sizeof(Entry) == 24);
    const ULONG_PTR table = GdiHandleTable(process, thread);
    if (!table) {
        return -1;
    }
    int live = 0;
    SIZE_T got = 0;
    std::vector<Entry> chunk(512);
    for (size_t first = 0; first < 0x10000; first += chunk.size()) {
        const auto address = reinterpret_cast<const BYTE*>(table) + first * sizeof(Entry);
        if (!ReadProcessMemory(process, address, chunk.data(), chunk.size() * sizeof(Entry), &got)) {
            break;  // the rest of the table is not committed: no handle lives there
        }
        for (const Entry& e : chunk) {
            live += e.type != 0 ? 1 : 0;
        }
    }
    return live;
}

Counters ReadOnce(HANDLE process, DWORD pid, DWORD thread)
{
    Counters c;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
        c.privateBytes = memory.PagefileUsage;
    }
    c.handles = CountKernelHandles(pid);
    c.gdiObjects = CountGdiObjects(process, thread);
    c.windows = CountWindowsOf(pid);
    return c;
}

bool operator==(const Counters& a, const Counters& b)
{
    return a.privateBytes == b.privateBytes && a.handles == b.handles && a.gdiObjects == b.gdiObjects &&
           a.windows == b.windows;
}

// Read once the program is idle, and again until two readings agree: a
// paint still under way holds a device context, which the GDI table shows.
Counters Read(HANDLE process, DWORD pid, DWORD thread)
{
    WaitForInputIdle(process, 5000);
    Counters last = ReadOnce(process, pid, thread);
    for (int i = 0; i < 20; ++i) {
        Pause(Duration(50));
        const Counters now = ReadOnce(process, pid, thread);
        if (now == last) {
            break;
        }
        last = now;
    }
    return last;
}

bool Answers(HWND window)
{
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored) != 0;
}

// A command sent as the menu would, waiting for it to finish; false if the
// program did not answer within the bound.
bool RunCommand(HWND frame, UINT id)
{
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(frame, WM_COMMAND, id, 0, SMTO_NORMAL, 10000, &ignored) != 0;
}

class Soak : public testing::Test {
protected:
    void SetUp() override
    {
        // Some rows beyond the desktop's own, so every refresh does real work.
        ASSERT_TRUE(m_fixture.Start({"bulk=40"}));
        ASSERT_TRUE(m_app.Launch());
        m_pid = m_app.process().Id();
    }

    bool AboutOnce()
    {
        PostMessageA(m_app.Frame(), WM_COMMAND, ID_APP_ABOUT, 0);
        HWND about = WaitForDialog(m_pid, "About Holtscan");
        if (!about) {
            return false;
        }
        PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(about, IDOK)));
        return WaitUntil([&] { return !IsWindow(about); });
    }

    bool ContextMenuOnce()
    {
        // As from the keyboard (Shift+F10), which needs no mouse position.
        PostMessageA(m_app.List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_app.List()),
                     MAKELPARAM(-1, -1));
        if (!WaitForPopupMenu(m_app.Frame())) {
            return false;
        }
        // The frame's default handling of WM_CANCELMODE ends menu tracking.
        PostMessageA(m_app.Frame(), WM_CANCELMODE, 0, 0);
        return WaitForNoPopupMenu(m_app.Frame());
    }

    // Runs the action count times; the counters afterwards, or a failure.
    bool Repeat(const char* what, int count, const std::function<bool()>& action)
    {
        for (int i = 0; i < count; ++i) {
            if (!action()) {
                ADD_FAILURE() << what << " number " << i + 1 << " did not complete (error " << GetLastError()
                              << (m_app.process().IsRunning() ? "" : ", the program has ended") << ")";
                return false;
            }
        }
        if (!Answers(m_app.Frame())) {
            ADD_FAILURE() << "no answer after " << count << " x " << what;
            return false;
        }
        return true;
    }

    reg::CleanProfile m_profile;
    WinFixture m_fixture;
    Holtscan m_app;
    DWORD m_pid{0};
};

TEST_F(Soak, MemoryHandlesAndWindowsStayFlat)
{
    const HWND frame = m_app.Frame();
    const HANDLE process = m_app.process().Handle();
    const DWORD thread = GetWindowThreadProcessId(frame, nullptr);
    struct Batch {
        const char* what;
        int count;
        std::function<bool()> action;
    };
    const std::vector<Batch> batches{
        {"refresh", 1000, [&] { return RunCommand(frame, ID_LIST_REFRESH); }},
        {"About box", 200, [&] { return AboutOnce(); }},
        {"File New", 100, [&] { return RunCommand(frame, ID_FILE_NEW); }},
        {"context menu", 100, [&] { return ContextMenuOnce(); }},
    };

    // Each kind a few times first: heaps, font and dialog caches and the
    // list's storage reach their working size before anything is counted.
    for (const Batch& b : batches) {
        ASSERT_TRUE(Repeat(b.what, 10, b.action));
    }
    const Counters start = Read(process, m_pid, thread);
    ASSERT_GT(start.privateBytes, 0u) << "GetProcessMemoryInfo gave nothing";
    ASSERT_GT(start.handles, 0) << "the system's handle list is not readable";
    ASSERT_GT(start.gdiObjects, 0) << "the GDI handle table is not readable";
    std::printf("%-14s %6s %12s %8s %8s %8s %8s\n", "after", "rows", "private KB", "handles", "GDI",
                "windows", "seconds");
    auto report = [&](const char* what, const Counters& c, double seconds) {
        std::printf("%-14s %6d %12.0f %8d %8d %8d %8.1f\n", what, lv::RowCount(m_app.List()),
                    c.privateBytes / 1024.0, c.handles, c.gdiObjects, c.windows, seconds);
    };
    report("warm-up", start, 0.0);

    Counters previous = start;
    for (const Batch& b : batches) {
        const DWORD began = GetTickCount();
        ASSERT_TRUE(Repeat(b.what, b.count, b.action));
        const double seconds = (GetTickCount() - began) / 1000.0;
        const Counters now = Read(process, m_pid, thread);
        report(b.what, now, seconds);
        SCOPED_TRACE(b.what);
        // Wine commits private memory in steps of 64 KB and more; a batch may
        // take one or two. A leak of even 256 bytes an operation would be
        // 256 KB over a thousand refreshes and 50 KB over two hundred About
        // boxes, so a batch gets 256 KB and the whole run 512 KB.
        EXPECT_LE(now.privateBytes, previous.privateBytes + 256 * 1024);
        // Handles, GDI objects and windows come back to exactly where they
        // were: every dialog, font, menu and tooltip made is gone again.
        EXPECT_EQ(now.handles, start.handles);
        EXPECT_EQ(now.gdiObjects, start.gdiObjects);
        EXPECT_EQ(now.windows, start.windows);
        previous = now;
    }
    EXPECT_LE(previous.privateBytes, start.privateBytes + 512 * 1024);
    EXPECT_EQ(m_app.Close(), 0u);
}

}  // namespace
}  // namespace e2e
