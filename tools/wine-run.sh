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
#   HOLTSCAN_WINE_TEMPLATE  the template (default build/cross/wine/template,
#                           or template-win64 for a 64-bit prefix)
#   HOLTSCAN_WINEARCH       win32 (the default) or win64: the kind of prefix
#                           for a test that does not run from the kit
#   HOLTSCAN_KIT_WINEARCH   the same for a test of the kit (default win64)
#   HOLTSCAN_KEEP_PREFIX=1  keep the copy for a look afterwards
#   HOLTSCAN_WINE_LOCALE    a Unix locale for Wine, such as ja_JP.UTF-8 for
#                           a system whose ANSI code page is 932; made once
#                           under the build tree, beside the template
#
# A test of the kit (build/cross/kit/tests.txt) runs from the kit, as on
# Windows: the kit on C: of the prefix, no drive that reaches the Linux
# file system, HOLTSCAN_BIN, HOLTSCAN_EXE and HOLTSCAN_ARTIFACTS in its
# terms, and beside it another program's titled windows (shown, minimized,
# hidden, always on top where programs open), which no test may touch: a
# test that minimizes, shows, hides or closes one of them, or clicks or
# types into one, fails. It runs in a 64-bit prefix, so our 32-bit
# programs run under WOW64. Screenshots are copied back to the Linux
# artifacts folder. Tests named in build/cross/kit-needs-linux.txt still
# run from the build tree with the Z: drive.
#
#   wine-run.sh --kit PROGRAM ARGS...   runs PROGRAM (cmd, say) in the kit's top
#                                       folder; its logs are kept in build/cross/kit-run
#   wine-run.sh --kit --bench PROGRAM ARGS...
#                                       the same without the heap checking, for the
#                                       kit's benchmarks: it has every allocation check
#                                       the heap, which made a fill of 5,000 rows take
#                                       three to five times as long
set -u
here=$(cd "$(dirname "$0")" && pwd)
export HOLTSCAN_ROOT=${HOLTSCAN_ROOT:-$(cd "$here/.." && pwd)}
wine_dir=$(dirname "${HOLTSCAN_WINE_TEMPLATE:-$HOLTSCAN_ROOT/build/cross/wine/template}")
kit=${HOLTSCAN_KIT_DIR:-$(dirname "$wine_dir")/kit}
kit_mode=""
heap_check=1
if [ "${1:-}" = "--kit" ]; then
  shift
  kit_mode=top
  if [ "${1:-}" = "--bench" ]; then
    shift
    heap_check=0
  fi
  # The kit's print tests add a printer with Wine's AddPrinterA, whose own
  # frees are told as heap warnings, and a close that ends the driver's
  # print-to-file dialog has Wine free a pointer into its own DLL: the
  # patterns those tests get one by one.
  benign=':warn:heap:unsafe_block_from_ptr heap [0-9A-F]+, block ([0-9A-F]+: mismatching heap|7B[0-9A-F]{6}: invalid (ptr alignment|base offset))$'
  : "${HOLTSCAN_WINE_HEAP_BENIGN=$benign}"
elif [ -f "$kit/tests.txt" ]; then
  program=$(basename "$1")
  # A line's program is its first word after the time-out without a "=".
  if tr -d '\r' <"$kit/tests.txt" |
    awk -v p="$program" '!/^#/ { for (i = 3; i <= NF; ++i) if ($i !~ /=/) { if ($i == p) found = 1; break } } END { exit !found }' &&
    ! grep -qx "${program%.exe}" "$(dirname "$kit")/kit-needs-linux.txt" 2>/dev/null; then
    kit_mode=bin
  fi
fi
# The kit runs in a 64-bit prefix, under WOW64 as on nearly every Windows
# today; the tests that need Linux stay in a 32-bit one.
if [ -n "$kit_mode" ]; then
  export HOLTSCAN_WINEARCH=${HOLTSCAN_KIT_WINEARCH:-win64}
fi

unset WINEPREFIX WINESERVERSOCKET DISPLAY
. "$here/wine-env.sh"
template=${HOLTSCAN_WINE_TEMPLATE:-$(wine_template_default)}
runs=$wine_dir/runs
# After what the caller asked for, so that no setting turns the check off.
[ "$heap_check" = 1 ] && export WINEDEBUG="$WINEDEBUG,err+heap,warn+heap"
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

