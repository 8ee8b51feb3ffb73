#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and starts its Standalone window.
# Without a display (no DISPLAY set) the window opens inside a virtual X server.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
jobs=$(nproc)
# The test command's tree and configuration (the "release" preset): run one after the other,
# neither reconfigures nor rebuilds what the other built. A new tree uses Ninja, as the test
# command makes it; a tree already there keeps its own generator.
generator=()
[ -f build/release/CMakeCache.txt ] || generator=(-G Ninja)
cmake "${generator[@]}" -S . -B build/release --preset release
cmake --build build/release --target HolvarinVST_Standalone -j "$jobs"
app="build/release/HolvarinVST_artefacts/Release/Standalone/HolvarinVST"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
else
    exec xvfb-run -a -s "-screen 0 1400x1000x24" "$app" "$@"
fi
