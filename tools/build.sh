#!/usr/bin/env bash
# Builds the Windows program and its Win32 tests (cross tree) and the
# platform-free logic with its unit tests and fuzzers (native tree).
# Only what changed is rebuilt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
what=${1:-all}
jobs=$(nproc)
# Both trees build with warnings as errors, so a new warning stops the
# build and CI. The program that run.sh starts is built in the same tree
# with the same flags: one set of flags, no rebuild between the two.
werror=-DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=ON
# Configured when the tree is new, or was configured without that.
needs_configure() {
  [ ! -f "$1/build.ninja" ] || ! grep -qx 'CMAKE_COMPILE_WARNING_AS_ERROR:BOOL=ON' "$1/CMakeCache.txt"
}

# Both trees at once: each spends much of its time on one long compile or
# link, where the other's compiles fill the cores. The native tree's
# output follows the cross tree's.
if [ "$what" = all ]; then
  mkdir -p build
  log=build/native-build.log
  bash "$0" native >"$log" 2>&1 &
  native=$!
  cross_status=0
  bash "$0" cross || cross_status=$?
  native_status=0
  wait "$native" || native_status=$?
  cat "$log"
  [ "$cross_status" = 0 ] && [ "$native_status" = 0 ] || exit 1
  exit 0
fi

if [ "$what" = all ] || [ "$what" = cross ] || [ "$what" = program ]; then
  if needs_configure build/cross; then
    echo "build: configuring the i686 Windows tree (build/cross)"
    cmake -S . -B build/cross -G Ninja -DCMAKE_BUILD_TYPE=Release "$werror" \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
  fi
  if [ "$what" = program ]; then
    echo "build: Windows program"
    cmake --build build/cross -j "$jobs" --target holtscan await_frame
  else
    echo "build: Windows program and Win32 tests"
    cmake --build build/cross -j "$jobs"
  fi
fi
if [ "$what" = all ] || [ "$what" = native ]; then
  if needs_configure build/native; then
    echo "build: configuring the native tree (build/native)"
    cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug "$werror" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  fi
  echo "build: platform-free logic, unit tests and fuzzers"
  cmake --build build/native -j "$jobs"
fi
