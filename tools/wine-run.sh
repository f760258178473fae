#!/usr/bin/env bash
# Runs one Win32 program under Wine (CTest's emulator) in a Wine prefix and
# on an X display of its own, so that tests run side by side without
# sharing a desktop, its focus, or a registry. The prefix is a copy of a
# template made once (a copy takes a tenth of a second, wineboot ten);
# the programs a test starts inherit it. When the program ends, so do the
# prefix's wineserver and every Wine process of it, and the display.
#
#   HOLTSCAN_WINE_TEMPLATE  the template (default build/cross/wine/template)
#   HOLTSCAN_KEEP_PREFIX=1  keep the copy for a look afterwards
set -u
here=$(cd "$(dirname "$0")" && pwd)
export HOLTSCAN_ROOT=${HOLTSCAN_ROOT:-$(cd "$here/.." && pwd)}
template=${HOLTSCAN_WINE_TEMPLATE:-$HOLTSCAN_ROOT/build/cross/wine/template}
runs=$(dirname "$template")/runs
unset WINEPREFIX WINESERVERSOCKET DISPLAY
. "$here/wine-env.sh"

bash "$here/wine-template.sh" "$template" || exit 1

mkdir -p "$runs"
run=$(mktemp -d "$runs/$(basename "${1%.exe}").XXXXXX") || exit 1
wine_prefix_copy "$template" "$run/prefix" || exit 1
export WINEPREFIX="$run/prefix"

cleanup() {
  trap - EXIT INT TERM
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  wineserver -k 2>/dev/null
  # -k returns before the server has gone; its socket keeps the copy busy.
  timeout 10 wineserver -w 2>/dev/null
  xvfb_stop
  if [ -z "${HOLTSCAN_KEEP_PREFIX:-}" ]; then
    rm -rf "$run"
  fi
}
trap cleanup EXIT
trap 'exit 143' INT TERM

# Written for the sweep in tools/test.sh, which ends what a test killed
# outright (CTest's timeout) left behind.
xvfb_start || exit 1
echo "$HOLTSCAN_XVFB_PID" >"$run/xvfb.pid"
wine_desktop_up
xvfb_ours_running || { echo "wine-run: the test's X server ended before the test began" >&2; exit 1; }

wine "$@" &
pid=$!
wait "$pid"
status=$?
pid=""
exit $status
