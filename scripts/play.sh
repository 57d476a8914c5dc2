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
