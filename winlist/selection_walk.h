// The one walk over the selected rows that every window command uses.
// Platform-free: the list is anything with the two calls below.
#pragma once

#include <cstdint>

namespace holtscan {

// List must offer:
//   int NextSelected(int after);           // -1 starts at the top; -1 when none
//   std::uintptr_t RowData(int row);       // the handle stored with the row
// The next selected row is fetched before the current row's window is
// acted on, so an action that changes the list cannot make the walk revisit
// a row or run past the end.
template <class List, class Action>
void WalkSelection(List& list, Action&& act)
{
    int row = list.NextSelected(-1);
    while (row != -1) {
        const int next = list.NextSelected(row);
        act(list.RowData(row));
        if (next <= row)  // the list may hand back a row it already gave
            break;
        row = next;
    }
}

}  // namespace holtscan
