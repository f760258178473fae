#!/usr/bin/env bash
# Sets up the machine, builds Holtscan and starts it under Wine. With an X
# display it opens there; without one it starts a virtual display, saves a
# screenshot of the desktop once the main window has painted, prints its
# path and keeps running until interrupted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh
bash tools/build.sh program
. tools/wine-env.sh
headless=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  unset DISPLAY
  headless=1
  xvfb_ensure
fi
wine_prefix_init
exe="$root/build/cross/bin/Holtscan.exe"
echo "run: starting $exe (copy this file to a Windows machine to run it there)"
wine "$exe" "$@" &
pid=$!
stop() {
  kill "$pid" 2>/dev/null
  [ -n "${HOLTSCAN_XVFB_PID:-}" ] && { wineserver -k 2>/dev/null; kill "$HOLTSCAN_XVFB_PID" 2>/dev/null; }
  exit 0
}
trap stop INT TERM
if [ "$headless" = 1 ]; then
  # Painted: the frame is mapped and its status line is up.
  for _ in $(seq 1 100); do
    if xdotool search --name '^Holtscan$' >/dev/null 2>&1; then break; fi
    sleep 0.2
  done
  sleep 1
  mkdir -p build/screenshots
  shot="$root/build/screenshots/holtscan-$(date +%Y%m%d-%H%M%S).png"
  import -window root "$shot"
  echo "run: screenshot of the desktop: $shot"
  echo "run: Holtscan keeps running on the virtual display $DISPLAY; press Ctrl+C to stop"
fi
wait $pid || true
