#!/usr/bin/env bash
# Fails when a C++ source or header is not in the tree's .clang-format
# layout, and names each such file; `clang-format -i FILE` puts it right.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -path ./dist -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "format: no C++ files found" >&2; exit 1; }
command -v clang-format >/dev/null || { echo "format: clang-format is missing (tools/setup.sh installs it)" >&2; exit 1; }

out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1)
rc=$?
bad=$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "format: these files are not in the .clang-format layout (clang-format -i FILE):" >&2
  printf '  %s\n' $bad >&2
  exit 1
fi
if [ $rc -ne 0 ]; then
  printf '%s\n' "$out" >&2
  echo "format: clang-format failed" >&2
  exit 1
fi
echo "format: ${#files[@]} C++ files in layout"
