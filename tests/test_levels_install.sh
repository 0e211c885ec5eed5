#!/bin/sh
# `cmake --install` puts the level checker in bin, without a runpath, and its man page in share/man/man1;
# the installed checker finds the installed pack sound. (test_manpages has man check the page itself.)
# Usage: test_levels_install.sh <build folder> <source folder>
set -eu

build=$1
source=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
prefix=$work/prefix

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
}

checker=$prefix/bin/brumlo-levels
[ -f "$checker" ] && [ -x "$checker" ] || fail "bin/brumlo-levels missing or not executable"
if readelf -d "$checker" | grep -Eq 'RPATH|RUNPATH'; then
    fail "bin/brumlo-levels has a runpath"
fi
[ "$("$checker" --version)" = "brumlo-levels 1.0.166" ] || fail "brumlo-levels --version: $("$checker" --version)"
"$checker" check "$prefix/share/brumlo/levels" >"$work/check.log" 2>&1 || {
    cat "$work/check.log" >&2
    fail "the installed pack does not check sound"
}

page=$prefix/share/man/man1/brumlo-levels.1
[ -f "$page" ] || fail "share/man/man1/brumlo-levels.1 missing"
cmp -s "$page" "$source/dist/man/brumlo-levels.1" || fail "the installed man page differs from dist/man"

echo "levels install: all checks passed"
