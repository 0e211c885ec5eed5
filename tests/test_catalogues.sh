#!/bin/sh
# SPDX-License-Identifier: MIT
# Every catalogue is complete: refreshed from its sources, as the lupdate target refreshes it, it has no
# text that is new to it (a tr() text without its translation), none that the sources no longer have
# (an entry that should have been dropped), and no unfinished or empty translation.
# Usage: test_catalogues.sh <lupdate> <catalogue.ts> <file listing its sources, one a line> [...]
set -eu

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

lupdate=$1
shift
[ -x "$lupdate" ] || fail "lupdate $lupdate is not there"
[ $# -ge 2 ] || fail "no catalogue given"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

while [ $# -ge 2 ]; do
    catalogue=$1
    sources=$2
    shift 2
    name=$(basename "$catalogue")
    [ -f "$catalogue" ] || fail "$catalogue missing"
    cp "$catalogue" "$work/$name"
    # Without -no-obsolete, so that an entry the sources lost shows as vanished instead of being dropped.
    "$lupdate" -silent -locations none "@$sources" -ts "$work/$name" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "lupdate failed on $name"; }
    bad=$(grep -n -E 'type="(unfinished|obsolete|vanished)"|<translation></translation>|<numerusform></numerusform>' \
          "$work/$name" || true)
    if [ -n "$bad" ]; then
        # The source text of each entry that is not done, for the message.
        awk '/<source>/ { source = $0 } /type="(unfinished|obsolete|vanished)"|<translation><\/translation>|<numerusform><\/numerusform>/ { print source }' \
            "$work/$name" | sed 's/ *<\/\?source>//g; s/^/  /' >&2
        fail "$name is not complete: refresh it (the update_translations target) and translate the entries above"
    fi
    count=$(grep -c '<message' "$work/$name" || true)
    [ "$count" -gt 0 ] || fail "$name has no entry"
    echo "catalogues: $name complete, $count entries"
done
