#!/usr/bin/env bash
# Ends what tests killed outright (CTest's timeout) left behind in their
# prefix copies: the copy's wineserver with its programs, the display the
# test started, and the copy itself (kept with HOLTSCAN_KEEP_PREFIX=1).
#
#   tools/wine-sweep.sh [DIR]   (default build/cross/wine/runs)
set -u
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-$(cd "$here/.." && pwd)/build/cross/wine/runs}
[ -d "$runs" ] || exit 0
for run in "$runs"/*/; do
  [ -d "$run" ] || continue
  run=${run%/}
  WINEPREFIX="$run/prefix" wineserver -k 2>/dev/null
  pid=$(cat "$run/xvfb.pid" 2>/dev/null)
  # Only a server that is still the one the test started.
  if [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '^Xvfb -displayfd'; then
    kill "$pid" 2>/dev/null
  fi
  [ -n "${HOLTSCAN_KEEP_PREFIX:-}" ] && continue
  echo "test: removed what $(basename "$run") left behind"
  rm -rf "$run"
done
