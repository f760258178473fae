// The window list: its columns, the fill, Refresh, and the window commands.
#include "winlist/holtscan_view.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "framework/app.h"
#include "framework/handles.h"
#include "framework/ids.h"
#include "framework/live_ref.h"
#include "winlist/redraw_hold.h"
#include "winlist/row_rule.h"
#include "winlist/selection_walk.h"
#include "winlist/show_pacing.h"
#include "winlist/window_walk.h"
#include "winlist/winlist_ids.h"

const CRuntimeClass CHoltscanView::kRuntimeClass =
    MakeCreatableClass<CHoltscanView, CListViewExt>("CHoltscanView");

namespace {

const CommandEntry<CHoltscanView> kViewCommands[] = {
    Command<CHoltscanView>(ID_LIST_REFRESH, &CHoltscanView::OnListRefresh),
    Command<CHoltscanView>(ID_WND_MINIMIZE, &CHoltscanView::OnWndMinimize,
                           &CHoltscanView::OnUpdateWindowCommand),
    Command<CHoltscanView>(ID_WND_RESTORE, &CHoltscanView::OnWndRestore,
                           &CHoltscanView::OnUpdateWindowCommand),
    Command<CHoltscanView>(ID_WND_MAXIMIZE, &CHoltscanView::OnWndMaximize,
                           &CHoltscanView::OnUpdateWindowCommand),
    Command<CHoltscanView>(ID_WND_HIDE, &CHoltscanView::OnWndHide, &CHoltscanView::OnUpdateWindowCommand),
    Command<CHoltscanView>(ID_WND_SHOW, &CHoltscanView::OnWndShow, &CHoltscanView::OnUpdateWindowCommand),
    Command<CHoltscanView>(ID_WND_CLOSE, &CHoltscanView::OnWndClose, &CHoltscanView::OnUpdateWindowCommand),
    CommandRange<CHoltscanView>(ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, &CView::OnFilePrint),
    Command<CHoltscanView>(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview),
};

// The list's selection and item data, as the selection walk reads them.
struct SelectedRows {
    HWND list;
    int NextSelected(int after) const
    {
        return static_cast<int>(
            ::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), MAKELPARAM(LVNI_SELECTED, 0)));
    }
    std::uintptr_t RowData(int row) const
    {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return static_cast<std::uintptr_t>(item.lParam);
    }
};

// What a show command leaves a window as, told from the window's styles
// alone, so that it can be read without asking the window's thread.
enum class ShownAs { Iconic, NotIconic, Zoomed, NotZoomed, Visible, Hidden };

ShownAs ExpectedAfter(HWND hwnd, int showCmd) noexcept
{
    switch (showCmd) {
    case SW_MINIMIZE: return ShownAs::Iconic;
    case SW_SHOWMAXIMIZED: return ShownAs::Zoomed;
    case SW_HIDE: return ShownAs::Hidden;
    case SW_RESTORE:
        // Restored from minimized it may come back maximized.
        if (::IsIconic(hwnd))
            return ShownAs::NotIconic;
        return ::IsZoomed(hwnd) ? ShownAs::NotZoomed : ShownAs::Visible;
    default: return ShownAs::Visible;
    }
}

bool Holds(HWND hwnd, ShownAs state) noexcept
{
    switch (state) {
    case ShownAs::Iconic: return ::IsIconic(hwnd) != FALSE;
    case ShownAs::NotIconic: return !::IsIconic(hwnd);
    case ShownAs::Zoomed: return ::IsZoomed(hwnd) != FALSE;
    case ShownAs::NotZoomed: return !::IsZoomed(hwnd);
    case ShownAs::Visible: return ::IsWindowVisible(hwnd) != FALSE;
    case ShownAs::Hidden: return !::IsWindowVisible(hwnd);
    }
    return true;
}

