#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The unit tests run in several processes at
# once (the ctest shards); on one shared server their windows would take the keyboard focus
# from each other, and a test that clicks into a field would find its focus gone. The server
# picks a free display itself (-displayfd), so servers started at the same moment never
# collide. Without Xvfb the command runs on the display it was given.
set -euo pipefail

if ! command -v Xvfb > /dev/null; then
    exec "$@"
fi

dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3> "$dir/display" > /dev/null 2>&1 &
server=$!
trap 'kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; rm -rf "$dir"' EXIT

number=""
read -r number < "$dir/display" || true
if [ -z "$number" ]; then
    echo "run-on-own-display.sh: the virtual X server did not start" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
