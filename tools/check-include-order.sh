#!/usr/bin/env bash
# Fails on any #include in src/ against the order of its top-level folders: a folder
# includes its own files and those of the folders below it, never one above. The order is
# the one line of the README's Layout section that starts "Order, top to bottom:", the
# folders in backquotes, so it is written in one place only. Prints every include against
# it as file:line and the path as written (and the file it reaches, when the path names it
# otherwise), then their count.
#
# An include is ranked by the file it reaches, found as the compiler finds it, whatever its
# spelling: "PATH" in the including file's folder first, then in src/ (the library's include
# path); <PATH> in src/ only. A path with ".." is followed as the file system follows it (a
# folder that does not exist on the way is no way through). An include that reaches no file
# in src/ (the framework, the standard library, generated headers) is not ranked.
# tools/check-include-order-selftest.sh proves that every spelling is caught.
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

root=$(pwd -P)

# Sets REPLY to PATH with "." and ".." taken out, relative to the checkout when it lies
# inside it. Only called on a path that exists, so each ".." has been walked through a real
# folder already.
normalise() {
    local path=$1 part
    local -a parts=() kept=()
    [ "${path#/}" = "$path" ] && path="$root/$path"
    IFS=/ read -r -a parts <<< "$path"
    for part in "${parts[@]}"; do
        case "$part" in
            "" | .) ;;
            ..) if [ ${#kept[@]} -gt 0 ]; then unset 'kept[${#kept[@]}-1]'; fi ;;
            *) kept+=("$part") ;;
        esac
    done
    local IFS=/
    path="/${kept[*]}"
    REPLY=${path#"$root"/}
}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]*)[">]'

# Each include as: FILE:LINE, a tab, the path as written (with its quotes or brackets), a
# tab, the file it reaches.
reached() {
    local file line text path written candidate
    { grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' src || true; } |
        while IFS=: read -r file line text; do
            [[ "$text" =~ $include ]] || continue
            path=${BASH_REMATCH[2]}
            written="\"$path\""
            [ "${BASH_REMATCH[1]}" = '"' ] || written="<$path>"
            local -a candidates=()
            if [ "${path#/}" != "$path" ]; then
                candidates=("$path")
            elif [ "${BASH_REMATCH[1]}" = '"' ]; then
                candidates=("${file%/*}/$path" "src/$path")
            else
                candidates=("src/$path")
            fi
            for candidate in "${candidates[@]}"; do
                if [ -f "$candidate" ]; then
                    normalise "$candidate"
                    printf '%s:%s\t%s\t%s\n' "$file" "$line" "$written" "$REPLY"
                    break
                fi
            done
        done
}

reached |
    LC_ALL=C sort -t: -k1,1 -k2,2n |
    awk -F '\t' -v order="$order" '
        BEGIN { n = split (order, folders, " "); for (i = 1; i <= n; ++i) rank[folders[i]] = i }
        {
            # src/FOLDER/.../FILE:LINE <tab> "PATH" or <PATH> <tab> src/FOLDER/.../REACHED
            file = $1; sub (/:.*/, "", file)
            path = substr ($2, 2, length ($2) - 2)
            split (file, f, "/"); split ($3, p, "/")
            if (p[1] == "src" && (p[2] in rank) && rank[p[2]] < rank[f[2]])
            {
                print $1 " " $2 ((path == substr ($3, 5)) ? "" : " (reaches " $3 ")")
                ++against
            }
        }
        END { print against + 0 " include(s) against the folder order"; exit against > 0 }'
