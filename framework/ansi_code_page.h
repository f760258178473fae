// The process's ANSI code page as the text walks ask it.
#pragma once

#include <windows.h>

#include "framework/text_walk.h"

// Bytes for a path of up to MAX_PATH UTF-16 units in the ANSI code page:
// in UTF-8 a unit takes up to three bytes (a surrogate pair four for two).
inline constexpr DWORD kAnsiPathSize = MAX_PATH * 3;

// IsDBCSLeadByte asks the code page CP_ACP names, the process's: under the
// UTF-8 code page no byte is a lead byte of a double-byte character.
class CAnsiCodePage final : public holtscan::LeadByteTest {
public:
    bool IsLeadByte(unsigned char byte) const override { return ::IsDBCSLeadByte(byte) != FALSE; }
};
