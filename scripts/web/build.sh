#!/usr/bin/env bash
# `make web`: the browser build. Installs the toolchain (Debian's emscripten), builds the C
# libraries from Debian's sources once into the cache (scripts/web/build-libs.sh), compiles the
# game to WebAssembly and writes a folder any static web server can serve:
#   OUT/index.html  shell.js  slingfall.js  slingfall.wasm  slingfall.data  slingfall.data.js
# OUT defaults to build-web/site (WEB_BUILD=build-web).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
WEB_BUILD="${WEB_BUILD:-build-web}"
OUT="$WEB_BUILD/site"
JOBS="${WEB_JOBS:-4}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

bash scripts/install-deps.sh
bash scripts/web/install-web-deps.sh
PREFIX=$(bash scripts/web/build-libs.sh | tail -1)

# The native build's CMake run copies the UI font into assets/Fonts; the web build does the same.
if [ ! -f "$WEB_BUILD/build.ninja" ]; then
  emcmake cmake -S . -B "$WEB_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLINGFALL_WEB_PREFIX="$PREFIX"
fi
cmake --build "$WEB_BUILD" -j "$JOBS" --target slingfall_web

mkdir -p "$OUT"
# The assets as one preloaded package, mounted at /assets (the font included).
FILE_PACKAGER="python3 /usr/share/emscripten/tools/file_packager.py"
stamp="$WEB_BUILD/assets.stamp"
if [ ! -f "$OUT/slingfall.data" ] || [ -n "$(find assets -newer "$stamp" -print -quit 2>/dev/null)" ] || [ ! -f "$stamp" ]; then
  (cd "$OUT" && $FILE_PACKAGER slingfall.data --preload "$ROOT/assets@/assets" --js-output=slingfall.data.js \
     --exclude '*.solution.json' >/dev/null 2>&1)
  touch "$stamp"
fi
cp "$WEB_BUILD/web/slingfall.js" "$WEB_BUILD/web/slingfall.wasm" "$OUT/"
cp web/index.html web/shell.js "$OUT/"
echo "web: the page is in $OUT ($(du -sh "$OUT" | cut -f1)); make web-serve serves it on http://127.0.0.1:8000/"
