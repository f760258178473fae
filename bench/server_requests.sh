#!/usr/bin/env bash
# Counts the requests each start of Holtscan and of the minimal list
# program makes to the Wine server, from the process's first request to
# its final caption (the start-up benchmark's mark), in a prefix and on a
# display of its own. A start's time under Wine goes mostly in these round
# trips, and unlike the time their number does not change with the load
# of the machine: the same build counts the same from run to run.
#
#   bash bench/server_requests.sh [HOLTSCAN_EXE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ ! -f build/cross/build.ninja ]; then
  bash tools/build.sh cross
fi
cmake --build build/cross --target bench holtscan >/dev/null
holtscan=${1:-$root/build/cross/bin/Holtscan.exe}
minimal=$root/build/cross/bench/minimal_list.exe

export WINEPREFIX="$root/build/requestprefix"
. tools/wine-env.sh
unset DISPLAY
xvfb_start
wine_prefix_init >/dev/null
trace=$(mktemp)
stop() {
  wineserver -k 2>/dev/null || true
  xvfb_stop
  rm -f "$trace"
}
trap stop EXIT
wineserver -k 2>/dev/null || true
# The server traces every request of every client; it is started before
# any of them and kept up between the starts, as it is while one uses Wine.
wineserver -f -d1 -p30 2>"$trace" &
sleep 0.5
wine cmd /c exit >/dev/null 2>&1
sleep 2

count() {  # EXE FRAME_CLASS CAPTION
  local from
  from=$(wc -l <"$trace")
  wine "$1" >/dev/null 2>&1 &
  sleep 6
  wine taskkill /f /im "$(basename "$1")" >/dev/null 2>&1 || true
  sleep 1
  tail -n +"$from" "$trace" >"$trace.one"
  python3 bench/server_requests.py "$trace.one" "$2" "$3"
  rm -f "$trace.one"
}

echo "Requests to the Wine server of one start, from the process's first to its final caption:"
echo
echo "| program | before its first window | first window to the mark | in all | most made after the first window |"
echo "|---|---:|---:|---:|---|"
for run in 1 2; do
  read -r mb ma mt mc < <(count "$minimal" MinimalListFrame "Minimal list")
  read -r hb ha ht hc < <(count "$holtscan" HoltscanFrame Holtscan)
  echo "| minimal_list.exe | $mb | $ma | $mt | $mc |"
  echo "| Holtscan.exe | $hb | $ha | $ht | $hc |"
done
echo
echo "Holtscan.exe against the minimal list program: $(awk -v h="$ht" -v m="$mt" 'BEGIN { printf "%.2fx", h / m }')"
