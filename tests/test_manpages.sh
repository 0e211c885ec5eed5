#!/bin/sh
# SPDX-License-Identifier: MIT
# Each man page renders, and man's checks (groff's warnings included) have nothing to say about it; nor
# has mandoc's lint, down to its style advice (lines of at most 80 bytes, dates in ISO form), where
# mandoc is installed. The header of each names the version the build gives: the editor's own for the
# editor's page, the release's for the others. Each page and its Russian twin (ru/ beside it) name the
# same keys.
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
# The keys a page names, one a line: those written alike in both languages (Ctrl+Z, Ctrl+Shift+Z, F5,
# Enter, Esc), and, after them, each key of the table below that the page names, in its English name.
# Table rows: the English name, what names the key in English pages, what names it in Russian ones.
key_names='
arrows	[Aa]rrow keys?|the arrows	[Сс]трелк
Space	\<Space\>	\<Пробел
< and >	(^|[[:space:]])<[[:space:]]+(and|or)[[:space:]]+>	(^|[[:space:]])<[[:space:]]+(и|или)[[:space:]]+>
'
keys_of() { # rendered-page language
    grep -oE '((Ctrl|Shift|Alt)\+)+[^[:space:],.;:)]+|\<F[0-9]{1,2}\>|\<(Enter|Esc|Tab|Backspace)\>' "$1" | sort -u
    printf '%s\n' "$key_names" | while IFS='	' read -r name english russian; do
        [ -n "$name" ] || continue
        if [ "$2" = ru ]; then pattern=$russian; else pattern=$english; fi
        ! grep -qE "$pattern" "$1" || echo "$name"
    done
}
for page in "$@"; do
    case $page in */ru/*) continue ;; esac
    twin=$(dirname "$page")/ru/$(basename "$page")
    [ -f "$twin" ] || fail "$page has no Russian twin $twin"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >"$work/en" 2>/dev/null
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$twin" >"$work/ru" 2>/dev/null
    keys_of "$work/en" en >"$work/en.keys"
    keys_of "$work/ru" ru >"$work/ru.keys"
    if ! cmp -s "$work/en.keys" "$work/ru.keys"; then
        diff "$work/en.keys" "$work/ru.keys" >&2 || true
        fail "$page and $twin name different keys (< English only, > Russian only)"
    fi
done
echo "manpages: all checks passed"
