#!/usr/bin/env bash
# Runs a GoogleTest binary as N shards in parallel, each one process for its share of the tests
# (a sanitizer build pays its start-up once a shard instead of once a test, as ctest would).
#   scripts/run-test-shards.sh BINARY SHARDS [SECONDS_PER_SHARD]
# Prints each failing shard's failures and the end of its output; exits 1 when any failed.
set -uo pipefail
binary=$(realpath "$1")
shards=$2
limit=${3:-1200}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
cd "$(dirname "$binary")"  # where ctest would run them
for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i timeout "$limit" "$binary" \
        > "$logs/$i.log" 2>&1 &
    pids+=($!)
done
failed=0
for ((i = 0; i < shards; i++)); do
    if wait "${pids[$i]}"; then
        continue
    else
        rc=$?
    fi
    failed=1
    case $rc in
        124) why="still running after ${limit} s" ;;
        134) why="aborted: a sanitizer's report or a failed check, below" ;;
        *) why="exit $rc" ;;
    esac
    echo "=== shard $((i + 1)) of $shards failed ($why)"
    grep -E '^\[  FAILED  \] [^ ]+( \(|, where)' "$logs/$i.log"
    last=$(grep -E '^\[ RUN      \]' "$logs/$i.log" | tail -n 1)
    [ -n "$last" ] && ! grep -qE "^\[ +(OK|FAILED|SKIPPED) +\] ${last#\[ RUN      \] }( |$)" "$logs/$i.log" &&
        echo "still running when it ended: ${last#\[ RUN      \] }"
    echo "--- the end of its output:"
    tail -n 150 "$logs/$i.log"
done
ran=$(cat "$logs"/*.log | awk '/^\[==========\] [0-9]+ tests/ { n += $2 } END { print n + 0 }')
echo "$binary: ${ran:-0} tests in $shards shards, $([ $failed -eq 0 ] && echo "all passed" || echo "FAILED")"
exit $failed
