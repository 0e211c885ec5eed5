#!/bin/sh
# SPDX-License-Identifier: MIT
# scripts/release in a clone of the repository: the new version is then typed in project() alone, and
# written only into the newest AppStream release and the newest Debian changelog entry, which agree with
# it; the release commit is tagged. A second release of the same version, an older one, and a release of
# a tree with uncommitted changes are refused and change nothing.
# Usage: test_release.sh <source folder>
set -eu

source=$1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for command in git dpkg-parsechangelog; do
    command -v $command >/dev/null 2>&1 || { echo "release: $command is not installed"; exit 77; }
done
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || { echo "release: $source is no git repository"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

clone=$work/clone
git clone -q --no-hardlinks "$source" "$clone" 2>/dev/null || fail "cannot clone $source"
git -C "$clone" config user.name "Release Test"
git -C "$clone" config user.email "release-test@brumlo.org"
current=$(sed -n 's/^project(Brumlo VERSION \([0-9.]*\) .*/\1/p' "$clone/CMakeLists.txt")
[ -n "$current" ] || fail "no version in project()"
# A version far above the current one, made here so that it is typed nowhere.
version=$(echo "$current" | awk -F. '{ print $1 + 900 "." $2 "." $3 }')

long="A change told at such length that its item of the changelog takes more than one line, each"
long="$long of them folded before the seventy-ninth column."
(cd "$clone" && DEBFULLNAME= scripts/release $version "First change." "Second change." "$long") >"$work/out" 2>&1 ||
    { cat "$work/out" >&2; fail "release $version failed"; }
[ "$(sed -n 's/^project(Brumlo VERSION \([0-9.]*\) .*/\1/p' "$clone/CMakeLists.txt")" = $version ] ||
    fail "project() does not name $version"
[ "$(git -C "$clone" grep -l -F "$version" | sort | tr '\n' ' ')" = \
  "CMakeLists.txt debian/changelog dist/org.brumlo.Brumlo.metainfo.xml " ] ||
    fail "$version is written in: $(git -C "$clone" grep -l -F "$version" | tr '\n' ' ')"
(cd "$clone" && [ "$(dpkg-parsechangelog -S Version)" = "$version-1" ]) || fail "the changelog's version is not $version-1"
(cd "$clone" && dpkg-parsechangelog -S Changes | grep -q '^  \* First change\.$' &&
    dpkg-parsechangelog -S Changes | grep -q '^  \* Second change\.$') || fail "the changelog entry lacks the changes"
(cd "$clone" && dpkg-parsechangelog -S Maintainer | grep -q '^Brumlo developers <dev@brumlo.org>$') ||
    fail "the changelog entry is not signed by the maintainer"
! grep -n ' $' "$clone/debian/changelog" || fail "the changelog has lines ending in a space"
[ "$(awk 'length > 80' "$clone/debian/changelog")" = "" ] || fail "the changelog has lines longer than 80"
[ "$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$clone/dist/org.brumlo.Brumlo.metainfo.xml" | head -n 2 | tr '\n' ' ')" = \
  "$version $current " ] || fail "the metadata's releases are not $version, then $current"
[ "$(git -C "$clone" rev-parse "v$version^{commit}")" = "$(git -C "$clone" rev-parse HEAD)" ] ||
    fail "the release commit is not tagged v$version"
[ -z "$(git -C "$clone" status --porcelain)" ] || fail "the release left changes uncommitted"

head=$(git -C "$clone" rev-parse HEAD)
for refused in $version 1.0.0; do
    if (cd "$clone" && scripts/release $refused) >"$work/out" 2>&1; then
        fail "a release of $refused was made"
    fi
done
echo "changed" >>"$clone/README.md"
next=$(echo "$version" | awk -F. '{ print $1 + 1 "." $2 "." $3 }')
if (cd "$clone" && scripts/release "$next") >"$work/out" 2>&1; then
    fail "a tree with uncommitted changes was released"
fi
grep -q 'uncommitted' "$work/out" || fail "the refusal of a changed tree does not say why"
[ "$(git -C "$clone" rev-parse HEAD)" = "$head" ] && [ "$(git -C "$clone" status --porcelain)" = " M README.md" ] ||
    fail "a refused release changed the clone"

# The version of a tree: the release's number exactly at the release, else how far past it, worked out
# from the history without the tags; an unpacked tarball takes its VERSION file.
[ "$("$clone/scripts/version")" = "$version" ] || fail "the release's tree calls itself $("$clone/scripts/version")"
git -C "$clone" tag -d "v$version" >/dev/null
git -C "$clone" commit -q -m "A change after the release" -- README.md
past=$version+1.g$(git -C "$clone" rev-parse --short=7 HEAD)
[ "$("$clone/scripts/version")" = "$past" ] || fail "one commit past the release calls itself $("$clone/scripts/version"), not $past"
[ "$("$clone/scripts/version" --suffix)" = "${past#"$version"}" ] || fail "the suffix past the release is not ${past#"$version"}"
mkdir "$work/unpacked"
git -C "$clone" archive HEAD | tar -x -C "$work/unpacked"
[ "$("$work/unpacked/scripts/version")" = "$version" ] || fail "a tree without history or VERSION is not $version"
echo "$past" >"$work/unpacked/VERSION"
[ "$("$work/unpacked/scripts/version")" = "$past" ] || fail "an unpacked tarball does not take its VERSION"
echo "1.0.0+3.gabcdef0" >"$work/unpacked/VERSION"
if "$work/unpacked/scripts/version" >/dev/null 2>&1; then
    fail "a VERSION of another release was taken"
fi
echo "release: $version made and tagged; refusals change nothing; the next commit is $past"
