// The checked build's keeping of deleted objects: poisoned, never reused.
#include "framework/object.h"

#ifdef HOLTSCAN_CHECK_WINDOWS

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

void ReportDeadObject(const char* what, const void* object) noexcept
{
    char text[160];
    std::snprintf(text, sizeof text, "object %p: %s\n", object, what);
    ::OutputDebugStringA(text);
    std::fputs(text, stderr);
    std::fflush(stderr);
    // Not abort(): in a program with windows it may ask with a message box
    // first, and a test would wait for it.
    ::TerminateProcess(::GetCurrentProcess(), 3);
    for (;;) {
    }
}

namespace {

// More entries than the largest vtable of the program has.
constexpr std::size_t kTrapSlots = 256;

// A virtual call lands here with the object as its `this`, so the trap can
// name it as well as the slot.
template <std::size_t N>
void __attribute__((thiscall)) TrapSlot(const void* self)
{
    char what[64];
    std::snprintf(what, sizeof what, "virtual call (slot %u) after it was deleted", static_cast<unsigned>(N));
    ReportDeadObject(what, self);
}

using Slot = void (*)();

// Laid out as a vtable is: offset to the top and type information just
// before the entries the vtable pointer points at.
struct TrapTable {
    std::ptrdiff_t offsetToTop;
    const void* typeInfo;
    Slot slots[kTrapSlots];
};

template <std::size_t... I>
TrapTable MakeTrapTable(std::index_sequence<I...>)
{
    return TrapTable{0, nullptr, {reinterpret_cast<Slot>(&TrapSlot<I>)...}};
}

const TrapTable& Traps()
{
    static const TrapTable table = MakeTrapTable(std::make_index_sequence<kTrapSlots>{});
    return table;
}

}  // namespace

void* CObject::operator new(std::size_t size)
{
    return ::operator new(size);
}

void CObject::operator delete(void* p, std::size_t size) noexcept
{
    if (!p)
        return;
    auto* words = static_cast<std::uint32_t*>(p);
    for (std::size_t i = 0; i < size / sizeof *words; ++i)
        words[i] = kDeadObjectFill;
    const Slot* vtable = Traps().slots;
    std::memcpy(p, &vtable, sizeof vtable);
    // The block stays taken, so nothing new can come to live at a dead
    // object's address.
}

#endif
