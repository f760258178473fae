// Toolbar and status-bar messages through memory of the bars' process.
#include "support/bars.h"

#include <commctrl.h>

#include "support/remote.h"

namespace e2e {

namespace {

RECT ToScreen(HWND window, RECT rect)
{
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

namespace tb {

bool Button::IsSeparator() const
{
    return (style & BTNS_SEP) != 0;
}

bool Button::IsEnabled() const
{
    return (state & TBSTATE_ENABLED) != 0;
}

int ButtonCount(HWND toolbar)
{
    return static_cast<int>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
}

std::vector<Button> Buttons(HWND toolbar)
{
    RemoteMemory memory(toolbar, sizeof(TBBUTTON));
    std::vector<Button> buttons;
    for (int i = 0, n = ButtonCount(toolbar); i < n; ++i) {
        memory.WriteValue(TBBUTTON{});
        SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), memory.AsLParam());
        const auto raw = memory.ReadValue<TBBUTTON>();
        buttons.push_back({raw.idCommand, raw.fsState, raw.fsStyle});
    }
    return buttons;
}

int State(HWND toolbar, int command)
{
    return static_cast<int>(SendMessageA(toolbar, TB_GETSTATE, static_cast<WPARAM>(command), 0));
}

RECT ButtonScreenRect(HWND toolbar, int index)
{
    RemoteMemory memory(toolbar, sizeof(RECT));
    memory.WriteValue(RECT{});
    SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), memory.AsLParam());
    return ToScreen(toolbar, memory.ReadValue<RECT>());
}

}  // namespace tb

namespace sb {

std::vector<int> Parts(HWND statusBar)
{
    const int n = static_cast<int>(SendMessageA(statusBar, SB_GETPARTS, 0, 0));
    std::vector<int> edges(static_cast<size_t>(n > 0 ? n : 0));
    if (edges.empty()) {
        return edges;
    }
    RemoteMemory memory(statusBar, sizeof(int) * edges.size());
    SendMessageA(statusBar, SB_GETPARTS, edges.size(), memory.AsLParam());
    memory.ReadBytes(edges.data(), sizeof(int) * edges.size());
    return edges;
}

std::string Text(HWND statusBar, int part)
{
    const LRESULT info = SendMessageA(statusBar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(part), 0);
    const size_t length = LOWORD(info);
    RemoteMemory memory(statusBar, length + 1);
    char none = '\0';
    memory.WriteBytes(&none, 1);
    SendMessageA(statusBar, SB_GETTEXTA, static_cast<WPARAM>(part), memory.AsLParam());
    return memory.ReadString(0, length);
}

RECT PartScreenRect(HWND statusBar, int part)
{
    RemoteMemory memory(statusBar, sizeof(RECT));
    memory.WriteValue(RECT{});
    SendMessageA(statusBar, SB_GETRECT, static_cast<WPARAM>(part), memory.AsLParam());
    return ToScreen(statusBar, memory.ReadValue<RECT>());
}

}  // namespace sb

namespace {

struct ChildSearch {
    const std::string* className;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<ChildSearch*>(lParam);
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (*search->className == name) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindChildByClass(HWND parent, const std::string& className)
{
    // Bars may sit inside dock bars, so the search covers all descendants.
    ChildSearch search{&className, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace e2e
