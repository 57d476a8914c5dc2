#!/usr/bin/env bash
# Starts the game: in a window when there is a display, else as a short headless demo.
set -euo pipefail
build=${1:-build}
mode=${2:-}
bin="$build/app/slingfall"
if [ "$mode" != "--demo" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
echo "make play: no display here, so this is the headless demo (10 s of game time)."
demo_dir="$build/demo"
mkdir -p "$demo_dir"
"$bin" --headless --frames 600 --data-dir "$demo_dir/data" --prefs-dump
echo "make play: the demo ran; its saved values are above (store in $demo_dir/data)."
# Pictures of the demo, drawn on a hidden GL context (SDL's offscreen driver without a display).
shots=0
if "$bin" --headless --frames 120 --screenshot "$demo_dir/game.png" --at-frame 120 --data-dir "$demo_dir/data" >/dev/null; then
  echo "make play: screenshot of the game written to $demo_dir/game.png"; shots=1
fi
if "$bin" --headless --size 540x960 --assets-overlay tests/fixtures/render --scene Scenes/RenderFixture \
     --screenshot "$demo_dir/scene.png" --at-frame 3 --data-dir "$demo_dir/data" >/dev/null; then
  echo "make play: screenshot of the render test scene written to $demo_dir/scene.png"; shots=1
fi
[ "$shots" = 1 ] || echo "make play: no GL context could be made here, so no screenshots were written."
