// The framework's own window messages, in one place so that no two share a
// number by accident.
#pragma once

#include <windows.h>

// Some go to every child window, common controls included: they lie in the
// range that no system window class uses, above WM_APP.
inline constexpr UINT WM_SETMESSAGESTRING = WM_APP + 0x100;  // wParam: string id, or lParam: text
inline constexpr UINT WM_IDLEUPDATECMDUI = WM_APP + 0x101;   // wParam: disable commands nobody handles
inline constexpr UINT WM_INITIALUPDATE = WM_APP + 0x102;     // sent to views
inline constexpr UINT WM_FLOATSTATUS = WM_APP + 0x103;       // to a floating bar: wParam TRUE to look active
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;              // + message: reflected to the child
inline constexpr UINT WM_CTLCOLOR = 0x0019;                  // all WM_CTLCOLORxxx, reflected as one
inline constexpr UINT WM_REFLECT_CTLCOLOR = WM_REFLECT_BASE + WM_CTLCOLOR;  // 0xBC19

// A message of the system's own that its headers do not name.
inline constexpr UINT WM_SYSTIMER = 0x0118;  // the caret's blink: no reason for idle work
