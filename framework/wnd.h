// Window objects bound to their HWNDs, with one message procedure for all of
// them, subclassing of existing controls and reflection of colour and
// notification messages back to the control that sent them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "framework/cmdtarget.h"
#include "framework/messages.h"

class CFrameWnd;

class CWnd : public CCmdTarget {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The checked build of the tests keeps the set of live window objects:
    // a wrapper or the window procedure called on any other stops the
    // program, and so does one called on an object whose window went and
    // that waits to be deleted. Elsewhere it does nothing.
    void CheckLive() const;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }

    // The object bound to a window, or null.
    static CWnd* FromHandlePermanent(HWND hwnd);

    virtual bool PreCreateWindow(CREATESTRUCTA& cs);
    bool CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                  int cx, int cy, HWND parent, HMENU menuOrId, void* param = nullptr);
    bool DestroyWindow();

    // Binds this object to an existing window and routes its messages here.
    bool SubclassWindow(HWND hwnd);
    HWND UnsubclassWindow();
    // Called just before an existing window is subclassed.
    virtual void PreSubclassWindow() {}

    // Offered every queued message before it is dispatched, from the
    // window it is for up to the main window. True eats the message.
    virtual bool PreTranslateMessage(MSG* msg)
    {
        (void)msg;
        return false;
    }

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, to the window's previous procedure.
    LRESULT Default();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // WM_COMMAND: controls first get their notification reflected, then the
    // command goes through OnCmdMsg.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A parent's message about this control; true when handled here.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A reflected message (WM_REFLECT_BASE + message); true when handled.
    virtual bool OnReflect(UINT reflected, WPARAM wParam, LPARAM lParam, LRESULT* result)
    {
        (void)reflected;
        (void)wParam;
        (void)lParam;
        (void)result;
        return false;
    }
    // Hands a heap object whose window was made to that window, which
    // gives it up after its last message (see AfxDeleteLater). The object,
    // or null when it has no window of its own: then it is given up here.
    // Every other window object belongs to whoever made it, on the stack,
    // as a member or on the heap.
    template <class T>
    static T* GiveToWindow(std::unique_ptr<T> wnd)
    {
        return static_cast<T*>(AdoptByWindow(std::move(wnd)));
    }

    // Thin wrappers named like the calls they make.
    LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const
    {
        CheckLive();
        return ::SendMessageA(m_hWnd, m, w, l);
    }
    BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const
    {
        CheckLive();
        return ::PostMessageA(m_hWnd, m, w, l);
    }
    BOOL ShowWindow(int cmd) const
    {
        CheckLive();
        return ::ShowWindow(m_hWnd, cmd);
    }
    BOOL UpdateWindow() const { return ::UpdateWindow(m_hWnd); }
    bool IsWindow() const
    {
        CheckLive();
        return m_hWnd && ::IsWindow(m_hWnd);
    }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
    void ScreenToClient(RECT* r) const;
    void ClientToScreen(RECT* r) const;
    void SetWindowText(const std::string& text) const { ::SetWindowTextA(m_hWnd, text.c_str()); }
    std::string GetWindowText() const;
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE) const
    {
        ::MoveWindow(m_hWnd, x, y, cx, cy, repaint);
    }
    void Invalidate(BOOL erase = TRUE) const { ::InvalidateRect(m_hWnd, nullptr, erase); }
    HWND SetFocus() const { return ::SetFocus(m_hWnd); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

    // The frame this window lives in, or null.
    CFrameWnd* GetParentFrame() const;
    // Sends message to every child (and their children when deep).
    void SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool deep) const;

protected:
    // Binds the next window created on this thread to wnd, before its first
    // message; for windows made by other calls than CreateEx (dialogs).
    static void HookWindowCreate(CWnd* wnd);
    static void UnhookWindowCreate();

    WNDPROC m_pfnSuper = nullptr;  // the procedure before ours

private:
    bool m_bOwnedByWindow = false;  // given to its window, given up at WM_NCDESTROY
    static CWnd* AdoptByWindow(std::unique_ptr<CWnd> wnd);
    friend LRESULT CALLBACK CbtCreateHook(int, WPARAM, LPARAM) noexcept;
    void Attach(HWND hwnd);
    void Detach();
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
};

#ifndef HOLTSCAN_CHECK_WINDOWS
inline void CWnd::CheckLive() const {}
#endif

// Code of ours that handles messages: the window procedure, the message
// loop's turn for one message, start-up. They nest (a message box, a
// send from another thread, a print job's driver all dispatch inside
// them); what the framework deletes meanwhile is deleted when the
// outermost one on the thread ends, so that no code of ours still
// running above finds its object's memory gone.
class CDispatchScope {
public:
    CDispatchScope();
    ~CDispatchScope();
    CDispatchScope(const CDispatchScope&) = delete;
    CDispatchScope& operator=(const CDispatchScope&) = delete;
};

// How the framework deletes a window object or document it is done with:
// every CLiveRef to it says gone from here on, and it is deleted when the
// outermost CDispatchScope of this thread ends, or here when none runs.
// Objects go in the order they were given.
void AfxDeleteLater(CCmdTarget* object);

// The message currently being handled on this thread.
const MSG& AfxGetCurrentMessage();

// Moves and sizes a child window to that place in its parent's client
// area, unless it is there already: a layout made again with nothing
// changed then costs no window moves.
void PlaceChild(HWND child, int x, int y, int cx, int cy);

// Centres a popup over its owner, or over the work area while the owner is
// hidden or minimized (a minimized window's rectangle is off the screen).
void CenterOverOwner(HWND popup);

// A string resource of the program's module; empty when missing.
std::string LoadResString(UINT id);
// Loads a string resource; false when it is missing.
bool LoadResString(UINT id, std::string& out);
