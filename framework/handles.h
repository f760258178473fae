// Owners for the Win32 handles the program creates, each freeing its handle
// once with the call that matches the one that made it, and guards for
// state set in pairs (a lock, an enabled window, the mouse capture), each
// setting it back on every way out, exceptions included.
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

struct DcTraits {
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

struct LocalTraits {
    using type = HLOCAL;
    static HLOCAL none() noexcept { return nullptr; }
    static void close(HLOCAL h) noexcept { ::LocalFree(h); }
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
using UniqueDc = Unique<DcTraits>;  // CreateCompatibleDC and CreateDC, printers' too
using UniqueMenu = Unique<MenuTraits>;
using UniqueAccelerator = Unique<AcceleratorTraits>;
using UniqueGlobal = Unique<GlobalTraits>;
using UniqueLocal = Unique<LocalTraits>;  // blocks the system allocates for us (FormatMessage)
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

// A window's DC between BeginPaint and EndPaint, for WM_PAINT.
class PaintDc {
public:
    explicit PaintDc(HWND wnd) noexcept : m_wnd(wnd), m_dc(::BeginPaint(wnd, &m_ps)) {}
    ~PaintDc() { ::EndPaint(m_wnd, &m_ps); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;

    HDC get() const noexcept { return m_dc; }

private:
    HWND m_wnd;
    PAINTSTRUCT m_ps{};
    HDC m_dc;
};

// Saves a DC's state (mapping, clipping, selected objects) and restores it.
class SaveDcGuard {
public:
    explicit SaveDcGuard(HDC dc) noexcept : m_dc(dc), m_saved(::SaveDC(dc)) {}
    ~SaveDcGuard()
    {
        if (m_saved)
            ::RestoreDC(m_dc, m_saved);
    }
    SaveDcGuard(const SaveDcGuard&) = delete;
    SaveDcGuard& operator=(const SaveDcGuard&) = delete;

private:
    HDC m_dc;
    int m_saved;
};

// A movable memory block locked for reading or writing, unlocked with the
// guard; get() is null when the block is null or cannot be locked.
template <class T>
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) noexcept
        : m_block(block), m_data(block ? static_cast<T*>(::GlobalLock(block)) : nullptr)
    {
    }
    ~GlobalLockGuard()
    {
        if (m_data)
            ::GlobalUnlock(m_block);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    T* get() const noexcept { return m_data; }

private:
    HGLOBAL m_block;
    T* m_data;
};

// Gives a window the enabled state asked for and puts the one it had back
// on every way out: a modal dialog's owner, the main window during a print
// job. A window already in that state is left alone, so guards nest.
class EnableWindowGuard {
public:
    EnableWindowGuard(HWND wnd, bool enable) noexcept
        : m_wnd(wnd),
          m_enable(enable),
          m_changed(wnd && ::IsWindow(wnd) && (::IsWindowEnabled(wnd) != FALSE) != enable)
    {
        if (m_changed)
            ::EnableWindow(m_wnd, enable ? TRUE : FALSE);
    }
    ~EnableWindowGuard() { Restore(); }
    EnableWindowGuard(const EnableWindowGuard&) = delete;
    EnableWindowGuard& operator=(const EnableWindowGuard&) = delete;

    // Gives the window the state asked for again, after a call that may
    // have changed it behind the guard: a dialog enables its owner on the
    // way out, in some versions of the system whatever the owner's state was.
    void Reapply() noexcept
    {
        if (m_changed && ::IsWindow(m_wnd) && (::IsWindowEnabled(m_wnd) != FALSE) != m_enable)
            ::EnableWindow(m_wnd, m_enable ? TRUE : FALSE);
    }
    // Puts the state back now rather than at the end of the scope; once.
    void Restore() noexcept
    {
        if (std::exchange(m_changed, false) && ::IsWindow(m_wnd))
            ::EnableWindow(m_wnd, m_enable ? FALSE : TRUE);
    }

private:
    HWND m_wnd;
    bool m_enable;
    bool m_changed;
};

// Sends the mouse to a window for as long as the guard lives; the capture
// is released at the end unless another window has taken it meanwhile.
class SetCaptureGuard {
public:
    explicit SetCaptureGuard(HWND wnd) noexcept : m_wnd(wnd) { ::SetCapture(wnd); }
    ~SetCaptureGuard()
    {
        if (Holds())
            ::ReleaseCapture();
    }
    SetCaptureGuard(const SetCaptureGuard&) = delete;
    SetCaptureGuard& operator=(const SetCaptureGuard&) = delete;

    bool Holds() const noexcept { return ::GetCapture() == m_wnd; }

private:
    HWND m_wnd;
};

// Runs a cleanup on every way out of a scope, for a pair no type above covers.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F cleanup) noexcept : m_cleanup(std::move(cleanup)) {}
    ~ScopeExit() { m_cleanup(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_cleanup;
};

}  // namespace handles
