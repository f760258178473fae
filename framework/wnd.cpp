// Window binding and the one message procedure.
#include "framework/wnd.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/app.h"
#include "framework/frame.h"
#include "framework/resources.h"
#include "framework/whole_text.h"

const CRuntimeClass CWnd::kRuntimeClass = MakeRuntimeClass<CWnd, CObject>("CWnd");

namespace {

std::unordered_map<HWND, CWnd*>& HandleMap()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The object whose window CreateEx is creating; bound at HCBT_CREATEWND so
// that it sees its very first messages. The hook is there only while some
// creation on this thread is under way (they nest: a frame makes its view
// in its WM_CREATE).
CWnd* g_wndInit = nullptr;
HHOOK g_cbtHook = nullptr;
int g_creations = 0;

// The messages being handled, innermost last, for Default().
std::vector<MSG>& MessageStack()
{
    static std::vector<MSG> stack;
    return stack;
}

const MSG kNoMessage{};

// This thread's dispatches under way, and what waits for the outermost to
// end, oldest first. Plain values: a thread that never dispatches holds
// nothing, and nothing is left to free at its end.
thread_local int t_dispatchDepth = 0;
thread_local std::vector<CCmdTarget*>* t_pendingDeletes = nullptr;

void DeletePending() noexcept
{
    // Held open meanwhile, so that what a destructor gives up joins the
    // list and goes in turn instead of in the middle of another delete.
    ++t_dispatchDepth;
    while (t_pendingDeletes && !t_pendingDeletes->empty()) {
        CCmdTarget* next = t_pendingDeletes->front();
        t_pendingDeletes->erase(t_pendingDeletes->begin());
        delete next;
    }
    delete t_pendingDeletes;
    t_pendingDeletes = nullptr;
    --t_dispatchDepth;
}

// Tells the debugger about an exception a window procedure caught, and
// what the window system gets instead: a failed creation, or nothing done.
LRESULT ReportException(HWND hwnd, UINT message, const char* what) noexcept
{
    char cls[64] = "";
    ::GetClassNameA(hwnd, cls, sizeof cls);
    char text[512];
    std::snprintf(text, sizeof text, "Holtscan: exception in message 0x%04X to window %p (%s): %s\n", message,
                  static_cast<void*>(hwnd), cls, what);
    ::OutputDebugStringA(text);
    switch (message) {
    case WM_CREATE: return -1;
    case WM_NCCREATE: return FALSE;
    default: return 0;
    }
}

}  // namespace

LRESULT CALLBACK CbtCreateHook(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HCBT_CREATEWND && g_wndInit) {
        CWnd* wnd = g_wndInit;
        g_wndInit = nullptr;
        const auto hwnd = reinterpret_cast<HWND>(wParam);
        try {
            wnd->Attach(hwnd);
        } catch (...) {
            // Not bound, so not made: CreateEx fails.
            ReportException(hwnd, 0, "no memory to bind the window");
            return 1;
        }
        wnd->m_pfnSuper = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StaticWndProc)));
    }
    return ::CallNextHookEx(g_cbtHook, code, wParam, lParam);
}

CDispatchScope::CDispatchScope()
{
    ++t_dispatchDepth;
}

CDispatchScope::~CDispatchScope()
{
    if (--t_dispatchDepth == 0 && t_pendingDeletes)
        DeletePending();
}

void AfxDeleteLater(CCmdTarget* object)
{
    if (!object)
        return;
    object->EndLife();
    if (t_dispatchDepth > 0) {
        try {
            if (!t_pendingDeletes)
                t_pendingDeletes = new std::vector<CCmdTarget*>;
            t_pendingDeletes->push_back(object);
            return;
        } catch (const std::bad_alloc&) {
            // No room to keep it: it goes now, as it would outside a dispatch.
        }
    }
    delete object;
}

const MSG& AfxGetCurrentMessage()
{
    auto& stack = MessageStack();
    return stack.empty() ? kNoMessage : stack.back();
}

#ifdef HOLTSCAN_CHECK_WINDOWS

namespace {

std::unordered_set<const CWnd*>& LiveWindows()
{
    static std::unordered_set<const CWnd*> live;
    return live;
}

// Window objects whose window went with that of an object given to its
// window (a frame's bars with the frame), and that object: they are
// deleted with it, or live on without a window.
std::unordered_map<const CWnd*, const CWnd*>& WentWith()
{
    static std::unordered_map<const CWnd*, const CWnd*> went;
    return went;
}

bool IsDeletePending(const CCmdTarget* object)
{
    return t_pendingDeletes &&
           std::find(t_pendingDeletes->begin(), t_pendingDeletes->end(), object) != t_pendingDeletes->end();
}

}  // namespace

