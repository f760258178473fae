// The process's ANSI code page as the text walks ask it.
#pragma once

#include <windows.h>

#include "framework/text_walk.h"

// IsDBCSLeadByte asks the code page CP_ACP names, the process's: under the
// UTF-8 code page no byte is a lead byte of a double-byte character.
class CAnsiCodePage final : public holtscan::LeadByteTest {
public:
    bool IsLeadByte(unsigned char byte) const override { return ::IsDBCSLeadByte(byte) != FALSE; }
};
