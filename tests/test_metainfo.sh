#!/bin/sh
# SPDX-License-Identifier: MIT
# The AppStream metadata validates with appstreamcli at its strictest, and names the same ID as the desktop
# entries and the icon: each launchable is a desktop entry of dist, whose Icon is the component's ID for
# the game and an icon of its own, the ID with .LevelEditor, for the editor. Its
# newest release, like the newest entry of the Debian changelog, is the release the build follows; the
# package of a tree past it has a newest changelog entry of its own, with the version the build gives.
# It lists the languages the windows speak.
# Usage: test_metainfo.sh <source folder> <version> [<version the build gives>]
set -eu

dist=$1/dist
version=$2
build=${3:-$2}
id=org.brumlo.Brumlo
metainfo=$dist/$id.metainfo.xml

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -f "$metainfo" ] || fail "$metainfo missing"
grep -q "<id>$id</id>" "$metainfo" || fail "the component ID is not $id"
launchables=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -n "$launchables" ] || fail "no launchable"
for entry in $launchables; do
    [ -f "$dist/$entry" ] || fail "launchable $entry is not a desktop entry of dist"
    icon=${entry%.desktop}
    [ "$(sed -n 's/^Icon=//p' "$dist/$entry")" = "$icon" ] || fail "$entry does not use the icon $icon"
done
[ "$(echo "$launchables" | head -n 1)" = $id.desktop ] || fail "the game is not the first launchable"

newest=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "the newest release in the metadata is $newest, not $version"
packaged=$(sed -n '1s/^brumlo (\([^-)]*\)-[^)]*).*/\1/p' "$1/debian/changelog")
[ "$packaged" = "$version" ] || [ "$packaged" = "$build" ] || fail "the Debian changelog packages ${packaged:-no version}, not $version"

# The languages: Russian, in which the windows are written, and each language of a windows' catalogue.
for catalogue in "$1"/translations/brumlo_*.ts; do
    language=$(basename "$catalogue" .ts)
    language=${language#brumlo_}
    grep -q "<lang[^>]*>$language</lang>" "$metainfo" || fail "the metadata does not list the language $language"
done
grep -q "<lang[^>]*>ru</lang>" "$metainfo" || fail "the metadata does not list Russian"

if ! command -v appstreamcli >/dev/null 2>&1; then
    echo "metainfo: appstreamcli is not installed; the metadata was not validated"
    exit 77
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT INT TERM
status=0
appstreamcli validate --no-net --pedantic "$metainfo" >"$log" 2>&1 || status=$?
# Every issue fails the test except these, each for its reason:
# - pedantic advice: the reverse-DNS ID keeps the capital of the desktop entry's name, as the ID is shared
#   with it;
# - a validator of AppStream 1.0 or later warns that no homepage is given: Brumlo has no web site yet, and
#   none is made up (this warning alone makes that validator fail);
# - one older than 1.0 does not know <developer>, which has replaced <developer_name>.
others=$(grep -E '^[EWIP]: ' "$log" | grep -v -e "^P: $id:[0-9]*: cid-contains-uppercase-letter $id\$" \
    -e "^W: $id:~: url-homepage-missing\$" -e "^I: $id:[0-9]*: unknown-tag developer\$" || true)
if [ -n "$others" ]; then
    cat "$log" >&2
    fail "appstreamcli reports issues"
fi
if [ $status -ne 0 ] && ! grep -q "^W: $id:~: url-homepage-missing\$" "$log"; then
    cat "$log" >&2
    fail "appstreamcli rejects the metadata"
fi
grep -q '<developer id="[^"]*">' "$metainfo" && grep -q '<name>Brumlo developers</name>' "$metainfo" ||
    fail "the metadata names no developer"
echo "metainfo: valid"
