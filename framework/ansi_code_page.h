// The process's ANSI code page as the text walks ask it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/text_walk.h"

// Bytes for a path of up to MAX_PATH UTF-16 units in the ANSI code page:
// in UTF-8 a unit takes up to three bytes (a surrogate pair four for two).
inline constexpr DWORD kAnsiPathSize = MAX_PATH * 3;

// IsDBCSLeadByte asks the code page CP_ACP names, the process's: under the
// UTF-8 code page no byte is a lead byte of a double-byte character.
class CAnsiCodePage final : public holtscan::LeadByteTest {
public:
    bool IsLeadByte(unsigned char byte) const override { return ::IsDBCSLeadByte(byte) != FALSE; }
    bool IsUtf8() const override { return ::GetACP() == CP_UTF8; }
};

// A name as a box shows it: shortened in the middle beyond what a box can
// show, so that the box's own words around it stay readable.
inline std::string BoxName(std::string_view name)
{
    return holtscan::ShortenMiddle(name, holtscan::kBoxTextChars, CAnsiCodePage());
}
