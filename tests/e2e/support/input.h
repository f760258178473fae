// Input as a person gives it: keys and mouse through the system's input queue.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace e2e {

// Moves the window clear of other programs' always-on-top windows (KeepClear
// below), makes it the foreground window and waits until it is, asking again
// while it is not (counted as a retry); false if it never became so. Where
// the system refuses the request, it is made again with this thread's input
// attached to the foreground thread's.
bool BringToFront(HWND hwnd);

// Every key press and click below is given only while the window in front,
// and for a click the one under the point, is the tests' own (this process's,
// or of a program it started, or owned by such a window). Otherwise it waits
// a few seconds for that, then fails the test with the reason, naming the
// window, and sends nothing. Moves of the pointer alone are not checked.

// Presses the modifiers in order, taps the key, releases the modifiers in reverse order.
void PressKey(WORD virtualKey, std::initializer_list<WORD> modifiers = {});

enum class MouseButton { Left, Right };

void MoveMouseTo(POINT screen);
// A click with the modifiers held down (VK_CONTROL for adding a row to a selection).
void ClickAt(POINT screen, MouseButton button = MouseButton::Left,
             std::initializer_list<WORD> modifiers = {});
// The left button pressed or released where given: the ends of a drag whose
// moves the test makes itself.
void PressLeftButton(POINT screen, bool down);
// Button down at `from`, a few moves, button up at `to`: a header drag or a divider drag.
void DragMouse(POINT from, POINT to, MouseButton button = MouseButton::Left);

// A key or mouse message posted straight to a window, which must be the
// tests' own; a failure, and nothing posted, for any other's.
void PostInput(HWND target, UINT message, WPARAM wParam, LPARAM lParam);

// Keeps a window of the tests' own from under another program's
// always-on-top windows, which stay over it even in front: it moves to the
// nearest place on the work area that none covers, keeping its size, or,
// where there is none, joins the always-on-top band above them. False if it
// is still covered. Other programs' plain windows need no room: the window
// in front is above them.
bool KeepClear(HWND hwnd);

POINT CenterOf(const RECT& rect);

}  // namespace e2e
