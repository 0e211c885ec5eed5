#!/bin/sh
# SPDX-License-Identifier: MIT
# The packs' MIME type: the shared-mime-info file reads cleanly into a MIME database beside the system's
# own, matches the extension and type the programs write, and makes a pack a kind of zip; the game's desktop
# entry takes it with a file argument.
# Usage: test_mimetype.sh <source tree>
set -eu
source_dir=$1
xml=$source_dir/dist/org.brumlo.Brumlo.mime.xml
header=$source_dir/level/packfile.h
entry=$source_dir/dist/org.brumlo.Brumlo.desktop

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v update-mime-database >/dev/null 2>&1 || { echo "mimetype: update-mime-database is not installed"; exit 77; }
[ -f /usr/share/mime/packages/freedesktop.org.xml ] || { echo "mimetype: shared-mime-info is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

type=$(sed -n 's/.*PackMimeType\[\] = "\([^"]*\)".*/\1/p' "$header")
extension=$(sed -n 's/.*PackExtension\[\] = "\.\([^"]*\)".*/\1/p' "$header")
[ -n "$type" ] && [ -n "$extension" ] || fail "no type or extension in $header"

mkdir -p "$work/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$xml" "$work/mime/packages/"
# In the search path, so that it has nothing to say but what is wrong.
XDG_DATA_HOME=$work update-mime-database "$work/mime" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "update-mime-database failed"; }
[ ! -s "$work/log" ] || { cat "$work/log" >&2; fail "update-mime-database complains"; }
grep -qx "50:$type:\*\.$extension" "$work/mime/globs2" || fail "the database does not map *.$extension to $type"
grep -qx "$type application/zip" "$work/mime/subclasses" || fail "$type is not a kind of application/zip"
grep -q "<comment xml:lang=\"ru\">" "$xml" || fail "no Russian name for the type"

grep -q "^MimeType=\(.*;\)\?$type;" "$entry" || fail "the game's desktop entry does not take $type"
grep -q '^Exec=brumlo %f$' "$entry" || fail "the game's desktop entry is not given the file (%f)"
echo "mimetype: $type for *.$extension"
