#!/usr/bin/env bash
# Runs one Win32 program under Wine (CTest's emulator) in a Wine prefix and
# on an X display of its own, so that tests run side by side without
# sharing a desktop, its focus, or a registry. The prefix is a copy of a
# template made once (a copy takes a tenth of a second, wineboot ten);
# the programs a test starts inherit it. When the program ends, so do the
# prefix's wineserver and every Wine process of it, and the display.
#
# Wine checks the heap as it goes: a freed block is filled with 0xFEEEFEEE,
# so a call through a deleted object faults at once instead of running on,
# and a bad free or a damaged block is told as a heap warning or error on
# stderr. Any such line, from the program or from any it started, fails
# the run.
#
#   HOLTSCAN_WINE_HEAP_BENIGN  a pattern of heap lines that Wine's own code
#                           prints for what a test does, not counted
#   HOLTSCAN_WINE_TEMPLATE  the template (default build/cross/wine/template)
#   HOLTSCAN_KEEP_PREFIX=1  keep the copy for a look afterwards
#   HOLTSCAN_WINE_LOCALE    a Unix locale for Wine, such as ja_JP.UTF-8 for
#                           a system whose ANSI code page is 932; made once
#                           under the build tree, beside the template
set -u
here=$(cd "$(dirname "$0")" && pwd)
export HOLTSCAN_ROOT=${HOLTSCAN_ROOT:-$(cd "$here/.." && pwd)}
template=${HOLTSCAN_WINE_TEMPLATE:-$HOLTSCAN_ROOT/build/cross/wine/template}
runs=$(dirname "$template")/runs
unset WINEPREFIX WINESERVERSOCKET DISPLAY
. "$here/wine-env.sh"
# After what the caller asked for, so that no setting turns the check off.
export WINEDEBUG="$WINEDEBUG,err+heap,warn+heap"
# A program that faults ends there: Wine's debugger would wait for no one
# until the test's time ran out.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"

bash "$here/wine-template.sh" "$template" || exit 1

# Wine takes the system's code page from the Unix locale, which need not be
# generated on this machine: it is made in a folder of our own.
if [ -n "${HOLTSCAN_WINE_LOCALE:-}" ]; then
  locales=$(dirname "$template")/locales
  mkdir -p "$locales"
  (
    flock 8
    [ -d "$locales/$HOLTSCAN_WINE_LOCALE" ] ||
      localedef -i "${HOLTSCAN_WINE_LOCALE%%.*}" -f "${HOLTSCAN_WINE_LOCALE#*.}" "$locales/$HOLTSCAN_WINE_LOCALE"
  ) 8>"$locales.lock" || { echo "wine-run: cannot make the locale $HOLTSCAN_WINE_LOCALE" >&2; exit 1; }
  export LOCPATH=$locales LC_ALL=$HOLTSCAN_WINE_LOCALE
fi

mkdir -p "$runs"
run=$(mktemp -d "$runs/$(basename "${1%.exe}").XXXXXX") || exit 1
wine_prefix_copy "$template" "$run/prefix" || exit 1
export WINEPREFIX="$run/prefix"

# Ends every Wine process of the prefix, and so its server.
end_wine() {
  wineserver -k 2>/dev/null
  # -k returns before the server has gone; its socket keeps the copy busy.
  timeout 10 wineserver -w 2>/dev/null
}

cleanup() {
  trap - EXIT INT TERM
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  end_wine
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

# Wine's stderr is passed through as it comes and kept for the check.
exec {err}> >(tee "$run/stderr" >&2)
tee_pid=$!
wine "$@" 2>&$err &
pid=$!
exec {err}>&-
wait "$pid"
status=$?
pid=""
# The tee ends once no process holds the pipe: programs the test started
# and left running hold it too.
end_wine
wait "$tee_pid"
heap=$(grep -E '^([0-9a-f]+:)+(err|warn):heap:' "$run/stderr" |
  grep -cvE "${HOLTSCAN_WINE_HEAP_BENIGN:-^\$}")
if [ "$heap" -gt 0 ]; then
  echo "wine-run: Wine found heap errors ($heap lines above)" >&2
  [ "$status" = 0 ] && status=1
fi
exit $status