void CWnd::CheckLive() const
{
    if (!LiveWindows().contains(this))
        ReportDeadObject("window used after it was deleted", this);
    // Not freed yet, only because code above still runs: a call that got
    // here did not ask its CLiveRef after a loop in which the window went.
    const auto went = WentWith().find(this);
    if (IsDeletePending(this) || (went != WentWith().end() && IsDeletePending(went->second))) {
        char what[160];
        std::snprintf(what, sizeof what, "%s used after its window was destroyed",
                      GetRuntimeClass()->m_lpszClassName);
        ReportDeadObject(what, this);
    }
}

CWnd::CWnd()
{
    LiveWindows().insert(this);
}

#else

CWnd::CWnd() = default;

#endif

CWnd::~CWnd()
{
#ifdef HOLTSCAN_CHECK_WINDOWS
    if (LiveWindows().erase(this) == 0)
        ReportDeadObject("window deleted twice", this);
    WentWith().erase(this);
#endif
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        // Still alive: the object goes first, so the window must not call back.
        HWND hwnd = m_hWnd;
        UnsubclassWindow();
        ::DestroyWindow(hwnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    auto& map = HandleMap();
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

void CWnd::Attach(HWND hwnd)
{
    HandleMap()[hwnd] = this;
    m_hWnd = hwnd;
    RenewLife();
#ifdef HOLTSCAN_CHECK_WINDOWS
    WentWith().erase(this);
#endif
}

void CWnd::Detach()
{
    if (m_hWnd)
        HandleMap().erase(m_hWnd);
    m_hWnd = nullptr;
}

bool CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    (void)cs;
    return true;
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU menuOrId, void* param)
{
    CREATESTRUCTA cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = AfxGetResourceHandle();  // where the window classes are registered
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs))
        return false;
    HookWindowCreate(this);
    HWND hwnd =
        ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                          cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    UnhookWindowCreate();
    if (!hwnd) {
        // Creation failed after binding (WM_CREATE returned -1): the window
        // is gone, so is the binding, and the object is still the caller's.
        if (m_hWnd && !::IsWindow(m_hWnd))
            Detach();
        return false;
    }
    if (m_hWnd != hwnd) {
        // Made but never bound (no hook): a window this object cannot run.
        ::DestroyWindow(hwnd);
        return false;
    }
    return true;
}

CWnd* CWnd::AdoptByWindow(std::unique_ptr<CWnd> wnd)
{
    // Only a window that came to life may delete its object; the object of
    // one that did not goes here.
    if (!wnd || !wnd->m_hWnd || !::IsWindow(wnd->m_hWnd) || FromHandlePermanent(wnd->m_hWnd) != wnd.get()) {
        AfxDeleteLater(wnd.release());
        return nullptr;
    }
    wnd->m_bOwnedByWindow = true;
    return wnd.release();
}

void CWnd::HookWindowCreate(CWnd* wnd)
{
    if (g_creations++ == 0)
        g_cbtHook = ::SetWindowsHookExA(WH_CBT, &CbtCreateHook, nullptr, ::GetCurrentThreadId());
    g_wndInit = wnd;
}

void CWnd::UnhookWindowCreate()
{
    g_wndInit = nullptr;
    if (--g_creations == 0 && g_cbtHook) {
        ::UnhookWindowsHookEx(g_cbtHook);
        g_cbtHook = nullptr;
    }
}

bool CWnd::DestroyWindow()
{
    CheckLive();
    if (!m_hWnd)
        return false;
    return ::DestroyWindow(m_hWnd);
}

bool CWnd::SubclassWindow(HWND hwnd)
{
    if (!hwnd || FromHandlePermanent(hwnd))
        return false;
    Attach(hwnd);
    try {
        PreSubclassWindow();
    } catch (...) {
        // Not ours after all: no entry may point at an object that is
        // about to go, and its destruction must leave the window alone.
        Detach();
        throw;
    }
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StaticWndProc)));
    return true;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hwnd = m_hWnd;
    if (hwnd && m_pfnSuper)
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    return hwnd;
}

