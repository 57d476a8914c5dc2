#!/usr/bin/env bash
# Builds the C libraries the browser build links (SDL2, FreeType, SDL2_ttf, SDL2_image,
# SDL2_mixer, Bullet, SQLite) from Debian's source packages with emscripten, once, into a cache
# folder outside the tree (SLINGFALL_WEB_CACHE, default ~/.cache/slingfall-web). A library
# already built (its stamp file present) is not built again; delete the cache to start over.
# Header-only libraries (json, glm, fmt, spdlog, stb, tweeny) are Debian's installed headers.
#
#   scripts/web/build-libs.sh          prints the install prefix on its last line
#   WEB_JOBS=N                         parallel jobs (default 4: others share the machine)
set -euo pipefail

CACHE="${SLINGFALL_WEB_CACHE:-$HOME/.cache/slingfall-web}"
PREFIX="$CACHE/prefix"
SRC="$CACHE/src"
BUILD="$CACHE/build"
JOBS="${WEB_JOBS:-4}"
# Debian's emscripten finds its Node modules (acorn) only here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The libraries' flags: optimised, and the same wasm features the game uses.
export CFLAGS="-O2"
export CXXFLAGS="-O2"

mkdir -p "$PREFIX" "$SRC" "$BUILD"
log() { echo "web-libs: $*" >&2; }

# The source folder of a Debian source package, fetched once (apt-get source unpacks and
# applies Debian's patches).
source_dir() {
  local pkg="$1" dir
  dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "${2}-[0-9]*" | sort | tail -1)
  if [ -z "$dir" ]; then
    log "fetching the source of $pkg"
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>"$SRC/$pkg.log") || {
      log "apt-get source $pkg failed (see $SRC/$pkg.log; scripts/web/install-web-deps.sh adds the deb-src lines)"
      exit 1
    }
    dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "${2}-[0-9]*" | sort | tail -1)
  fi
  echo "$dir"
}

# Configures, builds and installs one CMake project with emcmake, unless already done.
cmake_lib() {
  local name="$1" dir="$2"; shift 2
  local stamp="$PREFIX/.built-$name"
  [ -f "$stamp" ] && return 0
  log "building $name"
  local b="$BUILD/$name"
  rm -rf "$b"
  emcmake cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 \
    || { log "configuring $name failed: $b.log"; tail -20 "$b.log" >&2; exit 1; }
  cmake --build "$b" -j "$JOBS" >>"$b.log" 2>&1 || { log "building $name failed: $b.log"; tail -30 "$b.log" >&2; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { log "installing $name failed: $b.log"; exit 1; }
  touch "$stamp"
}

start=$(date +%s)

sdl=$(source_dir libsdl2 libsdl2)
cmake_lib sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON

ft=$(source_dir freetype freetype)
cmake_lib freetype "$ft" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_ZLIB=ON

ttf=$(source_dir libsdl2-ttf libsdl2-ttf)
cmake_lib sdl2_ttf "$ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"

img=$(source_dir libsdl2-image libsdl2-image)
cmake_lib sdl2_image "$img" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG=ON

mix=$(source_dir libsdl2-mixer libsdl2-mixer)
cmake_lib sdl2_mixer "$mix" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

bullet=$(source_dir bullet bullet)
cmake_lib bullet "$bullet" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF \
  -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF

# SQLite: the amalgamation (one C file, made by the source package's own makefile with tclsh),
# compiled without threads or the shared-memory journal (no mmap of a -shm file in the browser).
if [ ! -f "$PREFIX/.built-sqlite" ]; then
  sq=$(source_dir sqlite3 sqlite3)
  log "building sqlite"
  b="$BUILD/sqlite"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$sq/configure" --disable-tcl --disable-readline >"$b.log" 2>&1 && make sqlite3.c >>"$b.log" 2>&1) \
    || { log "making the SQLite amalgamation failed: $b.log"; tail -20 "$b.log" >&2; exit 1; }
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$b.log" 2>&1 || { log "compiling SQLite failed: $b.log"; exit 1; }
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$PREFIX/include/"
  touch "$PREFIX/.built-sqlite"
fi

log "libraries ready in $PREFIX ($(( $(date +%s) - start )) s)"
echo "$PREFIX"
