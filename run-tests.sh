#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the plug-in formats, the benchmarks and the tests (optimised build),
#   2. the tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the concurrency tests under ThreadSanitizer.
# HOLVARIN_QUICK=1 runs step 1 alone.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

run_ctest() {
    # Tests that open a window need an X server; one virtual server serves the whole run.
    xvfb-run -a -s "-screen 0 1400x1000x24" ctest --test-dir "$1" -j "$jobs" --timeout 600 "${@:2}"
}

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
run_ctest build/release

if [ "${HOLVARIN_QUICK:-0}" = "1" ]; then
    exit 0
fi

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DHOLVARIN_SANITIZE=address,undefined \
      -DHOLVARIN_BUILD_PLUGIN=OFF -DHOLVARIN_BUILD_BENCH=OFF
cmake --build build/asan --target holvarin_tests -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest build/asan

# Suites whose threads share data; their names are matched here.
tsan_tests="(RingBuffer|CycleMidiBuffer|ValueQueue|Activation|Concurrency)"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DHOLVARIN_SANITIZE=thread \
      -DHOLVARIN_BUILD_PLUGIN=OFF -DHOLVARIN_BUILD_BENCH=OFF
cmake --build build/tsan --target holvarin_tests -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest build/tsan -R "$tsan_tests"

# ---- Fuzz stage: every file reader and the host state, briefly, on the starting inputs the
# ---- reader tests' byte builders write. The longer command is in the README.
fuzz_runs="${HOLVARIN_FUZZ_RUNS:-3000}"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DHOLVARIN_BUILD_FUZZ=ON -DHOLVARIN_SANITIZE=address,undefined \
      -DHOLVARIN_BUILD_PLUGIN=OFF -DHOLVARIN_BUILD_TESTS=OFF -DHOLVARIN_BUILD_BENCH=OFF
cmake --build build/fuzz --target holvarin_fuzz -j "$jobs"
rm -rf build/fuzz/corpus
xvfb-run -a build/fuzz/fuzz/fuzz_make_corpus build/fuzz/corpus
for target in session single multi collection block channelstrip settings defineables sysex midi hoststate; do
    runs="$fuzz_runs"
    [ "$target" = hoststate ] && runs=$((fuzz_runs / 10))
    mkdir -p "build/fuzz/corpus/$target"
    log="build/fuzz/fuzz_$target.log"
    if ! UBSAN_OPTIONS=halt_on_error=1 xvfb-run -a "build/fuzz/fuzz/fuzz_$target" -runs="$runs" -timeout=20 \
            -max_len=600000 -print_final_stats=1 -artifact_prefix=build/fuzz/ "build/fuzz/corpus/$target" > "$log" 2>&1; then
        tail -n 60 "$log"
        exit 1
    fi
    echo "fuzz_$target: $(grep -E 'stat::number_of_executed_units' "$log" | tr -s ' ')"
done