LRESULT CALLBACK CWnd::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (!wnd)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    wnd->CheckLive();
    const CDispatchScope dispatch;
    // Nothing may unwind into the window system.
    auto& stack = MessageStack();
    const size_t depth = stack.size();
    LRESULT result = 0;
    try {
        stack.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (const std::exception& e) {
        result = ReportException(hwnd, message, e.what());
    } catch (...) {
        result = ReportException(hwnd, message, "an exception of unknown type");
    }
    stack.resize(depth);
    if (message == WM_NCDESTROY && FromHandlePermanent(hwnd) == wnd) {
        WNDPROC super = wnd->m_pfnSuper;
        wnd->m_pfnSuper = nullptr;
        if (super)
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
        wnd->Detach();
        // Whoever still holds the object sees its window gone.
        wnd->EndLife();
#ifdef HOLTSCAN_CHECK_WINDOWS
        // A parent or owner outlives the windows destroyed with it, so the
        // chain is still there to find what this one went with.
        for (HWND up = ::GetParent(hwnd); up && !wnd->m_bOwnedByWindow; up = ::GetParent(up))
            if (CWnd* holder = FromHandlePermanent(up); holder && holder->m_bOwnedByWindow) {
                WentWith()[wnd] = holder;
                break;
            }
#endif
        // The one place a window gives up its object.
        if (wnd->m_bOwnedByWindow)
            AfxDeleteLater(wnd);
    }
    return result;
}

LRESULT CWnd::Default()
{
    const MSG& m = AfxGetCurrentMessage();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_NOTIFY:
        if (OnNotify(wParam, lParam, &result))
            return result;
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        if (CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam)))
            if (child->OnChildNotify(message, wParam, lParam, &result))
                return result;
        break;
    default: break;
    }
    return DefWindowProc(message, wParam, lParam);
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control) {
        if (CWnd* child = FromHandlePermanent(control)) {
            LRESULT result = 0;
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &result))
                return true;
        }
        // Only a control's plain click counts as its command.
        if (HIWORD(wParam) != 0)
            return false;
    }
    return OnCmdMsg(id, nullptr);
}

bool CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    (void)wParam;
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (CWnd* child = FromHandlePermanent(hdr->hwndFrom))
        if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
            return true;
    return false;
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT reflected = message;
    LPARAM arg = lParam;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // All colour messages arrive as one, with the control type.
        reflected = WM_CTLCOLOR;
        arg = static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX);
    }
    return OnReflect(WM_REFLECT_BASE + reflected, wParam, arg, result);
}

void CWnd::ScreenToClient(RECT* r) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2);
}

void CWnd::ClientToScreen(RECT* r) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2);
}

std::string CWnd::GetWindowText() const
{
    // The length is an estimate that allows two bytes a character; UTF-8
    // takes three for most scripts, so a text that filled the room is read again.
    const int len = ::GetWindowTextLengthA(m_hWnd);
    return *holtscan::ReadWholeText(static_cast<size_t>(len > 0 ? len : 0),
                                    [hwnd = m_hWnd](char* buffer, size_t size) -> std::optional<size_t> {
                                        const int got =
                                            ::GetWindowTextA(hwnd, buffer, static_cast<int>(size));
                                        return static_cast<size_t>(got > 0 ? got : 0);
                                    });
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->IsKindOf(&CFrameWnd::kRuntimeClass))
            return static_cast<CFrameWnd*>(w);
    }
    return nullptr;
}

namespace {

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, bool deep)
{
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        if (deep)
            SendToDescendants(child, message, wParam, lParam, true);
    }
}

}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool deep) const
{
    SendToDescendants(m_hWnd, message, wParam, lParam, deep);
}

bool LoadResString(UINT id, std::string& out)
{
    // Strings live in blocks of 16; read the block directly so any length works.
    const auto* p = static_cast<const WCHAR*>(LockResourceData((id >> 4) + 1, RT_STRING));
    if (!p)
        return false;
    for (UINT i = 0; i < (id & 15); ++i)
        p += 1 + *p;
    const int len = *p;
    if (len == 0)
        return false;
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, p + 1, len, nullptr, 0, nullptr, nullptr);
    out.assign(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, p + 1, len, out.data(), bytes, nullptr, nullptr);
    return true;
}

void PlaceChild(HWND child, int x, int y, int cx, int cy)
{
    RECT now;
    if (::GetWindowRect(child, &now)) {
        // Into the parent's client coordinates, mirrored ones included.
        ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&now), 2);
        if (now.left == x && now.top == y && now.right - now.left == cx && now.bottom - now.top == cy)
            return;
    }
    ::SetWindowPos(child, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CenterOverOwner(HWND popup)
{
    HWND owner = ::GetWindow(popup, GW_OWNER);
    RECT ro, rp;
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &ro);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &ro, 0);
    ::GetWindowRect(popup, &rp);
    const int w = rp.right - rp.left;
    const int h = rp.bottom - rp.top;
    ::SetWindowPos(popup, nullptr, ro.left + ((ro.right - ro.left) - w) / 2,
                   ro.top + ((ro.bottom - ro.top) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string LoadResString(UINT id)
{
    std::string s;
    LoadResString(id, s);
    return s;
}
