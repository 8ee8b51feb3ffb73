#!/usr/bin/env bash
# Fails on any #include in src/ against the order of its top-level folders: a folder
# includes its own files and those of the folders below it, never one above. The order is
# the one line of the README's Layout section that starts "Order, top to bottom:", the
# folders in backquotes, so it is written in one place only. Prints every include against
# it as file:line and the path included, then their count.
set -euo pipefail
cd "$(dirname "$0")/.."

marker='Order, top to bottom:'
lines=$(awk -v marker="$marker" '/^## / { layout = ($0 == "## Layout") }
                                 layout && index($0, marker) == 1' README.md)
if [ "$(printf '%s\n' "$lines" | grep -c .)" != 1 ]; then
    echo "README.md: the Layout section needs exactly one line starting \"$marker\"" >&2
    exit 1
fi
order=$(printf '%s\n' "$lines" | grep -o '`[a-z]*`' | tr -d '`' | tr '\n' ' ')

# A new folder must take its place in the order before it can be checked.
unplaced=0
for dir in src/*/; do
    name=$(basename "$dir")
    if ! printf ' %s ' "$order" | grep -q " $name "; then
        echo "src/$name is not in the README's folder order" >&2
        unplaced=1
    fi
done
[ "$unplaced" = 0 ] || exit 1

{ grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' \
       '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src || true; } |
    LC_ALL=C sort -t: -k1,1 -k2,2n |
    awk -v order="$order" '
        BEGIN { n = split (order, folders, " "); for (i = 1; i <= n; ++i) rank[folders[i]] = i }
        {
            # src/FOLDER/.../FILE:LINE:#include "PATH"
            file = $0; sub (/:.*/, "", file)
            line = $0; sub (/^[^:]*:/, "", line); sub (/:.*/, "", line)
            path = $0; sub (/^[^"]*"/, "", path); sub (/".*/, "", path)
            split (file, f, "/"); split (path, p, "/")
            if ((p[1] in rank) && rank[p[1]] < rank[f[2]])
            {
                print file ":" line " " path
                ++against
            }
        }
        END { print against + 0 " include(s) against the folder order"; exit against > 0 }'
