#!/bin/sh
# SPDX-License-Identifier: MIT
# Each program's scalable icon is its picture of 48 pixels drawn anew: in greys only, and, rendered at 48
# pixels, within a small mean difference of the PNG that the build makes from the picture (the other
# program's icon lies far outside it).
# Usage: test_scalable_icons.sh <dist folder> <hicolor folder of the build>
set -eu

dist=$1
theme=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for command in rsvg-convert compare; do
    command -v $command >/dev/null 2>&1 || { echo "scalable icons: $command is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The mean absolute difference of two pictures, from 0 (the same) to 1, in thousandths.
difference() {
    compare -metric MAE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p' |
        awk '{ printf "%d\n", $1 * 1000 + 0.5 }'
}

for icon in org.brumlo.Brumlo org.brumlo.Brumlo.LevelEditor; do
    svg=$dist/$icon.svg
    [ -f "$svg" ] || fail "no scalable icon $svg"
    for colour in $(grep -o '#[0-9A-Fa-f]\{6\}' "$svg" | sort -u); do
        rgb=${colour#\#}
        r=$(echo "$rgb" | cut -c1-2) g=$(echo "$rgb" | cut -c3-4) b=$(echo "$rgb" | cut -c5-6)
        [ "$r" = "$g" ] && [ "$g" = "$b" ] || fail "$svg uses $colour, which is no grey"
    done
    rsvg-convert -w 48 -h 48 "$svg" -o "$work/$icon.png" || fail "$svg does not render"
done
for pair in "org.brumlo.Brumlo org.brumlo.Brumlo" "org.brumlo.Brumlo.LevelEditor org.brumlo.Brumlo.LevelEditor" \
            "org.brumlo.Brumlo org.brumlo.Brumlo.LevelEditor" "org.brumlo.Brumlo.LevelEditor org.brumlo.Brumlo"; do
    set -- $pair
    png=$theme/48x48/apps/$2.png
    [ -f "$png" ] || fail "no $png"
    d=$(difference "$work/$1.png" "$png")
    [ -n "$d" ] || fail "the pictures $1 and $2 could not be compared"
    if [ "$1" = "$2" ]; then
        [ "$d" -le 150 ] || fail "$1.svg at 48 pixels differs from its PNG by $d/1000"
    else
        [ "$d" -ge 250 ] || fail "$1.svg at 48 pixels is too like the icon $2 ($d/1000)"
    fi
done
echo "scalable icons: both drawn in greys, each like its own PNG"
