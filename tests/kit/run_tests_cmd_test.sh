#!/usr/bin/env bash
# run-tests.cmd under Wine's own cmd, from the kit on C: of a prefix (64-bit,
# or as HOLTSCAN_KIT_WINEARCH says) without a Linux drive and beside another
# program's windows (tools/wine-run.sh --kit): the tests named pass, one
# line each, the closing count says so alone on the last line, with every
# case the lines say was skipped, and cmd
# hands back 0; a name the kit does not have counts as a failure and cmd
# hands back 1.
#
#   run_tests_cmd_test.sh WINE_RUN NAME...
set -u
wine_run=$1
shift
status=0

# Runs run-tests.cmd with the arguments; sets out and code.
run_cmd() {
  local file
  file=$(mktemp)
  "$wine_run" --kit cmd /c run-tests.cmd "$@" >"$file" 2>&1
  code=$?
  out=$(tr -d '\r' <"$file")
  rm -f "$file"
  printf '%s\n' "$out"
}
check() {
  if ! eval "$1"; then
    echo "run_tests_cmd_test: not so: $2"
    status=1
  fi
}

run_cmd "$@"
passes=$(grep -cE '^\[ *[0-9]+/[0-9]+\] PASS ' <<<"$out")
lines=$(grep -cE '^\[ *[0-9]+/[0-9]+\] ' <<<"$out")
last=$(grep -vE '^[0-9a-f]{4}:' <<<"$out" | tail -n 1)
skipped=$(grep -oE '^\[ *[0-9]+/[0-9]+\] PASS [^ ]+ \([0-9.]+ s\): [0-9]+ skipped' <<<"$out" |
  sed -E 's/.*: ([0-9]+) skipped$/\1/' | awk '{ n += $1 } END { print n + 0 }')
check '[ "$passes" -ge "$#" ]' "each of the $# names ran and passed ($passes PASS lines)"
check '[ "$lines" = "$passes" ]' "every line a PASS ($lines lines)"
check '[ "$last" = "$passes passed, 0 failed, $skipped skipped" ]' "the last line is the count (it is \"$last\")"
check '[ "$code" = 0 ]' "exit code 0 (it is $code)"

run_cmd no_such_test
last=$(grep -vE '^[0-9a-f]{4}:' <<<"$out" | tail -n 1)
check 'grep -q "^FAIL no_such_test: no such test" <<<"$out"' "the unknown name has a FAIL line"
check '[ "$last" = "0 passed, 1 failed, 0 skipped" ]' "the last line counts it failed (it is \"$last\")"
check '[ "$code" = 1 ]' "exit code 1 (it is $code)"

[ "$status" = 0 ] && echo "run_tests_cmd_test: passed"
exit $status
