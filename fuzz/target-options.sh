# shellcheck shell=bash
# Sourced by run-one.sh and campaign.sh: how one target runs, the same in a short run and a
# campaign. fuzz_target_options FUZZ_DIR NAME sets the array run (the command, before its
# options) and the array options (libFuzzer options that depend on the kind of target).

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
