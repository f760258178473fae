// A module that, loaded into a running program, starts a thread there that
// owns one titled top-level window, hidden. What the window does when it is
// asked for its text is set from outside with kSetBehaviour.
#pragma once

#include <windows.h>

namespace own_thread_window {

constexpr char kDllName[] = "own_thread_window.dll";
constexpr char kClassName[] = "HoltscanOwnThreadWindow";
// Longer in UTF-8 bytes than twice its count of characters.
constexpr wchar_t kTitle[] = L"Own thread 日本語の題名はこの窓の文字数を三倍にします end";

// wParam: a Behaviour; lParam: the window a close is sent to. Answers 1.
constexpr UINT kSetBehaviour = WM_APP + 1;

enum Behaviour : WPARAM {
    kAnswers,           // as any window does
    kClosesTarget,      // sends WM_CLOSE to the target from its next WM_GETTEXT
    kSleeps,            // sleeps 6 s inside its next WM_GETTEXT
    kCountsCharacters,  // WM_GETTEXTLENGTH gives its characters, not its bytes
};

constexpr DWORD kSleepMs = 6000;

}  // namespace own_thread_window
