# Set-up and everyday commands. Each target installs what is missing (Debian,
# as root), builds, then does its job.

BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
COV_BUILD  ?= build-cov
WEB_BUILD  ?= build-web
WIN_BUILD  ?= build-win
DIST       ?= dist
WEB_PORT   ?= 8000
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

# What playing needs: a compiler, the build tools, SDL2, libpng, and zlib
# for boards shared as one archive.
RUN_PACKAGES  := g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev
# What making the release files needs: zip, and dpkg-shlibdeps (dpkg-dev),
# with which the Debian package names the libraries it runs on.
DIST_PACKAGES := zip dpkg-dev
# What the Windows build needs: the MinGW-w64 compiler and zlib for it.
WIN_PACKAGES := g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
# What the tests, benchmarks and sanitizer builds need on top. xfonts-base
# gives a bare X server the core fonts SDL's message box draws with;
# desktop-file-utils and groff-base check the installed menu entry and manual page;
# emscripten and chromium build the browser page and play it; MinGW-w64
# builds the Windows programs and wine64 plays them; the release
# files' tests pack and check them with the tools below. Xlib and the
# Damage extension's library build the probe that times, for make
# bench-desktop, a pointer move to the window's change.
# llvm-14 reads the fuzz corpus's coverage (llvm-profdata-14, llvm-cov-14).
TEST_PACKAGES := libgtest-dev libbenchmark-dev clang libclang-rt-14-dev llvm-14 \
                 xvfb xdotool x11-apps xfonts-base desktop-file-utils groff-base libx11-dev libxdamage-dev \
                 emscripten chromium $(DIST_PACKAGES) lintian unzip $(WIN_PACKAGES) wine64
# What the browser build needs: Debian's emscripten, which works offline.
WEB_PACKAGES := emscripten
# Debian's emscripten runs its JavaScript helpers (acorn) with the node on
# the PATH; a Node.js from elsewhere does not look in Debian's module folder.
WEB_ENV := NODE_PATH=/usr/share/nodejs

# The CMake targets playing needs: the program and the demo pictures.
RUN_TARGETS := zentil demo-content
# What `make install` lays out, under PREFIX (staged under DESTDIR if given).
INSTALL_TARGETS := $(RUN_TARGETS) zentil-replay zentil-check zentil-pack zentil-icons zentil-man
PREFIX ?= /usr/local
# The project's one version, as CMakeLists.txt's project() gives it to the
# build (and so to zentil --version).
VERSION := $(shell sed -n 's/^project(zentil VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)

.PHONY: all deps deps-run build build-run run install test test-fast sanitize fuzz fuzz-coverage bench bench-desktop demo clean \
        web windows serve-web bench-web node-modules dist dist-deb dist-web dist-windows dist-partial

all: build

# Installs those of the packages given that are missing.
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(RUN_PACKAGES) $(TEST_PACKAGES))

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

configure = @cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTIL_WEB_BUILD=$(abspath $(WEB_BUILD)) \
  -DZENTIL_WIN_BUILD=$(abspath $(WIN_BUILD)) >/dev/null

build: deps
	$(configure)
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and its demo content: no tests, tools or benchmarks.
build-run: deps-run
	$(configure)
	@cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)

run: build-run
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "zentil: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); 'make demo' plays it as screenshots instead."; \
	  exit 1; fi
	cd $(BUILD)/demo-content && ../zentil

install: deps-run
	$(configure)
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Every test: the unit, replay, real-X-server, browser and Wine tests, then
# the same unit tests and short fuzz runs again under AddressSanitizer and
# UBSan. The install test stays out of that second run with the real-X-server
# tests: it also plays the installed program on an X server, whose system
# libraries (D-Bus, reached through SDL) keep memory the leak checker reports.
test: build web windows sanitize node-modules
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE 'e2e|web|dist|wine' -E '^install$$'

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'e2e|web|dist|wine'

# The Windows build in $(WIN_BUILD), cross-compiled with MinGW-w64:
# zentil.exe and zentil-replay.exe, each needing no DLL, and the demo board
# in demo/, painted by the native build's generator. (The tests play them
# under wine64, which `make deps` installs.)
windows: build-run
	$(call install_missing,$(WIN_PACKAGES))
	@cmake --build $(BUILD) -j $(JOBS) --target zentil-make-demo
	@cmake -S . -B $(WIN_BUILD) -G Ninja --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release \
	  -DZENTIL_HOST_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS)

# The browser build in $(WEB_BUILD): index.html, page.js, zentil.js,
# zentil.wasm (WebAssembly SIMD), zentil-scalar.wasm (for browsers without)
# and demo/ are the page, static files for any web host; zentil-replay.js is
# the replay driver for Node.
web:
	$(call install_missing,$(WEB_PACKAGES))
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "Open http://localhost:$(WEB_PORT)/ to play, http://localhost:$(WEB_PORT)/maker.html to make a board (Ctrl+C stops the server)."
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

