#!/usr/bin/env bash
# Runs every kept finding once: each file of fuzz/regressions/NAME/ goes to FUZZ_DIR/fuzz_NAME,
# one process a target, NAME a line of fuzz/targets.txt:
#     fuzz/replay.sh FUZZ_DIR [REGRESSIONS_DIR]
# A crash, a failed check, an address error, a leak, an undefined-behaviour report or an input
# that runs longer than HOLVARIN_REPLAY_TIMEOUT seconds fails the script, which names the file.
# The default is the test command's limit for one input (target-options.sh): well above what
# the slowest kept input takes on a loaded machine, so only a hang fails. A target without a folder, or with an empty one, has nothing to replay; a
# folder that names no target fails, as its files would otherwise never run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=fuzz/target-options.sh
source "$here/target-options.sh"
fuzz="$(cd "$1" && pwd)"
regressions="${2:-$here/regressions}"
timeout="${HOLVARIN_REPLAY_TIMEOUT:-$fuzz_input_seconds}"
targets=$(grep -E '^[a-z]' "$here/targets.txt")

if [ ! -d "$regressions" ]; then
    echo "No regression inputs ($regressions does not exist)"
    exit 0
fi

failed=0
for folder in "$regressions"/*/; do
    [ -d "$folder" ] || continue
    name="$(basename "$folder")"
    if ! grep -qx "$name" <<< "$targets"; then
        echo "$folder: no fuzz target is named $name (fuzz/targets.txt)"
        failed=1
    fi
done

logs="$fuzz/replay.logs"
rm -rf "$logs"
mkdir -p "$logs"

# Leaks are found here, unlike in the fuzz runs: each process runs a handful of inputs and
# the leak check runs once, at its end. The instance the instance targets keep stays
# reachable to the end, so only what an input lost is reported.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# Runs the files given on one target; the log goes to $3.
run_files() {
    local target="$1" log="$2"
    shift 2
    local run=("$fuzz/fuzz_$target")
    [[ "$target" == parse_* ]] || run=(xvfb-run -a "${run[@]}")
    # Files as arguments: libFuzzer runs each once, in this order, and fuzzes nothing.
    "${run[@]}" -timeout="$timeout" "$@" > "$log" 2>&1
}

for target in $targets; do
    folder="$regressions/$target"
    [ -d "$folder" ] || continue
    files=()
    while IFS= read -r -d '' f; do
        files+=("$f")
    done < <(find "$folder" -maxdepth 1 -type f ! -name '.*' -print0 | sort -z)
    [ "${#files[@]}" -gt 0 ] || continue

    if [ ! -x "$fuzz/fuzz_$target" ]; then
        echo "fuzz_$target: not built in $fuzz"
        failed=1
        continue
    fi

    log="$logs/$target.log"
    start=$(date +%s%N)
    if run_files "$target" "$log" "${files[@]}"; then
        awk -v name="fuzz_$target" -v n="${#files[@]}" -v ns="$(($(date +%s%N) - start))" \
            'BEGIN { printf "%s: %d regression input%s held (%.1f s)\n", name, n, (n == 1 ? "" : "s"), ns / 1e9 }'
        continue
    fi

    failed=1
    tail -n 40 "$log"
    # libFuzzer prints "Running: FILE" before an input and "Executed FILE" after it: a run
    # that ended inside an input names it. One that ended after its last input (a leak is
    # reported at the exit) runs each file alone to find those that fail.
    last=$(awk '/^Running: / { f = substr($0, 10); done = 0 } /^Executed / { done = 1 } END { if (f != "" && ! done) print f }' "$log")
    if [ -n "$last" ]; then
        echo "fuzz_$target: FAILED on $last (log in $log)"
        continue
    fi
    named=0
    for f in "${files[@]}"; do
        if ! run_files "$target" "$log.one" "$f"; then
            echo "fuzz_$target: FAILED on $f"
            named=1
        fi
    done
    rm -f "$log.one"
    if [ "$named" = 0 ]; then
        echo "fuzz_$target: FAILED, though each of its files holds alone (log in $log)"
    fi
done

if [ "$failed" != 0 ]; then
    echo "Regression inputs: FAILED"
    exit 1
fi
