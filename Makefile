# Set-up and everyday commands. Each target installs what is missing (Debian,
# as root), builds, then does its job.

BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

PACKAGES := cmake g++ ninja-build pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev \
            clang libclang-rt-14-dev xvfb xdotool x11-apps

.PHONY: all deps build run test test-fast sanitize fuzz bench demo clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "zentil: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); 'make demo' plays it as screenshots instead."; \
	  exit 1; fi
	cd $(BUILD)/demo-content && ../zentil

# Every test: the unit, replay and real-X-server tests, then the same unit
# tests and short fuzz runs again under AddressSanitizer and UBSan.
test: build sanitize
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE e2e

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE e2e

sanitize: deps
	@CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DZENTIL_SANITIZE=ON -DZENTIL_FUZZ=ON -DCMAKE_CXX_FLAGS=-O1 >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)

fuzz: sanitize
	@status=0; for t in $(SAN_BUILD)/*_fuzz; do \
	  fuzz/run.sh $$t fuzz/corpus/$$(basename $$t) $(FUZZ_SECONDS) || status=1; done; exit $$status

bench: build
	@bash bench/run.sh $(BUILD)

demo: build
	@bash tools/demo-session/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
