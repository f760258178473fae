#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the source
# layout check, native unit tests and fuzzers (with AddressSanitizer and
# UndefinedBehaviorSanitizer), then the Win32 and end-to-end tests under
# Wine, side by side, each in a Wine prefix and on a virtual display of its
# own (tools/wine-run.sh). The tests of the test kit run from the kit the
# build keeps (build/cross/kit) as they would on Windows, and one test runs
# a part of it through run-tests.cmd under Wine's cmd.
#
#   HOLTSCAN_TEST_JOBS=N   Wine tests at a time (default: half the cores, at least 2)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh || exit 1
# Before any Wine program runs, so that Wine finds the printer.
bash tools/pdf-printer.sh || exit 1

wine_dir="$root/build/cross/wine"
bash tools/wine-sweep.sh "$wine_dir/runs"
# The prefixes the Wine tests copy, 32-bit and for the kit 64-bit, are made
# (when they must be) beside the build: wineboot mostly waits.
bash tools/wine-template.sh "$wine_dir/template" &
template=$!
HOLTSCAN_WINEARCH=win64 bash tools/wine-template.sh "$wine_dir/template-win64" &
template64=$!
bash tools/build.sh all || { wait "$template" "$template64"; exit 1; }
status=0
bash tools/format-check.sh || status=1
# Only this run's screenshots: a fault's picture left from an earlier run
# would read as this run's.
rm -rf build/cross/artifacts
mkdir -p build/cross/artifacts

echo "test: native unit tests and fuzzers"
ctest --test-dir build/native --output-on-failure -j "$(nproc)" || status=1
wait "$template" || exit 1
wait "$template64" || exit 1

# The longest tests start first. A Wine test mostly waits for windows, but
# its timing assertions need a machine that is not loaded: on 15 cores, 10
# at a time took 74-77 s against 112-157 s for 7, and on a slow hour failed
# two of them, where 7 passed. So half the cores, and a 2-core machine
# runs two.
cores=$(nproc)
jobs=${HOLTSCAN_TEST_JOBS:-$((cores / 2 > 2 ? cores / 2 : 2))}
echo "test: Win32 and end-to-end tests under Wine, $jobs at a time"
ctest --test-dir build/cross --output-on-failure -j "$jobs" || status=1
bash tools/wine-sweep.sh "$wine_dir/runs"

# Screenshots the tests kept, as PNG beside the originals.
for bmp in build/cross/artifacts/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" 2>/dev/null && rm -f "$bmp"
done
ls build/cross/artifacts/*.png >/dev/null 2>&1 && echo "test: screenshots in build/cross/artifacts"
exit $status
