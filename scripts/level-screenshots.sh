#!/usr/bin/env bash
# The pictures of play in docs/screenshots/level_*.png, drawn by the game itself on a hidden GL
# context: the first level while aiming (the demo's aiming script), then big level 3 (Level_2_x)
# played by the solver: a shot at the figure in flight, and the aim at the two figures and at the
# bomb chain. The frames are those of the solver's play from a fresh store (it is deterministic);
# run this after anything that changes what the camera shows.
set -euo pipefail
build=${1:-build}
bin="$build/app/slingfall"
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bin" --headless --frames 46 --script scripts/aim.jsonl --data-dir "$tmp/aim" \
  --screenshot "$out/level_1-1_aiming.png" --at-frame 46 >/dev/null
shot() {  # NAME FRAME
  "$bin" --headless --autoplay --frames "$2" --prefs-set Level_Mode3=int:2 --data-dir "$tmp/$1" \
    --screenshot "$out/$1.png" --at-frame "$2" >/dev/null
}
shot level_2-1_shot 40
shot level_2-2_figures 263
shot level_2-3_bomb_chain 716
echo "level screenshots written to $out"
