#!/usr/bin/env bash
# Builds the benchmarks and runs them under Wine in a Wine prefix of their
# own (build/benchprefix), so other programs' windows do not count; prints a
# short table and writes it to build/bench/results.md.
#
#   bash bench/run.sh [--runs N] [--study]
#
# N: runs of each side, default 7. --study also runs the study of how Wine
# answers the walk's window queries (wine_walk_study.exe), which measures
# the platform rather than the program, and adds its tables.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=7
study=
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --study) study=1; shift ;;
    *) echo "usage: bash bench/run.sh [--runs N] [--study]" >&2; exit 2 ;;
  esac
done

# On four cores: on a many-core virtual machine the wineserver round trips
# otherwise vary with the cores the scheduler wakes, by a third from one
# run to the next.
if [ -z "${HOLTSCAN_BENCH_PINNED:-}" ] && command -v taskset >/dev/null && [ "$(nproc)" -gt 4 ]; then
  export HOLTSCAN_BENCH_PINNED=1
  exec taskset -c 0-3 bash "$0" "$@"
fi

if [ ! -f build/cross/build.ninja ]; then
  bash tools/build.sh cross
fi
echo "bench: building" >&2
cmake --build build/cross --target bench >/dev/null

export WINEPREFIX="$root/build/benchprefix"
. tools/wine-env.sh
unset DISPLAY
xvfb_ensure >&2
wine_prefix_init >&2

bin="$root/build/cross/bin"
benchdir="$root/build/cross/bench"
exe_dos="Z:${bin//\//\\}\\Holtscan.exe"
out="$root/build/bench"
mkdir -p "$out"
results="$out/results.md"

size=$(stat -c %s "$bin/Holtscan.exe")
stripped=$(mktemp)
i686-w64-mingw32-strip -o "$stripped" "$bin/Holtscan.exe"
stripped_size=$(stat -c %s "$stripped")
rm -f "$stripped"
if i686-w64-mingw32-objdump -h "$bin/Holtscan.exe" | grep -q '\.debug_'; then
  symbols="carries symbols"
else
  symbols="stripped"
fi
minimal_size=$(stat -c %s "$benchdir/minimal_list.exe")

echo "bench: the fill (a few minutes)" >&2
fill=$(wine "$benchdir/fill_bench.exe" "$exe_dos" --runs "$runs" --phases | tr -d '\r')
echo "bench: start-up and memory" >&2
launch=$(wine "$benchdir/launch_bench.exe" "$exe_dos" --runs "$((runs + 2))" | tr -d '\r')
walk_study=
if [ -n "$study" ]; then
  echo "bench: the study of Wine's window queries" >&2
  walk_study=$(wine "$benchdir/wine_walk_study.exe" --runs "$runs" | tr -d '\r')
fi

{
  echo "# Holtscan benchmarks"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(wine --version 2>/dev/null), a Wine prefix of its own."
  echo
  echo "$fill"
  echo
  echo "$launch"
  echo
  echo "Size of the executable:"
  echo
  echo "| file | bytes | |"
  echo "|---|---:|---|"
  echo "| Holtscan.exe | $size | $symbols |"
  echo "| Holtscan.exe, stripped | $stripped_size | |"
  echo "| minimal_list.exe | $minimal_size | |"
  if [ -n "$walk_study" ]; then
    echo
    echo "## Study: Wine's answers to the walk's window queries"
    echo
    echo "$walk_study"
  fi
} >"$results"

cat "$results"
echo "bench: written to $results" >&2

# The prefix's own programs end once ours have; then its display can go.
timeout 60 wineserver -w 2>/dev/null || true
if [ -n "${HOLTSCAN_XVFB_PID:-}" ]; then kill "$HOLTSCAN_XVFB_PID" 2>/dev/null || true; fi
