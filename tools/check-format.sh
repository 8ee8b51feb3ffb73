#!/usr/bin/env bash
# Fails when a C++ source or header of ours differs from what clang-format 19 makes of it
# with the tree's .clang-format, and lists every such file, then their count. The files
# that .clang-format-ignore names are left out: clang-format reads that file itself, as it
# does in an editor, so the check and the editor agree on it. The files are the ones git
# tracks or would track (build trees and other ignored files are left out), or, outside a
# git checkout, those of the source folders.
# clang-format-19 -i FILE... rewrites files in the house style. CLANG_FORMAT names another
# binary; it must be version 19, whose layout .clang-format is written for.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format-19}
if ! command -v "$clang_format" > /dev/null; then
    echo "$clang_format is not installed (./setup.sh installs it)" >&2
    exit 1
fi
if ! "$clang_format" --version | grep -qE 'version 19\.'; then
    echo "$clang_format is not clang-format 19: $("$clang_format" --version)" >&2
    exit 1
fi

patterns=('*.h' '*.hpp' '*.cpp' '*.c' '*.mm')
files=()
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    while IFS= read -r file; do
        [ -f "$file" ] && files+=("$file")   # a tracked file deleted in the worktree has nothing to check
    done < <(git ls-files --cached --others --exclude-standard -- "${patterns[@]}" | LC_ALL=C sort -u)
else
    names=()
    for p in "${patterns[@]}"; do names+=(-o -name "$p"); done
    while IFS= read -r file; do
        files+=("$file")
    done < <(find src tests bench fuzz tools -type f \( "${names[@]:1}" \) | LC_ALL=C sort)
fi

# A file that differs gives a warning for each place and leaves the exit status alone; a
# .clang-format that cannot be read or a file that cannot be opened fails the check itself.
status=0
report=$(printf '%s\0' "${files[@]}" | xargs -0 "$clang_format" --dry-run 2>&1) || status=$?
if [ "$status" != 0 ]; then
    printf '%s\n' "$report" >&2
    echo "clang-format could not check the files" >&2
    exit 1
fi

warning=': warning: code should be clang-formatted'

differing=$(sed -n "s/^\(.*\):[0-9]*:[0-9]*$warning.*/\1/p" <<< "$report" | LC_ALL=C sort -u)
count=0
if [ -n "$differing" ]; then
    printf '%s\n' "$differing"
    count=$(grep -c . <<< "$differing")
fi
echo "$count file(s) differ from clang-format 19"
[ "$count" = 0 ]
