#!/usr/bin/env bash
# A long fuzzing campaign: every target of fuzz/targets.txt for MINUTES minutes, WORKERS of
# them at once (one process, one core, each), then a table of what each did:
#     fuzz/campaign.sh MINUTES WORKERS [FUZZ_DIR [OUT_DIR]]
# FUZZ_DIR is a build's fuzz folder (default build/asan/fuzz; every tree that builds the
# targets builds them with the sanitizers). Everything goes to OUT_DIR (default
# FUZZ_DIR/campaign):
#     seeds/NAME/     the starting inputs fuzz_make_corpus writes (the files the reader tests
#                     build, real-like and broken, and a fresh instance's state)
#     corpus/NAME/    the corpus the target grew; a later campaign into the same folder goes on
#                     from it
#     findings/NAME/  every finding: crash-, leak-, timeout-, slow-unit- and oom- files
#     logs/NAME.log   the target's output
#     table.txt       the table printed at the end
# Besides its seeds and its grown corpus a target starts from the kept findings of
# fuzz/regressions/NAME/. A finding stops a libFuzzer process: the target starts again from
# its grown corpus for the rest of its time, up to HOLVARIN_CAMPAIGN_MAX_FINDINGS (default 20)
# findings, so one fault found over and over does not fill the folder. An input may run 10
# seconds (HOLVARIN_CAMPAIGN_TIMEOUT). A finding reproduces alone:
# FUZZ_DIR/fuzz_NAME FILE (an instance target under xvfb-run -a); fuzz/regressions/NAME/ keeps
# it once its fault is mended. HOLVARIN_CAMPAIGN_TARGETS="NAME ..." runs only those targets.
set -euo pipefail

if [ $# -lt 2 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ && "$2" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 MINUTES WORKERS [FUZZ_DIR [OUT_DIR]]" >&2
    exit 2
fi

here="$(cd "$(dirname "$0")" && pwd)"
minutes="$1"
workers="$2"
fuzz="$(cd "${3:-build/asan/fuzz}" && pwd)"
out="${4:-$fuzz/campaign}"
timeout="${HOLVARIN_CAMPAIGN_TIMEOUT:-10}"
max_findings="${HOLVARIN_CAMPAIGN_MAX_FINDINGS:-20}"
targets="${HOLVARIN_CAMPAIGN_TARGETS:-$(grep -E '^[a-z]' "$here/targets.txt")}"

# shellcheck source=fuzz/target-options.sh
source "$here/target-options.sh"

for target in $targets; do
    if [ ! -x "$fuzz/fuzz_$target" ]; then
        echo "fuzz_$target is not built in $fuzz" >&2
        exit 1
    fi
done

mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -rf "$out/seeds"
xvfb-run -a "$fuzz/fuzz_make_corpus" "$out/seeds" > /dev/null
mkdir -p "$out/logs" "$out/stats"

# Runs one target for its minutes: libFuzzer again after each finding, for the time left.
# Its figures go to stats/NAME: seconds, inputs, cov, ft, findings.
fuzz_one() {
    local target="$1"
    local corpus="$out/corpus/$target" findings="$out/findings/$target" log="$out/logs/$target.log"
    mkdir -p "$corpus" "$findings" "$out/seeds/$target"
    local dirs=("$corpus" "$out/seeds/$target")
    [ -d "$here/regressions/$target" ] && dirs+=("$here/regressions/$target")

    local run options
    fuzz_target_options "$fuzz" "$target"
    # Leaks: a parse-level target holds nothing from input to input, so libFuzzer checks
    # each input that allocated more than it freed. The instance keeps caches and undo
    # memory from input to input, for which it would check nearly every input; its leaks
    # are the unit tests' and fuzz/replay.sh's to find.
    local leaks=1
    [[ "$target" == parse_* ]] || leaks=0

    : > "$log"
    local start=$SECONDS end=$((SECONDS + minutes * 60)) left
    while left=$((end - SECONDS)); [ "$left" -gt 5 ]; do
        # The first directory takes the new inputs; the others are only read.
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=max_malloc_fill_size=0 \
            "${run[@]}" -max_total_time="$left" -timeout="$timeout" -detect_leaks="$leaks" -print_final_stats=1 \
            -artifact_prefix="$findings/" "${options[@]}" "${dirs[@]}" >> "$log" 2>&1 || true
        [ "$(find "$findings" -type f | wc -l)" -lt "$max_findings" ] || break
        # A target that cannot start at all would otherwise spin until its time is up.
        grep -q '^#[0-9]*[[:space:]]*INITED' "$log" || break
    done

    # The processor time the target's processes had (their user and system time, from the
    # shell's own count of its finished children): on a loaded machine it falls short of the
    # minutes, and the table shows by how much.
    local found cpu
    found=$(find "$findings" -type f | wc -l)
    times > "$out/stats/$target.times"   # not in a pipe, whose own shell would count nothing
    cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; ++i) { split ($i, p, /[ms]/); t += p[1] * 60 + p[2] } print int (t) }' "$out/stats/$target.times")
    rm -f "$out/stats/$target.times"
    awk -v seconds="$((SECONDS - start))" -v found="$found" -v cpu="$cpu" '
        /stat::number_of_executed_units/ { inputs += $2 }
        /^#[0-9]+.* cov: [0-9]+ ft: [0-9]+/ {
            for (i = 1; i < NF; ++i) {
                if ($i == "cov:") cov = $(i + 1)
                if ($i == "ft:") ft = $(i + 1)
            }
        }
        END { print seconds, inputs + 0, cov + 0, ft + 0, found, cpu }' "$log" > "$out/stats/$target"
}

echo "Campaign: $(wc -w <<< "$targets") targets, $minutes min each, $workers at once, into $out"
running=0
for target in $targets; do
    if [ "$running" -ge "$workers" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    echo "$(date +%H:%M) fuzz_$target"
    fuzz_one "$target" &
    running=$((running + 1))
done
wait

{
    printf '%-24s %8s %8s %12s %8s %8s %9s\n' target minutes cpu-min inputs cov ft findings
    for target in $targets; do
        read -r seconds inputs cov ft found cpu < "$out/stats/$target"
        awk -v t="fuzz_$target" -v s="$seconds" -v p="${cpu:-0}" -v n="$inputs" -v c="$cov" -v f="$ft" -v k="$found" \
            'BEGIN { printf "%-24s %8.1f %8.1f %12d %8d %8d %9d\n", t, s / 60, p / 60, n, c, f, k }'
    done
    cat "$out"/stats/* | awk '{ p += $6 } END { printf "processor time, all targets: %.1f hours\n", p / 3600 }'
} | tee "$out/table.txt"

total=$(cat "$out"/stats/* | awk '{ n += $5 } END { print n + 0 }')
if [ "$total" -gt 0 ]; then
    echo "Findings: $total, in $out/findings/"
    exit 1
fi
