#!/bin/sh
# SPDX-License-Identifier: MIT
# Each man page renders, and man's checks (groff's warnings included) have nothing to say about it; nor
# has mandoc's lint, down to its style advice (lines of at most 80 bytes, dates in ISO form), where
# mandoc is installed. The header of each names the version the build gives: the editor's own for the
# editor's page, the release's for the others.
# Usage: test_manpages.sh <version> <editor's version> <page>...
set -eu
version=$1
editor_version=$2
shift 2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v man >/dev/null 2>&1 || { echo "manpages: man is not installed"; exit 77; }
[ $# -gt 0 ] || fail "no man pages given"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

for page in "$@"; do
    MANWIDTH=80 man --warnings -l "$page" >"$work/out" 2>"$work/err" || fail "man failed on $page"
    if [ -s "$work/err" ]; then
        cat "$work/err" >&2
        fail "man --warnings complains about $page"
    fi
    name=$(basename "$page")
    name=${name%.*}
    expected=$version
    [ "$name" = brumlo-level-editor ] && expected=$editor_version
    header=$(sed -n 's/^\.TH [^"]*"\([^"]*\)".*/\1/p' "$page")
    [ "${header##* }" = "$expected" ] || fail "$page: the header names '$header', not version $expected"
    # A translated page names its NAME section in its own language.
    # Newer groff spreads a full line's words apart.
    grep -Eq "^(NAME|НАЗВАНИЕ)" "$work/out" && grep -q "^ *$name  *-  *[^ ]" "$work/out" ||
        fail "$page has no NAME line for $name"
    if command -v mandoc >/dev/null 2>&1; then
        mandoc -T lint -W style "$page" >"$work/lint" 2>&1 || true
        if [ -s "$work/lint" ]; then
            cat "$work/lint" >&2
            fail "mandoc -T lint complains about $page"
        fi
    fi
done
echo "manpages: all checks passed"
