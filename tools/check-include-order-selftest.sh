#!/usr/bin/env bash
# Proves that tools/check-include-order.sh catches an upward include however it is spelled.
# In a throw-away copy of src/, the README and the check, a lower folder includes a file of
# a higher one in every spelling that compiles (each in a file of its own), and beside them
# includes that stay in order; the check must fail and list exactly the upward ones.
set -euo pipefail
cd "$(dirname "$0")/.."

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/tools"
cp -R src "$copy/src"
cp README.md "$copy/"
cp tools/check-include-order.sh "$copy/tools/"

# editor stands above core in the order.
mkdir -p "$copy/src/editor/selftest" "$copy/src/core/selftest/deeper"
echo '#pragma once' > "$copy/src/editor/selftest/Upper.h"
echo '#pragma once' > "$copy/src/core/selftest/Lower.h"

# name, then the include line; the upward ones first.
upward=(
    'Quoted.h'        '#include "editor/selftest/Upper.h"'
    'Angled.h'        '#include <editor/selftest/Upper.h>'
    'DotDot.h'        '#include "../../../editor/selftest/Upper.h"'
    'Detour.h'        '#include "core/../editor/selftest/Upper.h"'
    'DetourAngled.h'  '#  include <core/selftest/../../editor/selftest/Upper.h>'
)
inOrder=(
    'SameFolder.h'    '#include "../Lower.h"'
    'Sideways.h'      '#include <core/selftest/Lower.h>'
    'Framework.h'     '#include <JuceHeader.h>'
    'Standard.h'      '#include <vector>'
    # Not a way through: src/core/selftest/deeper has no folder "editor", and the compiler's
    # next place, src/, has no "deeper".
    'NoWay.h'         '#include "deeper/editor/../../../editor/selftest/Upper.h"'
)

for ((i = 0; i < ${#upward[@]}; i += 2)); do
    echo "${upward[i + 1]}" > "$copy/src/core/selftest/deeper/${upward[i]}"
done
for ((i = 0; i < ${#inOrder[@]}; i += 2)); do
    echo "${inOrder[i + 1]}" > "$copy/src/core/selftest/deeper/${inOrder[i]}"
done

status=0
output=$("$copy/tools/check-include-order.sh" 2>&1) || status=$?

failed=0
if [ "$status" = 0 ]; then
    echo "the check passed a tree with upward includes" >&2
    failed=1
fi
for ((i = 0; i < ${#upward[@]}; i += 2)); do
    if ! grep -q "^src/core/selftest/deeper/${upward[i]}:1 " <<< "$output"; then
        echo "not reported: ${upward[i + 1]}" >&2
        failed=1
    fi
done
for ((i = 0; i < ${#inOrder[@]}; i += 2)); do
    if grep -q "^src/core/selftest/deeper/${inOrder[i]}:" <<< "$output"; then
        echo "reported though in order: ${inOrder[i + 1]}" >&2
        failed=1
    fi
done
if ! grep -qx "$(( ${#upward[@]} / 2 )) include(s) against the folder order" <<< "$output"; then
    echo "the count is not that of the upward includes alone" >&2
    failed=1
fi

if [ "$failed" != 0 ]; then
    printf 'The check printed:\n%s\n' "$output" >&2
    exit 1
fi
printf '%s\n' "$output"
echo "include order check: every spelling of an upward include is caught"
