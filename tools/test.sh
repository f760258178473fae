#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: native unit
# tests and fuzzers (with AddressSanitizer and UndefinedBehaviorSanitizer),
# then the Win32 and end-to-end tests under Wine in a virtual display.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh || exit 1
bash tools/build.sh all || exit 1
# Before any Wine program runs, so that Wine finds the printer.
bash tools/pdf-printer.sh || exit 1

. tools/wine-env.sh
unset DISPLAY
xvfb_ensure || exit 1
wine_prefix_init
wineserver -p 2>/dev/null || true
wine_desktop_up
mkdir -p build/cross/artifacts

status=0
echo "test: native unit tests and fuzzers"
ctest --test-dir build/native --output-on-failure -j "$(nproc)" || status=1
echo "test: Win32 and end-to-end tests under Wine"
# One at a time: they share the desktop, its focus and its Z-order.
ctest --test-dir build/cross --output-on-failure || status=1

# Screenshots the tests kept, as PNG beside the originals.
for bmp in build/cross/artifacts/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" 2>/dev/null && rm -f "$bmp"
done
ls build/cross/artifacts/*.png >/dev/null 2>&1 && echo "test: screenshots in build/cross/artifacts"

wineserver -k 2>/dev/null || true
[ -n "${HOLTSCAN_XVFB_PID:-}" ] && kill "$HOLTSCAN_XVFB_PID" 2>/dev/null
exit $status