kit_c="$WINEPREFIX/drive_c/holtscan-tests"
kit_dos='C:\holtscan-tests'
if [ -n "$kit_mode" ]; then
  # The programs are only read: links, as for the prefix's DLLs.
  cp -al "$kit" "$kit_c" || exit 1
  mkdir -p "$kit_c/artifacts"
  for drive in "$WINEPREFIX"/dosdevices/*; do
    case $(basename "$drive") in
    c:) ;;
    ?: | ?::) rm -f "$drive" ;;
    esac
  done
  build_bin=${HOLTSCAN_BIN:-}
  export HOLTSCAN_BIN="$kit_dos\\bin"
  if [ -n "${HOLTSCAN_EXE:-}" ] && [ -n "$build_bin" ]; then
    rel=${HOLTSCAN_EXE#"$build_bin"/}
    export HOLTSCAN_EXE="$kit_dos\\bin\\${rel//\//\\}"
  fi
  artifacts_out=${HOLTSCAN_ARTIFACTS:-$(dirname "$kit")/artifacts}
  export HOLTSCAN_ARTIFACTS="$kit_dos\\artifacts"
  if [ "$kit_mode" = bin ]; then
    set -- "$kit_dos\\bin\\$(basename "$1")" "${@:2}"
    cd "$kit_c/bin" || exit 1
  else
    cd "$kit_c" || exit 1
  fi
  kind="a 32-bit prefix"
  [ -d "$WINEPREFIX/drive_c/windows/syswow64" ] && kind="a 64-bit prefix (WOW64)"
  echo "wine-run: from the kit on C: of $kind, no drive to the Linux file system: $*" >&2
fi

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

bystander_log="$WINEPREFIX/drive_c/bystander.log"
if [ -n "$kit_mode" ]; then
  # HOLTSCAN_BYSTANDER_FRONT=MS adds a chat window that takes the foreground
  # every MS milliseconds: tests then fail, but only for that reason.
  wine "$kit_dos\\bin\\winfixture.exe" --input --log 'C:\bystander.log' "title=Bystander notes" \
    "title=Bystander mail;minimized" "title=Bystander tray;hidden" \
    "title=Bystander sticky note;topmost;at=180,180,260,140" \
    ${HOLTSCAN_BYSTANDER_FRONT:+"title=Bystander chat;front=$HOLTSCAN_BYSTANDER_FRONT"} </dev/null >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    grep -q ' READY ' "$bystander_log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q ' READY ' "$bystander_log" 2>/dev/null || { echo "wine-run: the bystander's windows did not come up" >&2; exit 1; }
fi

# Wine's stderr is passed through as it comes and kept for the check.
exec {err}> >(tee "$run/stderr" >&2)
tee_pid=$!
wine "$@" 2>&$err &
pid=$!
exec {err}>&-
wait "$pid"
status=$?
pid=""
if [ -n "$kit_mode" ]; then
  touched=$(sed '1,/ READY /d' "$bystander_log")
  if [ -n "$touched" ]; then
    # Tagged as GoogleTest tags a failure, so that the tests' fail pattern sees it.
    echo "[  FAILED  ] wine-run: the test acted on another program's windows:" >&2
    # What each window was given, by its title, then the log's own lines.
    awk '$4 == "CREATED" { title[$2] = substr($0, index($0, $5)) }
      $4 == "READY" { ready = 1; next }
      ready { count["\"" title[$2] "\" " $4]++ }
      END { for (k in count) print "  " k " x" count[k] }' "$bystander_log" >&2
    printf '%s\n' "$touched" >&2
    [ "$status" = 0 ] && status=1
  fi
  if [ -n "$(ls -A "$kit_c/artifacts")" ]; then
    mkdir -p "$artifacts_out"
    cp -r "$kit_c/artifacts/." "$artifacts_out/"
  fi
  # What run-tests.cmd and run-bench.cmd leave, for a look afterwards.
  if [ "$kit_mode" = top ]; then
    kept="$(dirname "$kit")/kit-run"
    rm -rf "$kept"
    mkdir -p "$kept"
    cp -r "$kit_c/logs" "$kit_c"/bench-results.md "$kept/" 2>/dev/null
  fi
fi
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
