#!/usr/bin/env bash
# Fills DIR with the test kit: run-tests.cmd and run-bench.cmd at the top,
# the release and checked Holtscan.exe, the Win32 and end-to-end tests with
# their fixtures and resource modules, the benchmarks, tests.txt and the
# README. The build keeps the kit in build/cross/kit; this builds what
# changed and copies it.
#
#   bash tools/kit.sh DIR     (DIR: missing, empty, or an earlier kit)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: bash tools/kit.sh DIR" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
if [ -n "$(ls -A "$dir")" ] && [ ! -f "$dir/run-tests.cmd" ]; then
  echo "kit: $dir holds something other than a kit; name an empty folder" >&2
  exit 1
fi
cd "$root"
bash tools/build.sh cross >&2
find "$dir" -mindepth 1 -delete
cp -a build/cross/kit/. "$dir/"
echo "kit: $(find "$dir" -type f | wc -l) files in $dir" >&2
