#!/usr/bin/env bash
# Starts the game: in a window when there is a display, else as a short headless demo.
set -euo pipefail
build=${1:-build}
mode=${2:-}
bin="$build/app/slingfall"
if [ "$mode" != "--demo" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
echo "make play: no display here, so this is the headless demo (20 s of game time, scripted shots)."
demo_dir="$build/demo"
rm -rf "$demo_dir"
mkdir -p "$demo_dir"
"$bin" --headless --frames 1200 --data-dir "$demo_dir/data" --script scripts/demo.jsonl \
  --trace "$demo_dir/trace.jsonl" --host-log "$demo_dir/host.jsonl" --prefs-dump
echo "make play: the level events the game reported to the host:"
grep -o '"args":\["level_mode3","[a-z]*","level_[0-9_]*"\]' "$demo_dir/host.jsonl" | sed 's/"args":/  /' || true
echo "make play: the last frame: $(tail -n 1 "$demo_dir/trace.jsonl" | grep -o '"state":"[A-Za-z]*","level":"[0-9-]*"' || true)"
echo "make play: store in $demo_dir/data, per-frame trace in $demo_dir/trace.jsonl, host calls in $demo_dir/host.jsonl."
# Pictures of the demo, drawn on a hidden GL context (SDL's offscreen driver without a display).
shots=0
if "$bin" --headless --frames 46 --script scripts/aim.jsonl --screenshot "$demo_dir/game.png" --at-frame 46 \
     --data-dir "$demo_dir/shot-data" >/dev/null; then
  echo "make play: screenshot of the game (aiming) written to $demo_dir/game.png"; shots=1
fi
if "$bin" --headless --size 540x960 --assets-overlay tests/fixtures/render --scene Scenes/RenderFixture \
     --screenshot "$demo_dir/scene.png" --at-frame 3 --data-dir "$demo_dir/data" >/dev/null; then
  echo "make play: screenshot of the render test scene written to $demo_dir/scene.png"; shots=1
fi
[ "$shots" = 1 ] || echo "make play: no GL context could be made here, so no screenshots were written."
