#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for a number of seconds, starting from its seed corpus. Fails when any target finds a
# crash, a leak, a sanitizer report, a timeout or runs out of memory.
#
#   fuzz/smoke.sh [SECONDS]      seconds per target, default 30
#
# Environment:
#   FUZZ_BUILD          build directory (default build-fuzz)
#   FUZZ_TIMEOUT        seconds one input may take before it counts as a hang (default 10)
#   FUZZ_CXX            the compiler, a clang (default clang++)
#   FUZZ_CMAKE_FLAGS    extra flags for cmake
#   FUZZ_OPTIONS        extra libFuzzer options for every target, after the script's own
#   FUZZ_TARGETS        the targets to run, by name (fuzz_viewers or viewers), default all
#   JOBS                parallel build jobs
#
# The repository is never written to: the seeds of fuzz/corpus/NAME are copied into a scratch
# corpus under the build directory, which keeps what the runs find from one run to the next,
# and crash inputs go to FUZZ_BUILD/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
case "$seconds" in
'' | *[!0-9]*)
    echo "usage: fuzz/smoke.sh [SECONDS]" >&2
    exit 2
    ;;
esac
build="${FUZZ_BUILD:-build-fuzz}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"  # absolute: a target may work in a directory of its own
timeout_seconds="${FUZZ_TIMEOUT:-10}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The library is instrumented for coverage as well as the targets, so that libFuzzer sees the
# code under test and not only the drivers.
# shellcheck disable=SC2086
CXX="${FUZZ_CXX:-clang++}" cmake -S . -B "$build" -DNORVALIX_FUZZ=ON -DNORVALIX_SANITIZE=ON \
    -DNORVALIX_TESTS=OFF -DNORVALIX_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link ${FUZZ_CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

targets=()
for target in "$build"/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
if [ "${#targets[@]}" -eq 0 ]; then
    echo "fuzz/smoke.sh: no fuzz targets were built in $build" >&2
    exit 1
fi

mkdir -p "$build/artifacts" "$build/logs"

# An entry of the coverage ignorelist that names one of the program's functions by its mangled
# name stops working without a word when the function is renamed, changes its parameters or is
# inlined everywhere: each must still match a function in the targets.
symbols="$build/logs/symbols.txt"
nm --defined-only "${targets[@]}" 2>/dev/null | awk '{ print $3 }' | sort -u >"$symbols"
stale=()
while IFS= read -r entry; do
    regex="^$(printf '%s' "${entry#fun:}" | sed 's/[].[$^\\]/\\&/g; s/\*/.*/g')\$"
    grep -q -E -- "$regex" "$symbols" || stale+=("$entry")
done < <(grep -E '^fun:_ZNK?8norvalix' fuzz/coverage_ignorelist.txt)
if [ "${#stale[@]}" -gt 0 ]; then
    echo "fuzz/smoke.sh: fuzz/coverage_ignorelist.txt names functions the targets do not have:" >&2
    printf '  %s\n' "${stale[@]}" >&2
    exit 1
fi

# A long run is usually wanted of one target or two, not of all of them one after another.
selected=()
for name in ${FUZZ_TARGETS:-}; do
    name="fuzz_${name#fuzz_}"
    if [ ! -x "$build/$name" ]; then
        echo "fuzz/smoke.sh: no target $name; the targets are: ${targets[*]##*/}" >&2
        exit 2
    fi
    selected+=("$build/$name")
done
[ "${#selected[@]}" -gt 0 ] || selected=("${targets[@]}")

failed=()
for target in "${selected[@]}"; do
    name="$(basename "$target")"
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    if [ -d "fuzz/corpus/$name" ]; then
        cp fuzz/corpus/"$name"/* "$corpus"/
    fi
    # The entropic schedule keeps a list of the rare features and searches it for most
    # features of every execution; it prunes the list only when a run finds a new feature. A
    # run that resumes on a grown corpus, where new features come seldom, starts with most of
    # its features on the list, and that search took up to half the time. Counting a feature
    # as rare up to 16 hits instead of 255 keeps the list short, and runs found as many.
    options=(-max_total_time="$seconds" -timeout="$timeout_seconds" -rss_limit_mb=2560
             -entropic_feature_frequency_threshold=16
             -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-")
    [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
    # shellcheck disable=SC2206
    options+=(${FUZZ_OPTIONS:-})
    log="$build/logs/$name.log"
    echo "== $name: $seconds s (log in $log)"
    if "$target" "${options[@]}" "$corpus" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^#[0-9]+[[:space:]]+DONE' "$log" || true
    else
        echo "!! $name failed:"
        grep -E -A 30 'ERROR:|runtime error|^fuzz_[a-z_]+: ' "$log" | head -n 60 ||
            tail -n 40 "$log"
        failed+=("$name")
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzz/smoke.sh: failed: ${failed[*]}; inputs in $build/artifacts/" >&2
    exit 1
fi
echo "fuzz/smoke.sh: every target ran $seconds s without a finding"
