# A thin wrapper over CMake: make (build), make run, make test, make web, make bench, make fuzz,
# make deb.
# make run and make test first check that the Debian packages they need are installed
# (tools/setup.sh, which installs them when run as root); CHECK_PACKAGES=no leaves that out.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
CTEST_FLAGS ?=
CHECK_PACKAGES ?= yes

.PHONY: all build run test bench fuzz clean deb web

setup = $(if $(filter no,$(CHECK_PACKAGES)),,bash tools/setup.sh $(1))

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: no tests, benchmarks or tools.
# The demo's end by a break (130) or another signal (128+N) is an ordinary end, not a failure
# of the build; any other status fails make as ever.
run:
	@$(call setup,run)
	@$(MAKE) --no-print-directory $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target norvalix
	$(BUILD)/norvalix --data-dir data || { status=$$?; [ $$status -ge 128 ] || exit $$status; }

# Configures again each time, so that packages installed since the last time are found and the
# configure step says which groups of tests are off; the fuzz smoke is left to make fuzz.
test:
	@$(call setup,test)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	bash tools/run_tests.sh $(BUILD) -j $(JOBS) -LE fuzz $(CTEST_FLAGS)

# The web edition of the shipped tree in $(BUILD)/web/: open $(BUILD)/web/index.html.
web:
	@$(call setup,run)
	@$(MAKE) --no-print-directory $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target norvalix norvalix_site
	@echo "The site: $(BUILD)/web/index.html"

bench:
	@$(call setup,test)
	@$(MAKE) --no-print-directory $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Builds the libFuzzer targets into build-fuzz and runs each (or those of FUZZ_TARGETS) for
# FUZZ_SECONDS, from its seeds and what earlier runs found.
fuzz:
	@$(call setup,test)
	JOBS=$(JOBS) FUZZ_BUILD=build-fuzz bash fuzz/smoke.sh $(FUZZ_SECONDS)

# The Debian package: a hardened Release build installed under /usr, packed as
# build-deb/norvalix_*.deb, then checked by lintian where it is installed (no error, no
# warning). It uses the system's shared curses libraries, as Debian wants of a package (a
# fixed libncursesw6 then mends the program too), at the price of a slower start.
deb:
	@$(call setup,deb)
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	    -DNORVALIX_HARDEN=ON -DNORVALIX_TESTS=OFF -DNORVALIX_BENCH=OFF -DNORVALIX_FUZZ=OFF \
	    -DNORVALIX_SANITIZE=OFF -DNORVALIX_STATIC_CURSES=OFF
	cmake --build build-deb -j $(JOBS) --target norvalix norvalix_docs norvalix_site
	rm -f build-deb/norvalix_*.deb
	cd build-deb && cpack -G DEB
	@if command -v lintian >/dev/null 2>&1; then \
	    echo "lintian build-deb/norvalix_*.deb"; \
	    lintian --fail-on error,warning build-deb/norvalix_*.deb; \
	else echo "lintian is not installed: the package is not checked"; fi

clean:
	rm -rf $(BUILD) build-fuzz build-deb
