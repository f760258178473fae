#!/usr/bin/env bash
# Builds the release: the user's zip (Holtscan.exe and a short README in
# Windows line ends, nothing else), the test kit's zip and SHA256SUMS, the
# output of sha256sum for both. The same commit gives the same bytes
# wherever and whenever it is built: every executable's time stamp and
# every zipped file's time are the commit's (SOURCE_DATE_EPOCH when set).
#
#   bash tools/release.sh [--out DIR]     (default DIR: dist)
#
# The kit is the folder that `bash tools/kit.sh DIR` fills (run-tests.cmd at
# its top), zipped as one folder of the kit's name. Without tools/kit.sh,
# HOLTSCAN_KIT_STANDIN may name a folder to zip in its place; with neither,
# no kit is written.
#
# Prints the path of dist/holtscan-<version>-win32.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/dist"
if [ "${1:-}" = "--out" ] && [ -n "${2:-}" ]; then out=$2; fi

version=$(sed -n 's/^project(Holtscan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
bash "$root/tools/changelog-check.sh" "$version" "$root/CHANGELOG.md" || exit 1
name="holtscan-$version-win32"
kit_name="holtscan-$version-tests-win32"

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
[ -n "$epoch" ] || { echo "release: no commit to take the time from; set SOURCE_DATE_EPOCH" >&2; exit 1; }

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

# Every Windows module in folder and below gets the commit's time stamp.
stamp_modules() {
  local modules=()
  mapfile -d '' modules < <(find "$1" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
  [ ${#modules[@]} = 0 ] || python3 "$root/tools/pe-stamp.py" "$epoch" "${modules[@]}"
}

# Zips what folder holds into zip, the same bytes for the same files: names
# in byte order, the commit's time on every entry, fixed permissions, no
# extra fields (owner, Unix times), times read in UTC.
pack_zip() {
  local folder=$1 zip=$2
  rm -f "$zip"
  find "$folder" -mindepth 1 -type d -exec chmod 755 {} +
  find "$folder" -mindepth 1 -type f -exec chmod 644 {} +
  find "$folder" -mindepth 1 -exec touch -h -d "@$epoch" {} +
  (cd "$folder" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$zip")
}

mkdir -p "$stage/release"
cp build/cross/bin/Holtscan.exe "$stage/release/Holtscan.exe"
# Symbols are no use to the user; a Release build has none to begin with.
if i686-w64-mingw32-objdump -h "$stage/release/Holtscan.exe" | grep -q '\.debug_'; then
  i686-w64-mingw32-strip "$stage/release/Holtscan.exe"
fi
sed 's/\r*$/\r/' res/USER-README.txt >"$stage/release/README.txt"
stamp_modules "$stage/release"

mkdir -p "$out"
out=$(cd "$out" && pwd)
zip="$out/$name.zip"
kit_zip="$out/$kit_name.zip"
pack_zip "$stage/release" "$zip"
zips=("$name.zip")

kit="$stage/kit/$kit_name"
mkdir -p "$kit"
rm -f "$kit_zip"
if [ -f tools/kit.sh ]; then
  echo "release: filling the test kit (tools/kit.sh)" >&2
  bash tools/kit.sh "$kit" >&2
elif [ -n "${HOLTSCAN_KIT_STANDIN:-}" ]; then
  cp -R "$HOLTSCAN_KIT_STANDIN/." "$kit/"
else
  echo "release: no tools/kit.sh, so no test kit" >&2
  kit=
fi
if [ -n "$kit" ]; then
  stamp_modules "$kit"
  pack_zip "$stage/kit" "$kit_zip"
  zips+=("$kit_name.zip")
fi

(cd "$out" && sha256sum "${zips[@]}" >SHA256SUMS)
echo "release: $(stat -c %s "$stage/release/Holtscan.exe") bytes of Holtscan.exe; in $out/SHA256SUMS:" >&2
sed 's/^/release:   /' "$out/SHA256SUMS" >&2
echo "$zip"
