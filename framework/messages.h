// The framework's own window messages, in one place so that no two share a
// number by accident.
#pragma once

#include <windows.h>

inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;  // wParam: string id, or lParam: text
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;   // wParam: disable commands nobody handles
inline constexpr UINT WM_INITIALUPDATE = 0x0364;     // sent to views
inline constexpr UINT WM_FLOATSTATUS = 0x036D;       // to a floating bar's window: wParam TRUE to look active
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;      // + message: reflected to the child
inline constexpr UINT WM_CTLCOLOR = 0x0019;          // all WM_CTLCOLORxxx, reflected as one
inline constexpr UINT WM_REFLECT_CTLCOLOR = WM_REFLECT_BASE + WM_CTLCOLOR;  // 0xBC19

// A message of the system's own that its headers do not name.
inline constexpr UINT WM_SYSTIMER = 0x0118;  // the caret's blink: no reason for idle work
