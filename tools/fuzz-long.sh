#!/usr/bin/env bash
# Builds the native tree and runs every fuzzer (or the ones named) for a
# longer time, side by side, over its seeds and its working corpus.
#   tools/fuzz-long.sh [seconds each, default 300] [fuzzer name ...]
# New inputs collect in build/native/fuzz/corpus/<name>, crashes in
# build/native/fuzz/artifacts, the output of each run in
# build/native/fuzz/logs/<name>.log. Exits non-zero if any fuzzer failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-300}
shift $(( $# > 0 ? 1 : 0 ))
case "$seconds" in ''|*[!0-9]*) echo "fuzz-long: seconds must be a whole number" >&2; exit 2 ;; esac

bash tools/build.sh native || exit 1

out=build/native/fuzz
if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for exe in "$out"/fuzz_*; do
    [ -x "$exe" ] && names+=("${exe##*/fuzz_}")
  done
fi
[ ${#names[@]} -gt 0 ] || { echo "fuzz-long: no fuzzers built (is the compiler clang?)" >&2; exit 1; }
mkdir -p "$out/logs" "$out/artifacts"

echo "fuzz-long: ${names[*]}, ${seconds} s each"
pids=()
for name in "${names[@]}"; do
  [ -x "$out/fuzz_$name" ] || { echo "fuzz-long: no fuzzer named $name" >&2; exit 2; }
  mkdir -p "$out/corpus/$name"
  "$out/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$name-" "$out/corpus/$name" "fuzz/corpus/$name" \
    >"$out/logs/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$name.log")
  added=$(sed -n 's/^stat::new_units_added: *//p' "$out/logs/$name.log")
  printf 'fuzz-long: %-14s %-6s %12s runs %6s new inputs\n' "$name" "$result" "${runs:-?}" "${added:-?}"
  [ "$result" = ok ] || grep -m5 -E 'ERROR|check failed|runtime error|Test unit written' "$out/logs/$name.log"
done
exit $status
