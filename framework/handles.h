// Owners for the Win32 handles the program creates: each type frees its
// handle once, with the call that matches the one that made it, and
// nothing else frees it.
#pragma once

#include <windows.h>

#include <utility>

namespace handles {

// One owned handle; Traits says what "none" is and how to free one.
template <class Traits>
class Unique {
public:
    using pointer = typename Traits::type;

    Unique() noexcept = default;
    explicit Unique(pointer h) noexcept : m_h(h) {}
    ~Unique() { reset(); }
    Unique(Unique&& other) noexcept : m_h(other.release()) {}
    Unique& operator=(Unique&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    pointer get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != Traits::none(); }
    void reset(pointer h = Traits::none()) noexcept
    {
        const pointer old = std::exchange(m_h, h);
        if (old != Traits::none())
            Traits::close(old);
    }
    // Gives the handle up without freeing it, to a call that takes it over.
    pointer release() noexcept { return std::exchange(m_h, Traits::none()); }
    // For calls that return a handle through a pointer: frees the one held.
    pointer* put() noexcept
    {
        reset();
        return &m_h;
    }

private:
    pointer m_h = Traits::none();
};

template <class H>
struct GdiObjectTraits {
    using type = H;
    static H none() noexcept { return nullptr; }
    static void close(H h) noexcept { ::DeleteObject(h); }
};

struct MemoryDcTraits {
    using type = HDC;
    static HDC none() noexcept { return nullptr; }
    static void close(HDC h) noexcept { ::DeleteDC(h); }
};

struct MenuTraits {
    using type = HMENU;
    static HMENU none() noexcept { return nullptr; }
    static void close(HMENU h) noexcept { ::DestroyMenu(h); }
};

struct AcceleratorTraits {
    using type = HACCEL;
    static HACCEL none() noexcept { return nullptr; }
    static void close(HACCEL h) noexcept { ::DestroyAcceleratorTable(h); }
};

struct GlobalTraits {
    using type = HGLOBAL;
    static HGLOBAL none() noexcept { return nullptr; }
    static void close(HGLOBAL h) noexcept { ::GlobalFree(h); }
};

struct ModuleTraits {
    using type = HMODULE;
    static HMODULE none() noexcept { return nullptr; }
    static void close(HMODULE h) noexcept { ::FreeLibrary(h); }
};

// CreateFile reports failure as INVALID_HANDLE_VALUE, not null.
struct FileTraits {
    using type = HANDLE;
    static HANDLE none() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { ::CloseHandle(h); }
};

struct KeyTraits {
    using type = HKEY;
    static HKEY none() noexcept { return nullptr; }
    static void close(HKEY h) noexcept { ::RegCloseKey(h); }
};

using UniqueFont = Unique<GdiObjectTraits<HFONT>>;
using UniqueBitmap = Unique<GdiObjectTraits<HBITMAP>>;
using UniqueBrush = Unique<GdiObjectTraits<HBRUSH>>;
using UniqueMemoryDc = Unique<MemoryDcTraits>;  // CreateCompatibleDC, CreateDC (printers too)
using UniqueMenu = Unique<MenuTraits>;
using UniqueAccelerator = Unique<AcceleratorTraits>;
using UniqueGlobal = Unique<GlobalTraits>;
using UniqueModule = Unique<ModuleTraits>;
using UniqueFile = Unique<FileTraits>;
using UniqueKey = Unique<KeyTraits>;

// Which part of a window a borrowed DC draws on.
enum class DcArea {
    client,  // GetDC
    window,  // GetWindowDC: the non-client area too
};

// A window's DC from GetDC or GetWindowDC, given back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND wnd, DcArea area = DcArea::client) noexcept
        : m_wnd(wnd), m_dc(area == DcArea::window ? ::GetWindowDC(wnd) : ::GetDC(wnd))
    {
    }
    ~WindowDc()
    {
        if (m_dc)
            ::ReleaseDC(m_wnd, m_dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }

private:
    HWND m_wnd;
    HDC m_dc;
};

// Selects an object into a DC and puts the previous one back on every way
// out. A null object selects nothing.
class SelectObjectGuard {
public:
    SelectObjectGuard(HDC dc, HGDIOBJ object) noexcept
        : m_dc(dc), m_old(dc && object ? ::SelectObject(dc, object) : nullptr)
    {
    }
    ~SelectObjectGuard()
    {
        if (m_old)
            ::SelectObject(m_dc, m_old);
    }
    SelectObjectGuard(const SelectObjectGuard&) = delete;
    SelectObjectGuard& operator=(const SelectObjectGuard&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

}  // namespace handles
