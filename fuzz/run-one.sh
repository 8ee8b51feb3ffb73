#!/usr/bin/env bash
# Runs one fuzz target on its starting inputs for a while and prints how many inputs it
# tried and how many that makes a second:
#     fuzz/run-one.sh FUZZ_DIR NAME SECONDS [WORKERS]
# FUZZ_DIR is the build's fuzz folder: the target is FUZZ_DIR/fuzz_NAME, its inputs are in
# FUZZ_DIR/corpus/NAME (new ones are added there), a finding is kept as FUZZ_DIR/crash-...,
# and its output goes to FUZZ_DIR/fuzz_NAME.logs/ (one log a worker). With WORKERS above 1
# that many processes fuzz at once and the count is theirs together. A finding, or a
# target that cannot run, ends the script with a failure after the end of the log.
# HOLVARIN_FUZZ_RUNS, when set, also stops each process after that many inputs.
set -euo pipefail

fuzz="$(cd "$1" && pwd)"
target="$2"
seconds="$3"
workers="${4:-1}"

mkdir -p "$fuzz/corpus/$target"
logs="$fuzz/fuzz_$target.logs"
rm -rf "$logs"
mkdir -p "$logs"

# The command and the options that depend on the kind of target (target-options.sh).
# shellcheck source=fuzz/target-options.sh
source "$(dirname "$0")/target-options.sh"
fuzz_target_options "$fuzz" "$target"

# The instance keeps its caches and undo memory from input to input, which libFuzzer's leak
# heuristic would rerun every input for; leaks are the unit tests' to find. A finding of the
# undefined-behaviour checks stops the run as an address error does.
args=(-max_total_time="$seconds" -timeout="$fuzz_input_seconds" -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$fuzz/"
      "${options[@]}")
if [ -n "${HOLVARIN_FUZZ_RUNS:-}" ]; then
    args+=(-runs="$HOLVARIN_FUZZ_RUNS")
fi
if [ "$workers" -gt 1 ]; then
    # Each worker writes its own log, fuzz-N.log, where it runs.
    args+=(-jobs="$workers" -workers="$workers")
fi

start=$(date +%s%N)
if ! (cd "$logs" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=max_malloc_fill_size=0 \
        "${run[@]}" "${args[@]}" "$fuzz/corpus/$target" > "$logs/fuzz.log" 2>&1); then
    tail -n 60 "$logs"/*.log
    echo "fuzz_$target: FAILED (logs in $logs)"
    exit 1
fi
end=$(date +%s%N)

inputs=$(cat "$logs"/*.log | awk '/stat::number_of_executed_units/ { n += $2 } END { print n + 0 }')
awk -v name="fuzz_$target" -v n="$inputs" -v ns="$((end - start))" -v w="$workers" 'BEGIN {
    s = ns / 1e9
    printf "%s: %d inputs in %.1f s: %.1f a second%s\n", name, n, s, (s > 0 ? n / s : 0), (w > 1 ? " (" w " workers)" : "")
}'
