#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and starts its Standalone window.
# Without a display (no DISPLAY set) the window opens inside a virtual X server.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
jobs=$(nproc)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DHOLVARIN_BUILD_TESTS=OFF -DHOLVARIN_BUILD_BENCH=OFF
cmake --build build/release --target HolvarinVST_Standalone -j "$jobs"
app="build/release/HolvarinVST_artefacts/Release/Standalone/HolvarinVST"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
else
    exec xvfb-run -a -s "-screen 0 1400x1000x24" "$app" "$@"
fi
