# Two entry points, each doing its own set-up on a fresh Debian 12 machine:
#   make play   installs what is missing, builds, starts the game
#   make test   installs what is missing, builds with warnings as errors, runs every test,
#               then fuzzes each text parser for 30 s and lets the autopilot play
#               100 stages in the sanitized program
# and three for looking harder:
#   make asan   the whole program and its tests under AddressSanitizer and UBSan (build-asan/)
#   make fuzz   the parsers' fuzz targets for FUZZ_SECONDS each (default 600)
#   make soak   the autopilot plays SOAK_STAGES stages (default 1000) in the sanitized program
BUILD ?= build
CONFIG ?= RelWithDebInfo
JOBS ?= $(shell nproc)
ASAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 600
SOAK_STAGES ?= 1000

.PHONY: deps configure build play test fuzz-smoke fuzz asan-configure asan asan-program soak soak-smoke bench clean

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

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
