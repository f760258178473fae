// The one walk over the selected rows that every window command uses.
// Platform-free: the list is anything with the two calls below.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace holtscan {

// List must offer:
//   int NextSelected(int after);           // -1 starts at the top; -1 when none
//   std::uintptr_t RowData(int row);       // the handle stored with the row
// The handles of the selected rows, in row order, each once.
template <class List>
std::vector<std::uintptr_t> SelectedHandles(List& list)
{
    std::vector<std::uintptr_t> handles;
    std::unordered_set<std::uintptr_t> seen;
    for (int row = list.NextSelected(-1); row != -1;) {
        const std::uintptr_t data = list.RowData(row);
        if (seen.insert(data).second)
            handles.push_back(data);
        const int next = list.NextSelected(row);
        if (next <= row)  // the list may hand back a row it already gave
            break;
        row = next;
    }
    return handles;
}

// Acting on a window can run other code meanwhile: a call to another
// thread's window answers the messages sent to us while it waits, a refresh
// among them. So every handle is read before the first action, and the
// actions see only those, whatever happens to the list.
template <class List, class Action>
void WalkSelection(List& list, Action&& act)
{
    for (const std::uintptr_t handle : SelectedHandles(list))
        act(handle);
}

}  // namespace holtscan
