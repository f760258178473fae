#!/usr/bin/env bash
# Builds the release again from a copy of this tree in a folder of another
# name, later, with every source file's time changed, and checks that it
# gives the bytes of a release made before: Holtscan.exe, both zips and
# SHA256SUMS.
#
#   bash tools/rebuild-check.sh REFERENCE WORK
#
# REFERENCE is the folder tools/release.sh wrote (--out); WORK an empty
# folder for the copy, its build and its release (WORK/out). Only what
# ships as the program is compiled again, with a fixture program of the
# kit beside it: a whole second build of the tests would double the test
# command's time, and every module is built with the same flags. The
# kit's other files are taken from the reference kit, so that its zip
# proves the packing. Exit code 0 when everything matches.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference=$(cd "$1" && pwd)
work=$(cd "$2" && pwd)
jobs=${HOLTSCAN_REBUILD_JOBS:-2}

version=$(sed -n 's/^project(Holtscan VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
kit_name="holtscan-$version-tests-win32"
# The commit's time, as the first release took it; the copy has no history.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

# What the first build saw: the tracked files as they are and any new ones.
copy="$work/another-tree"
mkdir -p "$copy"
(cd "$root" && git ls-files -z -c -o --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$copy"
find "$copy" -exec touch -h -d '2001-02-03 04:05:06 UTC' {} +
# The kit is the reference's; its own filler would build every test.
rm -f "$copy/tools/kit.sh"
mkdir -p "$work/kit"
if [ -f "$reference/$kit_name.zip" ]; then
  unzip -q "$reference/$kit_name.zip" -d "$work/kit"
  export HOLTSCAN_KIT_STANDIN="$work/kit/$kit_name"
fi

cd "$copy"
cmake -S . -B build/cross -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-i686.cmake" >/dev/null
cmake --build build/cross -j "$jobs" --target holtscan winfixture >/dev/null
bash tools/release.sh --out "$work/out" >/dev/null

status=0
for file in SHA256SUMS "holtscan-$version-win32.zip" "$kit_name.zip"; do
  if [ -e "$reference/$file" ] || [ -e "$work/out/$file" ]; then
    cmp "$reference/$file" "$work/out/$file" || status=1
  fi
done
# A fixture built here against the one in the reference kit, both stamped.
fixture=$(find "$work/kit" -name winfixture.exe | head -n 1)
if [ -n "$fixture" ]; then
  cp build/cross/bin/winfixture.exe "$work/winfixture.exe"
  python3 tools/pe-stamp.py "$SOURCE_DATE_EPOCH" "$work/winfixture.exe"
  cmp "$fixture" "$work/winfixture.exe" || status=1
fi
exit $status
