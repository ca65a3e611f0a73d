# Two entry points, each doing its own set-up on a fresh Debian 12 machine:
#   make play   installs what is missing, builds, starts the game
#   make test   installs what is missing, builds with warnings as errors, runs every test,
#               then fuzzes each text parser for 30 s and lets the autopilot play
#               100 stages in the sanitized program
# and three for looking harder:
#   make asan   the whole program and its tests under AddressSanitizer and UBSan (build-asan/)
#   make fuzz   the parsers' fuzz targets for FUZZ_SECONDS each (default 600)
#   make soak   the autopilot plays SOAK_STAGES stages (default 1000) in the sanitized program
# and the WebAssembly build (Debian's emscripten; Bullet built once into build-web/deps):
#   make web          the browser's page in build-web/site/
#   make web-play     serves it on http://127.0.0.1:8000/
#   make web-headless the headless program for node, build-web/node/burstrun.js
#   make web-test     the wasm headless program under node gives the native traces byte for byte,
#                     and the page plays by touch in headless Chromium (scripts/web-browser-test)
BUILD ?= build
CONFIG ?= RelWithDebInfo
JOBS ?= $(shell nproc)
ASAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 600
SOAK_STAGES ?= 1000
WEB_BUILD ?= build-web
WEB_CONFIG ?= Release
WEB_JOBS ?= $(JOBS)
WEB_PORT ?= 8000
# emcc's post-link steps load Debian's node modules (acorn and the like).
WEB_ENV = NODE_PATH=/usr/share/nodejs
# What `emcmake cmake` passes, without its echo of the command line.
WEB_TOOLCHAIN ?= /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

.PHONY: deps configure build play test fuzz-smoke fuzz asan-configure asan asan-program soak soak-smoke bench clean \
        web-deps web-configure web web-headless web-play web-test

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CONFIG) \
	  -DBURSTRUN_WERROR=$(if $(CI),ON,OFF) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/burstrun $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) --no-print-directory fuzz-smoke
	@$(MAKE) --no-print-directory soak-smoke
	@$(MAKE) --no-print-directory web-test

fuzz-smoke: deps
	@scripts/fuzz 30

fuzz: deps
	@scripts/fuzz $(FUZZ_SECONDS)

# No benchmarks: they mean nothing under the sanitizers and would double the build.
asan-configure: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CONFIG) -DBURSTRUN_SANITIZE=ON \
	  -DBURSTRUN_BENCH=OFF -DBURSTRUN_WERROR=$(if $(CI),ON,OFF) >/dev/null

asan: asan-configure
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The sanitized program alone, for soak runs.
asan-program: asan-configure
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target burstrun

soak: asan-program
	@scripts/soak --stages $(SOAK_STAGES) --program $(ASAN_BUILD)/burstrun

soak-smoke: asan-program
	@scripts/soak --stages 100 --program $(ASAN_BUILD)/burstrun

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b --benchmark_min_time=0.2; done

web-deps:
	@WEB_JOBS=$(WEB_JOBS) scripts/install-web-deps $(WEB_BUILD)/deps

web-configure: web-deps
	@$(WEB_ENV) cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(WEB_TOOLCHAIN) -DCMAKE_BUILD_TYPE=$(WEB_CONFIG) \
	  -DBURSTRUN_WEB_DEPS=$(abspath $(WEB_BUILD))/deps -DBURSTRUN_WERROR=$(if $(CI),ON,OFF) >/dev/null

web-headless: web-configure
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(WEB_JOBS) --target burstrun_node

web: web-configure
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(WEB_JOBS) --target burstrun_page

web-play: web
	@echo "Serving the game on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

web-test: build web-headless web
	@scripts/web-determinism --native $(BUILD)/burstrun --wasm $(WEB_BUILD)/node/burstrun.js
	@scripts/web-browser-test $(WEB_BUILD)/site

# The web build's libraries (build-web/deps) are kept: they only change with Debian's packages.
clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
	@if [ -d $(WEB_BUILD) ]; then find $(WEB_BUILD) -mindepth 1 -maxdepth 1 ! -name deps -exec rm -rf {} +; fi
