#!/usr/bin/env bash
# Makes the README's picture of the main window, docs/holtscan.png, from a
# real run: Holtscan as it ships, under Wine in a prefix and on a virtual
# display of its own, beside a few windows of a helper in each state the
# list shows (one maximized, one minimized, one hidden), cropped to the frame.
#
#   bash tools/screenshot.sh [OUT.png]     (default docs/holtscan.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${1:-$root/docs/holtscan.png}
bash tools/setup.sh >/dev/null
bash tools/build.sh program >/dev/null
cmake --build build/cross --target winfixture >/dev/null

export WINEPREFIX="$root/build/screenshot-prefix"
. tools/wine-env.sh
unset DISPLAY
xvfb_start
wine_prefix_init >/dev/null
stop() {
  wineserver -k 2>/dev/null || true
  xvfb_stop
}
trap stop EXIT

bin="$root/build/cross/bin"
# Windows of the kinds a desktop has, in the states the columns show.
wine "$bin/winfixture.exe" \
  "title=Quarterly report.txt - Notepad" \
  "title=Inbox - Mail;minimized" \
  "title=Build log;maximized" \
  "title=Clipboard helper;hidden" \
  "title=Calculator" >/dev/null 2>&1 &
# Its five windows are up well within this; Holtscan lists what is there
# when it starts.
sleep 3
wine "$bin/Holtscan.exe" >/dev/null 2>&1 &
rect=$(wine "$root/build/cross/tools/await_frame.exe" 60 --rect | tr -d '\r')
[ -n "$rect" ] || { echo "screenshot: Holtscan's window did not appear" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
import -window root -crop "$rect" +repage "$out"
echo "screenshot: $out ($rect)"
