#!/usr/bin/env bash
# Sets up the machine, builds Holtscan and starts it under Wine. With an X
# display it opens there; without one it starts a virtual display of its
# own, saves a screenshot of the desktop once the main window has painted,
# prints its path and keeps running until interrupted.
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
  xvfb_start
  echo "run: virtual display $DISPLAY"
fi
# Programs of this prefix still running from an earlier start keep its
# desktop on that start's display; a new program would join them there.
wineserver -k 2>/dev/null || true
timeout 10 wineserver -w 2>/dev/null || true
wine_prefix_init

exe="$root/build/cross/bin/Holtscan.exe"
echo "run: starting $exe (copy this file to a Windows machine to run it there)"
wine "$exe" "$@" &
pid=$!
await=""
stop() {
  trap - INT TERM EXIT
  kill "$pid" ${await:+"$await"} 2>/dev/null || true
  if [ "$headless" = 1 ]; then
    wineserver -k 2>/dev/null || true
    xvfb_stop
  fi
}
trap 'stop; exit 0' INT TERM
trap stop EXIT
if [ "$headless" = 1 ]; then
  wait_seconds=60
  wine "$root/build/cross/tools/await_frame.exe" "$wait_seconds" &
  await=$!
  # Whichever ends first: the window painted (or never did), or Holtscan.
  wait -n "$pid" "$await" && ended=0 || ended=$?
  if kill -0 "$await" 2>/dev/null; then
    echo "run: Holtscan ended (status $ended) before its main window appeared" >&2
    exit 1
  fi
  if [ "$ended" != 0 ]; then
    echo "run: Holtscan's main window did not appear painted within $wait_seconds s" >&2
    exit 1
  fi
  await=""
  if ! xvfb_ours_running; then
    echo "run: the virtual display $DISPLAY ended under Holtscan" >&2
    exit 1
  fi
  mkdir -p build/screenshots
  shot="$root/build/screenshots/holtscan-$(date +%Y%m%d-%H%M%S).png"
  # The screen is the desktop's size; the crop keeps it so on a larger one.
  import -window root -crop "${HOLTSCAN_DESKTOP_SIZE}+0+0" +repage "$shot"
  echo "run: screenshot of the desktop: $shot"
  echo "run: Holtscan keeps running on the virtual display $DISPLAY; press Ctrl+C to stop"
fi
wait "$pid" || true
