# Slingfall: the two commands of the README do all the set-up.
#   make play   installs what is missing, builds, and plays (a headless demo without a display)
#   make test   installs what is missing, builds, and runs every test

BUILD       ?= build
ASAN_BUILD  ?= build-asan
BUILD_TYPE  ?= RelWithDebInfo
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
export SDL_AUDIODRIVER ?= dummy

.PHONY: play test test-asan bench deps build build-asan demo clean fuzz web web-test web-serve

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	@bash scripts/play.sh $(BUILD)

demo: build
	@bash scripts/play.sh $(BUILD) --demo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSLINGFALL_SANITIZE=ON -DSLINGFALL_BUILD_BENCH=OFF $(CMAKE_FLAGS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The same tests under the sanitizers, in one process a shard: a sanitized process takes half a
# second to start and end, which ctest's process a test paid 900 times over.
test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		bash scripts/run-test-shards.sh $(ASAN_BUILD)/tests/slingfall_tests $(JOBS)

# The table reader under libFuzzer for FUZZ_SECONDS in all (clang-14 with ASan and UBSan): half the
# codec alone, half the game's table loading on it (scripts/fuzz.sh).
FUZZ_SECONDS ?= 60
fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

bench: build
	$(BUILD)/bench/slingfall_bench --benchmark_min_time=0.2

# The browser build (WebAssembly on WebGL 2): the page in $(WEB_BUILD)/site, for any static web
# server. The libraries are built once into a cache outside the tree (scripts/web/build-libs.sh).
WEB_BUILD ?= build-web
WEB_JOBS  ?= 4
WEB_PORT  ?= 8000
WEB_HOST  ?= 127.0.0.1
web:
	WEB_BUILD=$(WEB_BUILD) WEB_JOBS=$(WEB_JOBS) bash scripts/web/build.sh

# Plays the page in headless Chromium: a tap, a drag that shoots, a won level, a reload that keeps
# the progress, screenshots (scripts/web/web-test.mjs; WEB_SCREENSHOTS=docs/screenshots refreshes
# the committed ones).
web-test: web
	WEB_BUILD=$(WEB_BUILD) bash scripts/web/test.sh

# Serves the page (WEB_HOST=0.0.0.0 to open it from a phone on the same network).
web-serve: web
	node scripts/web/serve.mjs $(WEB_BUILD)/site $(WEB_PORT) $(WEB_HOST)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