// Lets the messages other threads send us in meanwhile, for at most ms:
// one of them may be what the window's thread waits for before it goes on.
void TakeSentMessages(DWORD ms) noexcept
{
    if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// The windows of the show commands, as the pacing walk drives them.
struct ShowTargets {
    int showCmd;

    static std::uint32_t ThreadOf(std::uintptr_t window)
    {
        return ::GetWindowThreadProcessId(reinterpret_cast<HWND>(window), nullptr);
    }
    static bool IsOwnThread(std::uint32_t thread) { return thread == ::GetCurrentThreadId(); }
    void ShowNow(std::uintptr_t window) const { ::ShowWindow(reinterpret_cast<HWND>(window), showCmd); }

    // ShowWindowAsync posts the show to the window's own queue, which its
    // thread takes in order, so shows handed over keep the order they were
    // given in. The show is made once the window's styles say so, and its
    // messages are over once its thread answers a message sent after that:
    // a thread takes a sent message only when it looks for messages again.
    std::uint32_t ShowWaitingAtMost(std::uintptr_t window, std::uint32_t bound) const
    {
        HWND hwnd = reinterpret_cast<HWND>(window);
        const ShownAs expected = ExpectedAfter(hwnd, showCmd);
        if (showCmd != SW_HIDE && showCmd != SW_MINIMIZE) {
            // Activating is that thread's now; we may hand it our right to.
            DWORD process = 0;
            ::GetWindowThreadProcessId(hwnd, &process);
            ::AllowSetForegroundWindow(process);
        }
        ::ShowWindowAsync(hwnd, showCmd);
        const DWORD start = ::GetTickCount();
        for (;;) {
            const bool made = Holds(hwnd, expected);
            const DWORD spent = ::GetTickCount() - start;
            if (spent >= bound)
                return bound;
            // Not SMTO_BLOCK: while it waits, we answer what is sent to us.
            DWORD_PTR result = 0;
            if (!::SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, bound - spent,
                                       &result))
                return std::min<std::uint32_t>(::GetTickCount() - start, bound);
            if (made || !::IsWindow(hwnd))
                return ::GetTickCount() - start;
            // It answered before it took the show, which waits in its queue
            // behind the sent messages.
            TakeSentMessages(1);
        }
    }
};

}  // namespace

bool CHoltscanView::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<CHoltscanView>(this, kViewCommands, id, ui) || CListViewExt::OnCmdMsg(id, ui);
}

LRESULT CHoltscanView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_CONTEXTMENU: OnContextMenu(reinterpret_cast<HWND>(wParam), point); return 0;
    default: break;
    }
    return CListViewExt::WindowProc(message, wParam, lParam);
}

bool CHoltscanView::OnReflect(UINT reflected, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The rows carry no data of ours to free: TRUE spares the list a notice
    // for each row at every refill.
    if (reflected == WM_REFLECT_BASE + WM_NOTIFY &&
        reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(LVN_DELETEALLITEMS)) {
        *result = TRUE;
        return true;
    }
    return CListViewExt::OnReflect(reflected, wParam, lParam, result);
}

void CHoltscanView::SetupColumns()
{
    using namespace holtscan;
    AddColumn(kTitleHeader, kFormatLeft);
    AddColumn(kActiveText, kFormatLeft);
    AddColumn(kMinimizedText, kFormatLeft);
    AddColumn(kMaximizedText, kFormatLeft);
}

bool CHoltscanView::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The header paints itself when it changes; the rows' repaint after a
    // refresh leaves it alone.
    cs.style |= WS_CLIPCHILDREN;
    return CListViewExt::PreCreateWindow(cs);
}

void CHoltscanView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    (void)sender;
    (void)hint;
    (void)hintObject;
    // The desktop is read first, into plain values: a title read may let
    // other code of ours run, a close of this view among it.
    const CLiveRef<CHoltscanView> self(this);
    const std::vector<holtscan::TitledWindow> windows = holtscan::WalkTitledWindows();
    if (!self)
        return;
    // A shown list redraws its scroll bars at once for every row added, so
    // the rows are built with drawing held back and painted once at the end.
    if ((GetStyle() & WS_VISIBLE) == 0) {
        FillRows(windows);
        return;
    }
    const holtscan::RedrawHold hold(m_hWnd);
    FillRows(windows);
}

