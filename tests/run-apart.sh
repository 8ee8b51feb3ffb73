#!/usr/bin/env bash
# Runs a test command apart from every other test command on the machine: on a virtual X
# server of its own, with a home folder of its own and, where it can, with the machine-wide
# settings folder of its own.
#
# The unit tests run in several processes at once (the ctest shards), and CI may run several
# clones at once. On one shared X server their windows would take the keyboard focus from each
# other. The program's real factory keeps its settings file in the machine-wide folder when it
# may write there (as root, "/opt/Application Support"), else in the home folder: shared, every
# Standalone window and plug-in of every test process would wait for the others' lock on that
# one file, and on a loaded machine a wait that runs out puts a notice over the window of
# whichever test met it. So each command gets a new home folder, and as root a private mount
# of an empty folder over the machine-wide one (where the system lets it make a mount
# namespace; elsewhere that folder stays shared, and this says so). The server picks a free
# display itself (-displayfd), so servers started at the same moment never collide. Without
# Xvfb the command runs on the display it was given.
set -euo pipefail

machineFolder="/opt/Application Support"

if [ "$(id -u)" = 0 ] && [ -z "${HOLVARIN_RUN_APART:-}" ]; then
    if command -v unshare > /dev/null && unshare --mount true 2> /dev/null; then
        mkdir -p "$machineFolder"
        export HOLVARIN_RUN_APART=1
        exec unshare --mount --propagation private bash -c \
            'mount -t tmpfs -o mode=0755 holvarin-test-machine "$1" && shift && exec "$@"' \
            bash "$machineFolder" "$0" "$@"
    fi
    echo "run-apart.sh: no mount namespace here; \"$machineFolder\" stays shared with other test runs" >&2
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/home"
export HOME="$dir/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME

if command -v Xvfb > /dev/null; then
    mkfifo "$dir/display"
    Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3> "$dir/display" > /dev/null 2>&1 &
    server=$!
    trap 'kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; rm -rf "$dir"' EXIT

    number=""
    read -r number < "$dir/display" || true
    if [ -z "$number" ]; then
        echo "run-apart.sh: the virtual X server did not start" >&2
        exit 1
    fi

    export DISPLAY=":$number"
fi

"$@"
