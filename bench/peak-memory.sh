#!/usr/bin/env bash
# Peak memory (maximum resident set, as the kernel accounts it) of the window game playing the
# scripted demo for 600 frames, next to a bare SDL2 window that clears and presents once, and
# the ratio of the two. Each is run RUNS times (default 5) and the median is printed.
#   bash bench/peak-memory.sh [BUILD_DIR] [RUNS]
# Needs a display: run it under xvfb-run -a -s "-screen 0 1080x1920x24" (or set
# SDL_VIDEODRIVER=offscreen to measure the offscreen driver instead).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"
game="$build/app/slingfall"
bare="$build/bench/bare_window"
for bin in "$game" "$bare"; do
  [ -x "$bin" ] || { echo "peak-memory: no $bin: build it first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "peak-memory: needs GNU time (/usr/bin/time)" >&2; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# The largest resident set of one run of "$@", in kilobytes.
peak_kb() {
  /usr/bin/time -f '%M' -o "$data/rss" "$@" >/dev/null 2>&1 || { echo "peak-memory: '$*' failed" >&2; exit 1; }
  tail -n 1 "$data/rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

game_kb=() bare_kb=()
for ((i = 0; i < runs; ++i)); do
  rm -rf "$data/prefs"
  game_kb+=("$(SDL_AUDIODRIVER=dummy peak_kb "$game" --frames 600 --seed 1 --data-dir "$data/prefs" \
    --script "$root/scripts/demo.jsonl")")
  bare_kb+=("$(peak_kb "$bare")")
done
game_med="$(printf '%s\n' "${game_kb[@]}" | median)"
bare_med="$(printf '%s\n' "${bare_kb[@]}" | median)"
awk -v g="$game_med" -v b="$bare_med" -v n="$runs" 'BEGIN {
  printf "window game, 600 frames of the demo: %.1f MB peak (median of %d)\n", g / 1024, n
  printf "bare window:                          %.1f MB peak\n", b / 1024
  printf "ratio:                                %.2f\n", g / b
}'
