#!/usr/bin/env bash
# Fuzzes the table reader for SECONDS in all (default 60) with libFuzzer, ASan and UBSan, seeded
# with the NRBF reference files: half the time the codec alone (slingfall_nrbf_fuzz), half the
# game's table loading on it (slingfall_tables_fuzz). Fails on a crash, a leak, a timeout or
# undefined behaviour.
#   bash scripts/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${2:-build-fuzz}"
cxx="${FUZZ_CXX:-clang++-14}"
cc="${FUZZ_CC:-clang-14}"
command -v "$cxx" >/dev/null || { echo "fuzz: $cxx not found (apt-get install clang-14 libclang-rt-14-dev)" >&2; exit 1; }
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLINGFALL_FUZZ=ON -DSLINGFALL_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build" --target slingfall_nrbf_fuzz slingfall_tables_fuzz
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp tests/fixtures/nrbf/*.bytes "$corpus"/
rm -f "$corpus/large_BallSkin.bytes"  # seeds stay small; the size limit below covers it
half=$(( (seconds + 1) / 2 ))
for target in slingfall_nrbf_fuzz slingfall_tables_fuzz; do
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    "$build/fuzz/$target" -max_total_time="$half" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$target-" "$corpus"
done
echo "fuzz: no crash in $seconds s"
