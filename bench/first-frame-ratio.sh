#!/usr/bin/env bash
# Start-up to the first presented frame of the menu against a bare SDL2 window that clears and
# presents once: the ratio of RenderBench's BM_FirstFrameSlingfallWindow to
# BM_FirstFrameBareWindow (15 launches of each per round). With several build folders the
# rounds alternate between them, so builds compared on a busy machine see the same load.
#   bash bench/first-frame-ratio.sh [ROUNDS] [BUILD_DIR...]
# Needs a display: run it under xvfb-run -a -s "-screen 0 1080x1920x24", or with
# SDL_VIDEODRIVER=offscreen for SDL's offscreen driver.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-3}"
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$root/build")
for b in "${builds[@]}"; do
  [ -x "$b/bench/slingfall_bench" ] || { echo "first-frame-ratio: no $b/bench/slingfall_bench: build it first" >&2; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

for ((r = 1; r <= rounds; ++r)); do
  for i in "${!builds[@]}"; do
    b="${builds[$i]}"
    "$b/bench/slingfall_bench" --benchmark_filter='BM_FirstFrame' >"$out/run" 2>&1 ||
      { cat "$out/run" >&2; echo "first-frame-ratio: the benchmark failed in $b" >&2; exit 1; }
    awk -v r="$r" '
      $1 ~ /^BM_FirstFrameBareWindow/ { bare = $2 }
      $1 ~ /^BM_FirstFrameSlingfallWindow/ { game = $2 }
      END {
        if (bare <= 0 || game <= 0) { print "first-frame-ratio: no figures (is there a display?)" > "/dev/stderr"; exit 1 }
        printf "%.1f %.1f %.3f\n", game, bare, game / bare
      }' "$out/run" >>"$out/build$i"
  done
done

for i in "${!builds[@]}"; do
  sort -n -k3 "$out/build$i" | awk -v b="${builds[$i]}" '
    { game[NR] = $1; bare[NR] = $2; ratio[NR] = $3 }
    END {
      m = int((NR + 1) / 2)
      printf "%s\n  first frame %.1f ms against a bare window %.1f ms (median round of %d)\n", b, game[m], bare[m], NR
      printf "  ratio: median %.2f, range %.2f .. %.2f\n", ratio[m], ratio[1], ratio[NR]
    }'
done
