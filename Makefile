# Two entry points, each doing its own set-up on a fresh Debian 12 machine:
#   make play   installs what is missing, builds, starts the game
#   make test   installs what is missing, builds with warnings as errors, runs every test
BUILD ?= build
CONFIG ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build play test bench clean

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

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b --benchmark_min_time=0.2; done

clean:
	@rm -rf $(BUILD)
