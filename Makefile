# A thin wrapper over CMake: make (build), make run, make test, make bench, make fuzz, make deb.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
CTEST_FLAGS ?=

.PHONY: all build run test bench fuzz clean deb

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/norvalix --data-dir data

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Builds the libFuzzer targets into build-fuzz and runs each for FUZZ_SECONDS from its seeds.
fuzz:
	JOBS=$(JOBS) FUZZ_BUILD=build-fuzz bash fuzz/smoke.sh $(FUZZ_SECONDS)

# The Debian package: a Release build installed under /usr, packed as build-deb/norvalix_*.deb.
deb:
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	    -DNORVALIX_TESTS=OFF -DNORVALIX_BENCH=OFF -DNORVALIX_FUZZ=OFF -DNORVALIX_SANITIZE=OFF
	cmake --build build-deb -j $(JOBS) --target norvalix
	cd build-deb && cpack -G DEB

clean:
	rm -rf $(BUILD) build-fuzz build-deb
