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
#include "winlist/show_targets.h"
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

// Refresh and the window commands: each one's walk or waits let in what
// other threads send us meanwhile, and each acts on what the ones before
// it left.
constexpr UINT kCommandsInTurn[] = {ID_LIST_REFRESH, ID_WND_MINIMIZE, ID_WND_RESTORE, ID_WND_MAXIMIZE,
                                    ID_WND_HIDE,     ID_WND_SHOW,     ID_WND_CLOSE};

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

}  // namespace

bool CHoltscanView::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (!ui && std::ranges::find(kCommandsInTurn, id) != std::end(kCommandsInTurn)) {
        RunInTurn(id);
        return true;
    }
    return DispatchCommand<CHoltscanView>(this, kViewCommands, id, ui) || CListViewExt::OnCmdMsg(id, ui);
}

// While a command walks the windows or waits on one of them, we answer what
// other threads send us, and another command may be among it: from another
// program, or from our own code. Run at once it would take effect in the
// middle of the one running, so it is held and run after it, the held ones
// in the order they came. Closing the frame, or the session's end, is no
// such command: it is carried out at once, and the view may end with it.
void CHoltscanView::RunInTurn(UINT id)
{
    m_commandsInTurn.push_back(id);
    if (m_commandsInTurn.size() > 1)
        return;
    const CLiveRef<CHoltscanView> self(this);
    try {
        while (!m_commandsInTurn.empty()) {
            DispatchCommand<CHoltscanView>(this, kViewCommands, m_commandsInTurn.front(), nullptr);
            if (!self)
                return;  // what was held has gone with the view
            m_commandsInTurn.pop_front();
        }
    } catch (...) {
        // Reported where the message came in; the commands after it are
        // dropped, and the next one to come runs again.
        if (self)
            m_commandsInTurn.clear();
        throw;
    }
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
    // A list not on the screen (before the frame's first show, or with its
    // drawing held already) has nothing to paint.
    if (!::IsWindowVisible(m_hWnd)) {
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
    holtscan::ShowTargets targets{showCmd};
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
