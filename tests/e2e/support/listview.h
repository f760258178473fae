// Reading and driving a report list view ("SysListView32") of another process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e::lv {

int RowCount(HWND list);
int ColumnCount(HWND list);
// Cell and header texts in this process's ANSI code page, read as UTF-16,
// so that they are the same whatever code page the list's program has.
std::string CellText(HWND list, int row, int column, size_t capacity = 4096);
// Every row's cell texts by column index.
std::vector<std::vector<std::string>> Rows(HWND list);
// A row's item data (LVIF_PARAM).
LPARAM ItemData(HWND list, int row);
std::vector<LPARAM> AllItemData(HWND list);

std::vector<std::string> HeaderTexts(HWND list);
std::vector<int> ColumnWidths(HWND list);
// The column index shown at each display position, from the left.
std::vector<int> ColumnOrder(HWND list);
void SetColumnWidth(HWND list, int column, int width);
void SetColumnOrder(HWND list, const std::vector<int>& order);
// The list's own measure of a text in its font (LVM_GETSTRINGWIDTHW).
int StringWidth(HWND list, const std::string& text);
DWORD ExtendedStyle(HWND list);

std::vector<int> SelectedRows(HWND list);
// The row with the focus, or -1.
int FocusedRow(HWND list);
void FocusRow(HWND list, int row);
// The first row shown at the top of the list (LVM_GETTOPINDEX).
int TopRow(HWND list);
// Scrolls the list so that the row is shown whole, before a click on it: on a
// desktop with many windows a test's own row may lie below the visible ones.
void ShowRow(HWND list, int row);
// Leaves exactly these rows selected. In Holtscan's window list it selects
// nothing and fails the test when a row stands for a window the test did not
// make: a window command would act on the user's window.
void SelectRows(HWND list, const std::vector<int>& rows);
// True when Holtscan's window list has no row of another program's window
// selected (a selection made by clicks or keys); fails the test otherwise.
// Other lists: always true.
bool SelectionIsOwn(HWND list);
// True for the list of Holtscan's main window, whose item data are windows.
bool IsWindowList(HWND list);
// The row whose item data is that window, or -1.
int RowOfWindow(HWND list, HWND window);

HWND Header(HWND list);
// A header item's rectangle in screen coordinates, by column index.
RECT HeaderItemScreenRect(HWND list, int column);
// A row's rectangle in screen coordinates.
RECT RowScreenRect(HWND list, int row);

// A row's first cell as UTF-16, read in the list's own process: the
// program's texts may be UTF-8 where the test's code page is not.
std::wstring TitleCellW(HWND list, int row);

}  // namespace e2e::lv
