#!/usr/bin/env bash
# Runs an LV2 plug-in in jalv, a real LV2 host, on a private JACK server with the dummy
# driver (no sound card), and prints what jalv dumps of the plug-in <=> UI traffic once the
# plug-in has sent at least COUNT patch:Set messages (or jalv ended, or 60 s passed).
#   run-jalv.sh LV2_FOLDER PLUGIN_URI COUNT [STATE_FOLDER]
# STATE_FOLDER holds a state.ttl that jalv restores right after instantiating the plug-in.
# Exits 77 (skipped) when jalv's GTK front end or the JACK server is not installed.
set -uo pipefail

lv2_folder="$1"
uri="$2"
count="$3"
state_folder="${4:-}"

for tool in jalv.gtk3 jackd jack_wait stdbuf; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIPPED: '$tool' is not installed; the real LV2 host test needs the Debian packages jalv and jackd2 (setup.sh installs them)."
        exit 77
    fi
done

# jalv's front end is a GTK window: without a display, a virtual one.
if [ -z "${DISPLAY:-}" ]; then
    if ! command -v xvfb-run > /dev/null; then
        echo "SKIPPED: no display and no xvfb-run for jalv's window."
        exit 77
    fi
    exec xvfb-run -a "$0" "$@"
fi

work="$(mktemp -d)"
export JACK_DEFAULT_SERVER="holvarin-test-$$-$RANDOM"
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
jackd_pid=""
jalv_pid=""

finish() {
    [ -n "$jalv_pid" ] && kill -INT "$jalv_pid" 2> /dev/null && wait "$jalv_pid" 2> /dev/null
    [ -n "$jackd_pid" ] && kill -TERM "$jackd_pid" 2> /dev/null && wait "$jackd_pid" 2> /dev/null
    rm -rf "$work"
}
trap finish EXIT

jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
jackd_pid=$!

# Each wait below is for an event, up to the tests' deadline for one (five minutes, as
# tests/support/TestDeadline.h says): a loaded machine may take minutes for it.
event_seconds=300

if ! jack_wait -w -t "$event_seconds" > /dev/null 2>&1; then
    echo "FAILED: the JACK server did not start:"
    cat "$work/jackd.log"
    exit 1
fi

load=()
[ -n "$state_folder" ] && load=(-l "$state_folder")

LV2_PATH="$lv2_folder" stdbuf -oL -eL jalv.gtk3 -g -d "${load[@]}" "$uri" > "$work/jalv.log" 2>&1 &
jalv_pid=$!

# Waits for the plug-in's messages, not for a time: the bound only ends a failing run.
deadline=$((SECONDS + event_seconds))
while [ "$SECONDS" -lt "$deadline" ]; do
    sets=$(grep -c "a patch:Set" "$work/jalv.log" || true)
    [ "$sets" -ge "$count" ] && break
    kill -0 "$jalv_pid" 2> /dev/null || break
    sleep 0.1
done

kill -INT "$jalv_pid" 2> /dev/null
wait "$jalv_pid" 2> /dev/null
jalv_pid=""
cat "$work/jalv.log"
