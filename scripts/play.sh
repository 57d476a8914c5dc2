#!/usr/bin/env bash
# Starts the game: in a window when there is a display, else as a short headless demo.
#   bash scripts/play.sh [BUILD_DIR] [--demo]
# Works from any directory: BUILD_DIR (default: build/ of this checkout) is taken from the
# directory it is called in, everything else from the checkout. --demo plays the headless demo
# even when there is a display. The demo writes into $SLINGFALL_DEMO_DIR (default BUILD_DIR/demo).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="" mode=""
for arg in "$@"; do
  case "$arg" in
    --demo) mode=--demo ;;
    -*) echo "usage: scripts/play.sh [BUILD_DIR] [--demo]" >&2; exit 2 ;;
    *) build="$arg" ;;
  esac
done
build="${build:-$root/build}"
bin="$build/app/slingfall"
if [ ! -x "$bin" ]; then
  echo "make play: no game at $bin: build it first (make build, or cmake --build $build)" >&2
  exit 1
fi
build="$(cd "$build" && pwd)"
bin="$build/app/slingfall"
if [ "$mode" != "--demo" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
if [ "$mode" = "--demo" ]; then
  echo "make play: the headless demo (20 s of game time, scripted shots)."
else
  echo "make play: no display here, so this is the headless demo (20 s of game time, scripted shots)."
fi
demo_dir="${SLINGFALL_DEMO_DIR:-$build/demo}"
rm -rf "$demo_dir"
mkdir -p "$demo_dir"
# The demo taps the start button and shoots by angle and strength: it plays the same on every
# screen size.
"$bin" --headless --frames 1200 --data-dir "$demo_dir/data" --script "$root/scripts/demo.jsonl" \
  --trace "$demo_dir/trace.jsonl" --host-log "$demo_dir/host.jsonl" --prefs-dump
echo "make play: the level events the game reported to the host:"
grep -o '"args":\["level_mode3","[a-z]*","level_[0-9_]*"\]' "$demo_dir/host.jsonl" | sed 's/"args":/  /' || true
echo "make play: the last frame: $(tail -n 1 "$demo_dir/trace.jsonl" | grep -o '"state":"[A-Za-z]*","level":"[0-9-]*"' || true)"
echo "make play: store in $demo_dir/data, per-frame trace in $demo_dir/trace.jsonl, host calls in $demo_dir/host.jsonl."
# Pictures of the demo, drawn on a hidden GL context (SDL's offscreen driver without a display).
# The aiming drag is in pixels of a 1080x1920 screen, so that is the screen it is played on.
shots=0
if "$bin" --headless --size 1080x1920 --frames 46 --script "$root/scripts/aim.jsonl" --screenshot "$demo_dir/game.png" \
     --at-frame 46 --data-dir "$demo_dir/shot-data" >/dev/null; then
  echo "make play: screenshot of the game (aiming) written to $demo_dir/game.png"; shots=1
fi
if "$bin" --headless --size 540x960 --assets-overlay "$root/tests/fixtures/render" --scene Scenes/RenderFixture \
     --screenshot "$demo_dir/scene.png" --at-frame 3 --data-dir "$demo_dir/data" >/dev/null; then
  echo "make play: screenshot of the render test scene written to $demo_dir/scene.png"; shots=1
fi
[ "$shots" = 1 ] || echo "make play: no GL context could be made here, so no screenshots were written."
