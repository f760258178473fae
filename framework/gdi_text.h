// Text that the program measures or draws with GDI itself.
//
// The program's texts are in the process's ANSI code page, which its
// manifest makes UTF-8 where Windows honours that. GDI's ANSI text functions
// keep converting with the system's code page instead, so every such text
// goes through here: converted with CP_ACP (the process's code page), then
// handed to the wide form. tools/check-gdi-text.sh fails the tests when
// anything else in the program calls a GDI ANSI text function.
#pragma once

#include <windows.h>

#include <string_view>

namespace gdi {

// The extent of the text as one line in the font selected into dc.
SIZE TextExtent(HDC dc, std::string_view text) noexcept;

}  // namespace gdi
