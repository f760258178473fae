#!/usr/bin/env bash
# Fails when an object of the program, other than framework/gdi_text.cpp's,
# calls one of GDI's ANSI text functions: those convert with the system's
# code page, not the program's, so its texts must reach GDI through that
# helper's wide calls. Reads what each object imports, so a call through a
# macro (TextOut, DrawText) is found as well as one spelled out.
#
#   tools/check-gdi-text.sh NM LIBRARY_OR_OBJECT...
set -uo pipefail
nm=$1
shift
functions='TextOutA|ExtTextOutA|PolyTextOutA|TabbedTextOutA|DrawTextA|DrawTextExA|GrayStringA|DrawStateA'
functions+='|GetTextExtentPointA|GetTextExtentPoint32A|GetTextExtentExPointA|GetTabbedTextExtentA'
functions+='|GetCharWidthA|GetCharWidth32A|GetCharWidthFloatA|GetCharABCWidthsA|GetCharABCWidthsFloatA'
functions+='|GetCharacterPlacementA|GetGlyphIndicesA|GetGlyphOutlineA|GetKerningPairsA|GetTextFaceA'
found=$("$nm" -A -u "$@" 2>/dev/null | grep -E "__imp__($functions)@[0-9]+$" | grep -v 'gdi_text\.cpp\.obj')
if [ -n "$found" ]; then
  echo "GDI ANSI text functions called outside framework/gdi_text.cpp:"
  echo "$found" | sed -E 's/^(.*\/)?([^/]*): +U +__imp__(.*)@[0-9]+$/  \2: \3/'
  exit 1
fi
echo "no GDI ANSI text function outside framework/gdi_text.cpp"