void CHoltscanView::FillRows(const std::vector<holtscan::TitledWindow>& windows)
{
    DeleteAllRows();
    for (const holtscan::TitledWindow& window : windows)
        AddWindowRow(window);
    // Emptied with its drawing held back, the list keeps its scroll offset
    // (under Wine); a new snapshot is shown from its top, as from an empty list.
    SendMessage(LVM_ENSUREVISIBLE, 0, FALSE);
}

void CHoltscanView::AddWindowRow(const holtscan::TitledWindow& window)
{
    using namespace holtscan;
    const std::string_view cells[] = {
        window.title,
        StateCell(window.active, kActiveText),
        StateCell(window.minimized, kMinimizedText),
        StateCell(window.maximized, kMaximizedText),
    };
    AddRow(reinterpret_cast<std::uintptr_t>(window.hwnd), cells);
}

void CHoltscanView::OnListRefresh()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CHoltscanView::OnDraw(HDC dc)
{
    (void)dc;
}

bool CHoltscanView::OnPreparePrinting(CPrintInfo* info)
{
    return DoPreparePrinting(info);
}

void CHoltscanView::OnBeginPrinting(HDC dc, CPrintInfo* info)
{
    (void)dc;
    (void)info;
}

void CHoltscanView::OnEndPrinting(HDC dc, CPrintInfo* info)
{
    (void)dc;
    (void)info;
}

// Each call below can run other code of ours meanwhile, this view's end
// among it: the walk has every handle before the first, and the actions
// touch nothing of the view.
void CHoltscanView::ShowSelectedWindows(int showCmd)
{
    SelectedRows rows{m_hWnd};
    ShowTargets targets{showCmd};
    holtscan::ShowInTurn(holtscan::SelectedHandles(rows), targets);
}

void CHoltscanView::CloseSelectedWindows()
{
    SelectedRows rows{m_hWnd};
    holtscan::WalkSelection(
        rows, [](std::uintptr_t data) { ::PostMessageA(reinterpret_cast<HWND>(data), WM_CLOSE, 0, 0); });
}

void CHoltscanView::OnWndMinimize()
{
    ShowSelectedWindows(SW_MINIMIZE);
}
void CHoltscanView::OnWndRestore()
{
    ShowSelectedWindows(SW_RESTORE);
}
void CHoltscanView::OnWndMaximize()
{
    ShowSelectedWindows(SW_SHOWMAXIMIZED);
}
void CHoltscanView::OnWndHide()
{
    ShowSelectedWindows(SW_HIDE);
}
void CHoltscanView::OnWndShow()
{
    ShowSelectedWindows(SW_SHOW);
}
void CHoltscanView::OnWndClose()
{
    CloseSelectedWindows();
}

void CHoltscanView::OnUpdateWindowCommand(CCmdUI& ui)
{
    ui.Enable(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)) != -1);
}

void CHoltscanView::OnContextMenu(HWND wnd, POINT point)
{
    (void)wnd;
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: just inside the list's top-left corner.
        RECT rc;
        GetClientRect(&rc);
        ClientToScreen(&rc);
        if (rc.left > rc.right)
            std::swap(rc.left, rc.right);
        point = {rc.left + 5, rc.top + 5};
    }
    const handles::UniqueMenu menu(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_WINDOW_CONTEXT)));
    if (!menu)
        return;  // our own resource; without it there is nothing to show
    // The menu's loop may take the view away with a close: nothing of it
    // is used after the menu, and the chosen command reaches the frame.
    if (HMENU popup = ::GetSubMenu(menu.get(), 0))
        ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, GetParent(), nullptr);
}
