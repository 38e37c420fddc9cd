# A thin wrapper over CMake: make (build), make run, make test, make bench, make fuzz.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all build run test bench fuzz clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/norvalix --data-dir data

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DNORVALIX_FUZZ=ON -DNORVALIX_SANITIZE=ON \
	    -DNORVALIX_TESTS=OFF -DNORVALIX_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz_*; do \
	    [ -x "$$f" ] || continue; \
	    mkdir -p build-fuzz/corpus/$$(basename $$f); \
	    "$$f" -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$(basename $$f) || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-fuzz
