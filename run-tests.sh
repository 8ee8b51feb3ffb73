#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. optimised: the plug-in formats, the benchmarks and the host tests, which load the
#      built plug-ins as a host does;
#   2. every unit test under AddressSanitizer and UndefinedBehaviorSanitizer, built with
#      clang in the same tree as the libFuzzer targets, so the library compiles once for both
#      (the framework's own sources optimised, still instrumented: the window tests spend
#      their time in its drawing; so is the code of ours every fuzz input runs: the value
#      queue, the session binary, programs and the undo engine); beside them the library's
#      and the tests' sources are
#      each compiled once more as a single unit, for syntax and warnings only, which proves
#      their file-local names unique whatever the batch boundaries, and each source once
#      more alone (with the precompiled framework header), which proves that it compiles
#      without its batch; and before them every include in src/ is checked against the
#      order of the source folders the README states, every file write in src/ against the
#      program's one writer, and the layout of every C++ file against clang-format 19;
#   3. the concurrency suites under ThreadSanitizer (only their test sources are built);
#   4. every kept fuzz finding (fuzz/regressions) run once on its target, then a short fuzzing
#      run of every fuzz target (file readers, host state, synthesizer input, editor-state and
#      hot-key blocks), both on step 2's targets.
# The artwork program is built once, in step 1, and draws the pictures for every tree.
# HOLVARIN_QUICK=1 stops after step 2's tests. HOLVARIN_JOBS sets the build and test
# parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
jobs=${HOLVARIN_JOBS:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1

# Runs one step and prints its wall and processor time, so the cost of each step shows in
# every log (processor time over the core count estimates a smaller machine's wall time).
stage() {
    local TIMEFORMAT="[$1] %R s wall, %U s user, %S s sys"
    shift
    time "$@"
}

# A new tree uses Ninja, which starts a target's sources as soon as the headers they need
# exist instead of waiting for every target it links; a tree already there keeps its own.
# Every tree fails on a warning in our own sources.
configure() {
    local generator=()
    [ -f "$1/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake "${generator[@]}" -S . -B "$1" -DHOLVARIN_WARNINGS_AS_ERRORS=ON "${@:2}"
}

# Each test has a limit of its own (tests/CMakeLists.txt, tests/host/CMakeLists.txt); one
# without gets as long as a unit-test shard.
run_ctest() {
    # Tests that open a window need an X server; one virtual server serves the whole run.
    xvfb-run -a -s "-screen 0 1400x1000x24" ctest --test-dir "$1" -j "${test_jobs:-$jobs}" --timeout 1800 "${@:2}"
}

# Each shard of the unit tests runs its tests in an order shuffled by one number for the whole
# run, so that a test that passes only after another fails somewhere; the number is printed
# before the tests, and HOLVARIN_TEST_ORDER=N runs them in that order again.
test_order=${HOLVARIN_TEST_ORDER:-$((RANDOM % 99999 + 1))}
if ! [[ "$test_order" =~ ^[1-9][0-9]{0,4}$ ]]; then
    echo "HOLVARIN_TEST_ORDER must be a number from 1 to 99999, not '$test_order'" >&2
    exit 1
fi

# The unit-test shards run twice as many at once as there are cores: a shard spends a quarter
# of its time waiting (for the window system, its threads, its timers), and on a machine
# loaded by other work the system shares the cores out by process, so more shards get a
# larger share of them (tests/CMakeLists.txt says how the count and the limit follow).
run_shuffled_ctest() {
    echo "Unit tests shuffled by order number $test_order (HOLVARIN_TEST_ORDER=$test_order repeats the order)"
    GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$test_order" test_jobs=$((2 * jobs)) run_ctest "$@"
}

# The release tree's one configuration (CMakePresets.json), shared with run-standalone.sh.
configure build/release --preset release
stage "release build" cmake --build build/release -j "$jobs"
stage "release tests" run_ctest build/release

artwork="$PWD/build/release/tools/holvarin_artwork_artefacts/Release/holvarin_artwork"

# A folder of src/ never includes one above it in the README's order of the folders; the
# check first proves on a throw-away copy that it catches every spelling of such an include.
include_order() {
    tools/check-include-order-selftest.sh > /dev/null && tools/check-include-order.sh
}
stage "include order" include_order

# Every file the program writes goes through its one writer, which leaves the old file whole
# when a write fails (a full disk); the check first proves on a throw-away copy that it
# catches every kind of write it knows.
file_writes() {
    tools/check-file-writes-selftest.sh > /dev/null && tools/check-file-writes.sh
}
stage "file writes" file_writes

# Every C++ file of ours as clang-format 19 lays it out (.clang-format).
stage "format" tools/check-format.sh

configure build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DHOLVARIN_SANITIZE=address,undefined -DHOLVARIN_BUILD_FUZZ=ON -DHOLVARIN_OPTIMISE_FRAMEWORK=ON \
      -DHOLVARIN_ARTWORK_PROGRAM="$artwork" -DHOLVARIN_UNITY_CHECK=ON \
      -DHOLVARIN_BUILD_PLUGIN=OFF -DHOLVARIN_BUILD_BENCH=OFF
stage "asan build" cmake --build build/asan --target holvarin_tests holvarin_fuzz holvarin_unity_check -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 stage "asan tests" run_shuffled_ctest build/asan

if [ "${HOLVARIN_QUICK:-0}" = "1" ]; then
    exit 0
fi

# Suites whose threads share data; their names select both the sources built and the tests run.
tsan_suites=(RingBuffer CycleMidiBuffer ValueQueue Activation Concurrency)
tsan_tests="($(IFS='|'; echo "${tsan_suites[*]}"))"
tsan_filter="$(printf '*%s*:' "${tsan_suites[@]}")"
tsan_filter="${tsan_filter%:}"
configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DHOLVARIN_SANITIZE=thread -DHOLVARIN_ARTWORK_PROGRAM="$artwork" \
      -DHOLVARIN_BUILD_PLUGIN=OFF -DHOLVARIN_BUILD_BENCH=OFF -DHOLVARIN_TEST_SUITES="$tsan_tests"
stage "tsan build" cmake --build build/tsan --target holvarin_tests -j "$jobs"
GTEST_FILTER="$tsan_filter" TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 stage "tsan tests" run_shuffled_ctest build/tsan

# ---- Every kept finding, once on its target (fuzz/regressions/NAME/): a crash, a failed check,
# ---- a leak, undefined behaviour or an input that hangs (fuzz/target-options.sh: two minutes)
# ---- fails it, naming the file.
stage "fuzz regressions" fuzz/replay.sh build/asan/fuzz

# ---- Fuzz stage: every file reader, the host state, the synthesizer's input and the window's
# ---- stored blocks, briefly, on the starting inputs the reader tests' byte builders and a
# ---- fresh instance write; each target prints the inputs it tried a second. The longer
# ---- command is in the README.
# An instance target applies each input to a headless instance, a parse-level one (parse_NAME)
# calls one reader: thousands of inputs a second, so a few seconds try many.
fuzz_seconds="${HOLVARIN_FUZZ_SECONDS:-8}"
fuzz_parse_seconds="${HOLVARIN_FUZZ_PARSE_SECONDS:-4}"
fuzz=build/asan/fuzz
fuzz_all() {
    rm -rf "$fuzz/corpus"
    xvfb-run -a "$fuzz/fuzz_make_corpus" "$fuzz/corpus"
    # The list fuzz/CMakeLists.txt builds.
    for target in $(grep -E '^[a-z]' fuzz/targets.txt); do
        seconds="$fuzz_seconds"
        if [[ "$target" == parse_* ]]; then
            seconds="$fuzz_parse_seconds"
        fi
        fuzz/run-one.sh "$fuzz" "$target" "$seconds"
    done
}
stage "fuzz runs" fuzz_all