# playwright-core for the browser tests, exactly as the lock file says.
node-modules:
	@[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund

# Figures of the page in chromium: each present beside the browser's floor
# (the bare upload of the same rectangle, and the native conversion for a
# whole page), pointer latency, code size and load times; then a big board
# opened as one .zip against its loose files.
bench-web: build web node-modules
	@node bench/web/run.mjs $(BUILD) $(WEB_BUILD)
	@node bench/web/archive.mjs $(BUILD) $(WEB_BUILD)

# The release files in $(DIST): the Windows zip, the Debian package and the
# page's zip.
dist: dist-deb dist-web dist-windows
	@echo "Release files:"; ls -l $(DIST)/zentil-$(VERSION)-windows-x86_64.zip \
	  $(DIST)/zentil_$(VERSION)_amd64.deb $(DIST)/zentil-$(VERSION)-web.zip

# What `make install PREFIX=/usr` lays out, as a Debian package made by
# cpack (tools/dist/); it builds only what is installed.
dist-deb: deps-run
	$(call install_missing,$(DIST_PACKAGES))
	$(configure)
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	@cd $(BUILD) && cpack -G DEB
	@mkdir -p $(DIST) && cp $(BUILD)/package/zentil_$(VERSION)_amd64.deb $(DIST)/

dist-web: web
	$(call install_missing,$(DIST_PACKAGES))
	@bash tools/dist/web-zip.sh $(WEB_BUILD) $(DIST)/zentil-$(VERSION)-web.zip

# README.txt is made from the native program's --help: the same usage text.
dist-windows: windows build-run
	$(call install_missing,$(DIST_PACKAGES))
	@bash tools/dist/windows-zip.sh $(WIN_BUILD) $(BUILD)/zentil $(DIST)/zentil-$(VERSION)-windows-x86_64.zip

# The release files this machine can make without the Windows build: the
# Windows zip only if $(WIN_BUILD) already holds the programs.
dist-partial: dist-deb dist-web build-run
	@if [ -f $(WIN_BUILD)/zentil.exe ]; then \
	  bash tools/dist/windows-zip.sh $(WIN_BUILD) $(BUILD)/zentil $(DIST)/zentil-$(VERSION)-windows-x86_64.zip; \
	else \
	  echo "dist-partial: no $(WIN_BUILD)/zentil.exe ('make windows' builds it), so no Windows zip: made only the Debian package and the page's zip."; \
	fi
	@ls -l $(DIST)

configure-san = @CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZENTIL_SANITIZE=ON -DZENTIL_FUZZ=ON -DCMAKE_CXX_FLAGS=-O1 >/dev/null

sanitize: deps
	$(configure-san)
	@cmake --build $(SAN_BUILD) -j $(JOBS)

# Each fuzz target runs FUZZ_SECONDS in the build without sanitizers
# ($(FUZZ_BUILD): libFuzzer alone, for throughput); what reaches new code is
# merged into fuzz/corpus/TARGET (commit it), and the whole corpus then runs
# once through the sanitizer build ($(SAN_BUILD)), as CI's short runs do.
fuzz: deps
	$(configure-san)
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZENTIL_FUZZ=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS) --target fuzzers
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@status=0; for t in $(FUZZ_BUILD)/*_fuzz; do name=$$(basename $$t); \
	  fuzz/run.sh --keep --check $(SAN_BUILD)/$$name $$t fuzz/corpus/$$name $(FUZZ_SECONDS) || status=1; \
	done; exit $$status

# Line coverage of src/ over the fuzz corpus: $(COV_BUILD)/coverage/report.txt
# (per file and in total) and $(COV_BUILD)/coverage/html/index.html (every
# line, with the lines no input reaches marked).
fuzz-coverage: deps
	@CC=clang CXX=clang++ cmake -S . -B $(COV_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DZENTIL_FUZZ=ON -DZENTIL_COVERAGE=ON >/dev/null
	@cmake --build $(COV_BUILD) -j $(JOBS) --target fuzzers
	@bash fuzz/coverage.sh $(COV_BUILD)

bench: build
	@bash bench/run.sh $(BUILD)

# The real program under Xvfb: CPU per pointer move and the latency from a
# pointer event to the window's change, changed rectangles against
# whole-window redraws, and the idle title. Not part of make test.
bench-desktop: build
	@bash bench/desktop.sh $(BUILD)

# Only what playing needs, and the replay driver with the tools that turn
# its shots into a session: no test or browser packages.
demo: deps-run
	$(configure)
	@cmake --build $(BUILD) -j $(JOBS) --target demo-content zentil-replay zentil-demo-script zentil-animate
	@bash tools/demo-session/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(COV_BUILD) $(WEB_BUILD) $(WIN_BUILD) $(DIST)
