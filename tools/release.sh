#!/usr/bin/env bash
# Builds the release package: a zip with Holtscan.exe and a short user
# README in Windows line ends, nothing else.
#
#   bash tools/release.sh [--out DIR]     (default DIR: dist)
#
# Prints the path of dist/holtscan-<version>-win32.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/dist"
if [ "${1:-}" = "--out" ] && [ -n "${2:-}" ]; then out=$2; fi

version=$(sed -n 's/^project(Holtscan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
name="holtscan-$version-win32"

if [ ! -f build/cross/build.ninja ]; then
  echo "release: configuring the i686 Windows tree (build/cross)" >&2
  cmake -S . -B build/cross -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' build/cross/CMakeCache.txt)
echo "release: building Holtscan.exe ($build_type)" >&2
cmake --build build/cross --target holtscan >/dev/null

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp build/cross/bin/Holtscan.exe "$stage/Holtscan.exe"
# Symbols are no use to the user; a Release build has none to begin with.
if i686-w64-mingw32-objdump -h "$stage/Holtscan.exe" | grep -q '\.debug_'; then
  i686-w64-mingw32-strip "$stage/Holtscan.exe"
fi
sed 's/\r*$/\r/' res/USER-README.txt >"$stage/README.txt"

mkdir -p "$out"
zip="$(cd "$out" && pwd)/$name.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" Holtscan.exe README.txt)
echo "release: $(stat -c %s "$stage/Holtscan.exe") bytes of Holtscan.exe, $(sha256sum "$zip" | cut -c1-16)... of the zip" >&2
echo "$zip"
