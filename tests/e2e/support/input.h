// Input as a person gives it: keys and mouse through the system's input queue.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace e2e {

// Makes the window the foreground window and waits until it is, asking again
// while it is not (counted as a retry); false if it never became so. Where
// the system refuses the request, it is made again with this thread's input
// attached to the foreground thread's.
bool BringToFront(HWND hwnd);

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

POINT CenterOf(const RECT& rect);

}  // namespace e2e
