# Set-up and everyday commands. Each first installs whatever Debian packages are missing.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DLIGHTRECALL_WERROR=ON
endif

# The sanitizer build: clang, AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets.
SAN_BUILD ?= build-san
SAN_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
FUZZ_TIME ?= 60
FUZZ_RUNS ?=
FUZZ_SEED ?=
MONKEY_EVENTS ?= 1000000
MONKEY_SEED ?= 1

# The page: the game in WebAssembly, SDL2 for it built once into a cache outside the tree.
WEB_BUILD ?= build-web
WEB_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/lightrecall-web
WEB_PORT ?= 8000

# Windows: SDL2 and GoogleTest for 64-bit Windows (mingw-w64) built once into a cache outside the
# tree; programs built for it run under Wine.
WINDOWS_BUILD ?= build-windows
WINDOWS_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/lightrecall-windows
WINDOWS_DEPS = g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 x11-utils x11-apps unzip

.PHONY: deps build run test bench package clean sanitize fuzz monkey monkey-sanitize web web-sdl2 web-run web-test-deps \
	windows windows-deps windows-sdl2 windows-smoke windows-bench

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DLIGHTRECALL_WEB_BUILD=$(abspath $(WEB_BUILD)) \
		-DLIGHTRECALL_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD))
	cmake --build $(BUILD) -j $(JOBS)

# The game reads its files from the current directory: run it in build/data.
run: build
	cd $(BUILD)/data && ../lightrecall

# With a web build present, the page is brought up to date and its test runs too (in headless
# Chromium); with a Windows build present, the Windows build likewise, and its tests run under
# Wine.
test: build $(if $(wildcard $(WEB_BUILD)/site/index.html),web web-test-deps) \
		$(if $(wildcard $(WINDOWS_BUILD)/lightrecall.exe),windows)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cd $(BUILD) && ./bench/lightrecall-bench

# The Debian package, into $(BUILD)/package.
package: build
	cd $(BUILD) && cpack --config CPackConfig.cmake

SAN_CONFIGURE = cmake -S . -B $(SAN_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	-DLIGHTRECALL_FUZZ=ON

# Every test again under the sanitizers; the first report fails the test.
sanitize: deps
	$(SAN_CONFIGURE)
	$(SAN_ENV) cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_TIME seconds, or for FUZZ_RUNS inputs when that is given.
fuzz: deps
	$(SAN_CONFIGURE)
	$(SAN_ENV) cmake --build $(SAN_BUILD) -j $(JOBS) --target fuzz_targets
	$(SAN_ENV) bash tools/fuzz.sh $(SAN_BUILD) $(if $(FUZZ_RUNS),--runs $(FUZZ_RUNS),--time $(FUZZ_TIME)) \
		$(if $(FUZZ_SEED),--seed $(FUZZ_SEED))

# The monkey: MONKEY_EVENTS random input events over every screen and the game, from MONKEY_SEED.
MONKEY_ARGS = --seed $(MONKEY_SEED) --events $(MONKEY_EVENTS)
monkey: build
	$(BUILD)/lightrecall-monkey --data $(BUILD)/data $(MONKEY_ARGS)

# The monkey under the sanitizers, in the sanitizer build.
monkey-sanitize: deps
	$(SAN_CONFIGURE)
	$(SAN_ENV) cmake --build $(SAN_BUILD) -j $(JOBS) --target lightrecall-monkey paint-pictures
	$(SAN_ENV) $(SAN_BUILD)/lightrecall-monkey --data $(SAN_BUILD)/data $(MONKEY_ARGS)

# The page in $(WEB_BUILD), with the pictures the desktop build paints; what a server serves, in
# $(WEB_BUILD)/site.
web: build
	JOBS=$(JOBS) bash tools/web/build.sh $(BUILD) $(WEB_BUILD) $(WEB_CACHE) $(CMAKE_FLAGS)

# SDL2 for the page alone, built once into the cache; make web does this itself. Its configure
# runs its checks one at a time for minutes, so CI starts it early, beside the other builds.
web-sdl2: deps
	@bash tools/install-deps.sh emscripten dpkg-dev python3
	JOBS=$(JOBS) bash tools/web/sdl2.sh $(WEB_CACHE)

# Serves the page on this machine only and prints the address to open.
web-run: web
	python3 tools/web/serve.py --port $(WEB_PORT) $(WEB_BUILD)/site

# What the page's test needs: Debian's Chromium, and the driver for it from npm.
web-test-deps: web/test/node_modules/.package-lock.json
	@bash tools/install-deps.sh chromium

web/test/node_modules/.package-lock.json: web/test/package-lock.json
	@bash tools/install-deps.sh $(if $(shell command -v npm),,npm)
	cd web/test && npm ci --no-audit --no-fund --loglevel=error

# The game for 64-bit Windows in $(WINDOWS_BUILD), with the pictures the desktop build paints,
# its unit tests and the floor, and the zip a player downloads:
# $(WINDOWS_BUILD)/lightrecall-windows.zip.
windows: build windows-deps
	JOBS=$(JOBS) bash tools/windows/build.sh $(BUILD) $(WINDOWS_BUILD) $(WINDOWS_CACHE) $(CMAKE_FLAGS)

# What the Windows build and its tests need, beyond what every build needs: the cross compiler
# and zlib for it, Wine, xprop and xwd for the tests that look at a window under Wine, and unzip
# for the test that unpacks the zip.
windows-deps: deps
	@bash tools/install-deps.sh $(WINDOWS_DEPS)

# SDL2 and GoogleTest for Windows alone, built once into the cache; each prints its folder.
windows-sdl2: windows-deps
	JOBS=$(JOBS) bash tools/windows/sdl2.sh $(WINDOWS_CACHE)
	JOBS=$(JOBS) bash tools/windows/gtest.sh $(WINDOWS_CACHE)

# The chain end to end: a small SDL2 program built for Windows against the cached SDL2, run under
# Wine on an X server of its own, a key sent to its window, its exit status read back.
windows-smoke: windows-sdl2
	WINDOWS_CACHE=$(WINDOWS_CACHE) bash tools/windows/smoke/run.sh $(WINDOWS_BUILD)/smoke

# The idle game under Wine beside the floor under Wine, and start-up to the first picture.
windows-bench: windows
	bash bench/windows_idle.sh $(BUILD) $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
