#!/usr/bin/env bash
# Proves that tools/check-file-writes.sh catches every kind of file write it knows. In a
# throw-away copy of src/ and the check, a source writes a file in each of those ways (a line
# each), and beside them stand lines that write no file (a stream in memory, a method of
# ours named write, a read-only open, comments and texts naming the calls); the check must
# fail and list exactly the writes.
set -euo pipefail
cd "$(dirname "$0")/.."

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/tools"
cp -R src "$copy/src"
cp tools/check-file-writes.sh "$copy/tools/"

mkdir -p "$copy/src/core/selftest"
source="$copy/src/core/selftest/Writes.cpp"

writes=(
    'juce::FileOutputStream out (file);'
    'auto stream = file.createOutputStream();'
    'juce::TemporaryFile temp (file);'
    'file.replaceWithData (data, size);'
    'ok = ok && file.replaceWithText (text);'
    'file.appendData (data, size);'
    'file->appendText (text);'
    'file.copyFileTo (other);'
    'folder.copyDirectoryTo (other);'
    'file.moveFileTo (other);'
    'if (! file.create()) return;'
    'xml.writeToFile (file, {});'
    'juce::PropertiesFile properties (file, options);'
    'auto settings = std::make_unique<juce::PropertiesFile> (options);'
    'const int fd = ::open (path, O_WRONLY | O_CREAT | O_TRUNC, 0644);'
    'const int fd = open (path, O_RDWR);'
    'const int fd = ::openat (folder, name, O_APPEND);'
    '::write (fd, data, size);'
    'if (::pwrite (fd, data, size, 0) < 0) return;'
    'auto* f = std::fopen (path, "w");'
    'std::fwrite (data, 1, size, f);'
    '::ftruncate (fd, 0);'
    'std::ofstream out (path);'
    'std::filesystem::copy_file (a, b);'
)
notWrites=(
    'juce::MemoryOutputStream text;'
    'text.write (data, size);'
    'if (! write (values)) return false;'
    'PX_EditMarks::write (processor, manager, element);'
    'const int fd = ::open (path, O_RDONLY | O_NONBLOCK);'
    'juce::PropertiesFile::Options options;'
    '// file.replaceWithData (data, size) would cut the file short'
    '/* juce::FileOutputStream out (file); */'
    'const auto message = juce::String ("moveFileTo (x) failed");'
    'midiFile.writeTo (out, 1);'
    'PX_PlainFile::replace (file, data, size);'
)

{
    for line in "${writes[@]}"; do printf '%s\n' "$line"; done
    for line in "${notWrites[@]}"; do printf '%s\n' "$line"; done
    # A block comment over several lines.
    printf '/* file.copyFileTo (other);\n   ::write (fd, data, size);\n*/\n'
} > "$source"

status=0
output=$("$copy/tools/check-file-writes.sh" 2>&1) || status=$?

failed=0
if [ "$status" = 0 ]; then
    echo "the check passed a tree that writes files around the writer" >&2
    failed=1
fi
for ((i = 0; i < ${#writes[@]}; ++i)); do
    if ! grep -q "^src/core/selftest/Writes.cpp:$((i + 1)): " <<< "$output"; then
        echo "not reported: ${writes[i]}" >&2
        failed=1
    fi
done
reported=$(grep -c '^src/' <<< "$output" || true)
if [ "$reported" != "${#writes[@]}" ]; then
    echo "reported $reported lines, not the ${#writes[@]} writes alone" >&2
    failed=1
fi
if ! grep -qx "${#writes[@]} file write(s) other than through PX_PlainFile::replace" <<< "$output"; then
    echo "the count is not that of the writes alone" >&2
    failed=1
fi

if [ "$failed" != 0 ]; then
    printf 'The check printed:\n%s\n' "$output" >&2
    exit 1
fi
printf '%s\n' "$output"
echo "file write check: every kind of file write is caught"
