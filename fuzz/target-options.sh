# shellcheck shell=bash
# Sourced by run-one.sh, replay.sh and campaign.sh: how one target runs, the same in a short
# run, a replay and a campaign. fuzz_target_options FUZZ_DIR NAME sets the array run (the
# command, before its options) and the array options (libFuzzer options that depend on the
# kind of target).

# How long one input may run in the test command (the replay of the kept findings and the
# short runs) before it counts as a hang. The slowest kept input (a 65,536-element text) took
# 10.1 s under the sanitizers beside a load of 29 on eight cores, and CI may be a loaded
# 2-core machine: a limit well above that fails a hang only, never a slow machine. A
# campaign, which looks for slow inputs, keeps a limit of its own.
# shellcheck disable=SC2034  # read by the scripts that source this file
fuzz_input_seconds=120

fuzz_target_options() {
    local fuzz="$1" target="$2"
    # An instance target starts the framework's window system, which wants a display, and its
    # longest input takes the whole starting host state (just under 900 KB). A parse-level
    # target (parse_NAME) touches nothing of the window system, and its starting inputs are
    # small: a longer input would cost as much as a hundred of them.
    run=("$fuzz/fuzz_$target")
    # Each function an input reaches first is printed by name only after the symbolizer
    # looked it up, which took over a third of a short run's first seconds, when nearly every
    # input reaches new ones; the coverage figures still print.
    options=(-print_funcs=0)
    if [[ "$target" == parse_* ]]; then
        options+=(-max_len=131072)
        return
    fi
    run=(xvfb-run -a "${run[@]}")
    options+=(-max_len=1048576)
    # libFuzzer favours the inputs that reach rare features, and counts a feature rare until
    # 255 inputs reached it. An instance input reaches 15,000 to 50,000 features, each looked
    # up among the rare ones after every input, and each new rare feature updates every
    # input kept: for as long as that list holds nearly every feature, this took a third of
    # a run and more. Counted rare until a second input reaches it, the schedule still
    # favours what few inputs reach, and the list shrinks to those at once. Counted rare
    # below 16 inputs, the first few hundred inputs still paid for it: an 8-second run of the
    # session or synthesizer-input target tried 13 to 50 inputs a second, now 75 to 125,
    # with as much coverage.
    options+=(-entropic_feature_frequency_threshold=1)
}
