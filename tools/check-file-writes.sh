#!/usr/bin/env bash
# Fails when a source in src/ writes a file other than through the program's one writer,
# PX_PlainFile::replace (src/platform/PX_PlainFile.cpp), which checks every write, syncs
# the file before it renames it over the old one and leaves the old one whole when anything
# fails. The framework's writers do not: its replacing writer ignores a write cut short by
# a full disk and renames the short file over the whole one.
#
# Every call that can put bytes into a file is listed as file:line, the kind of call and the
# line, then their count; only the few below are allowed, each for its reason. Comments and
# the texts in double quotes are not read. tools/check-file-writes-selftest.sh proves that
# every kind is caught.
set -euo pipefail
cd "$(dirname "$0")/.."

# file <tab> kind <tab> why it writes no file's contents another way
allowed='src/platform/PX_PlainFile.cpp	*	the writer itself
src/platform/PX_InterProcessLock.cpp	open for writing	lock files, made empty and never written
src/platform/PX_OneInstance.cpp	open for writing	the instance lock, which holds only the running program'"'"'s process number, and the pipe to it (a FIFO)
src/platform/PX_OneInstance.cpp	C library	the instance lock emptied before the process number goes in
src/platform/PX_OneInstance.cpp	::write	the process number into the instance lock, and a word into the pipe to the first program (a FIFO)
src/plugin/PX_StandaloneApp.cpp	::write	a signal'"'"'s number into the program'"'"'s own pipe (no file)
src/platform/PX_UserFolders.cpp	moveFileTo	moves the user'"'"'s own file or folder into the trash'

mapfile -d '' sources < <(find src -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 | LC_ALL=C sort -z)

awk -v allowed="$allowed" '
    BEGIN {
        n = split (allowed, rows, "\n")
        for (i = 1; i <= n; ++i) { split (rows[i], cell, "\t"); allow[cell[1] "\t" cell[2]] = 1 }

        # kind @ pattern, tried in this order; the first that matches names the line.
        k = 0
        kinds[++k] = "open for writing @ (^|[^A-Za-z0-9_.>])(::)?open(at)?[ \t]*\\(.*O_(WRONLY|RDWR|CREAT|TRUNC|APPEND)"
        kinds[++k] = "::write @ (^|[^A-Za-z0-9_:])::(write|pwrite|writev|pwritev)[ \t]*\\("
        kinds[++k] = "C library @ (^|[^A-Za-z0-9_])(fopen|freopen|fdopen|fwrite|creat|truncate|ftruncate|mkstemp|mkostemp|tmpfile|sendfile|copy_file_range)[ \t]*\\("
        kinds[++k] = "C++ file stream @ (^|[^A-Za-z0-9_])(o?fstream|filesystem::copy(_file)?)([^A-Za-z0-9_]|$)"
        kinds[++k] = "FileOutputStream @ (^|[^A-Za-z0-9_])(FileOutputStream|createOutputStream)([^A-Za-z0-9_]|$)"
        kinds[++k] = "TemporaryFile @ (^|[^A-Za-z0-9_])(TemporaryFile|overwriteTargetFileWithTemporary)([^A-Za-z0-9_]|$)"
        kinds[++k] = "replaceWith @ (^|[^A-Za-z0-9_])replaceWith(Data|Text)[ \t]*\\("
        kinds[++k] = "append @ [.>][ \t]*append(Data|Text)[ \t]*\\("
        kinds[++k] = "copyFileTo @ (^|[^A-Za-z0-9_])(copyFileTo|copyDirectoryTo)[ \t]*\\("
        kinds[++k] = "moveFileTo @ (^|[^A-Za-z0-9_])moveFileTo[ \t]*\\("
        kinds[++k] = "File::create @ [.>][ \t]*create[ \t]*\\([ \t]*\\)"
        kinds[++k] = "XML to a file @ [.>][ \t]*writeToFile[ \t]*\\("
        kinds[++k] = "PropertiesFile @ (^|[^A-Za-z0-9_])(PropertiesFile([^A-Za-z0-9_:]|::[^O]|$)|ApplicationProperties|createPropertiesFile)"
        numKinds = k
    }
    FNR == 1 { inComment = 0 }
    {
        line = $0

        # Block comments, then line comments and texts in double quotes, go.
        if (inComment)
        {
            if (! sub (/^.*\*\//, "", line)) next
            inComment = 0
        }
        gsub (/\/\*([^*]|\*+[^*\/])*\*+\//, "", line)
        if (match (line, /\/\*/)) { line = substr (line, 1, RSTART - 1); inComment = 1 }
        gsub (/"([^"\\]|\\.)*"/, "\"\"", line)
        sub (/\/\/.*/, "", line)

        for (i = 1; i <= numKinds; ++i)
        {
            split (kinds[i], kind, " @ ")
            if (line ~ kind[2])
            {
                if (! ((FILENAME "\t*") in allow) && ! ((FILENAME "\t" kind[1]) in allow))
                {
                    text = $0; sub (/^[ \t]+/, "", text)
                    print FILENAME ":" FNR ": " kind[1] ": " text
                    ++found
                }
                break
            }
        }
    }
    END {
        print found + 0 " file write(s) other than through PX_PlainFile::replace"
        exit found > 0
    }' "${sources[@]}"
