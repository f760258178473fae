// The table of this process's threads, kept by a TLS callback of the
// executable: the loader calls it on each thread as the thread starts and
// as it ends, before and after the thread's own code, the main thread too.
#include "winlist/own_threads.h"

#include <atomic>

namespace holtscan {
namespace {

constexpr int kSlots = 512;
std::atomic<DWORD> g_threads[kSlots];
std::atomic<bool> g_overflowed{false};

void Note(DWORD thread) noexcept
{
    for (auto& slot : g_threads) {
        DWORD empty = 0;
        if (slot.compare_exchange_strong(empty, thread))
            return;
    }
    g_overflowed = true;
}

void Forget(DWORD thread) noexcept
{
    for (auto& slot : g_threads) {
        DWORD same = thread;
        if (slot.compare_exchange_strong(same, 0))
            return;
    }
}

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) noexcept
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
    case DLL_THREAD_ATTACH: Note(::GetCurrentThreadId()); break;
    case DLL_THREAD_DETACH: Forget(::GetCurrentThreadId()); break;
    default: break;
    }
}

}  // namespace

// The C runtime's TLS directory runs every callback of these sections.
extern "C" __attribute__((section(".CRT$XLF"), used))
const PIMAGE_TLS_CALLBACK holtscan_own_threads_callback = OnThreadEvent;

std::optional<std::vector<DWORD>> OurOtherThreads()
{
    if (g_overflowed)
        return std::nullopt;
    std::vector<DWORD> threads;
    const DWORD self = ::GetCurrentThreadId();
    for (const auto& slot : g_threads)
        if (const DWORD thread = slot.load(); thread != 0 && thread != self)
            threads.push_back(thread);
    return threads;
}

}  // namespace holtscan
