#!/bin/sh
# SPDX-License-Identifier: MIT
# `cmake --install` into a fresh prefix (with a space in it) puts the launchers brumlo and
# brumlo-level-editor in bin (or the folder the build names for commands, games in the Debian package),
# the programs themselves without a runpath in libexec/brumlo, the pack under share/games/brumlo/levels
# (not under share/brumlo, where a player's folder could be), the man pages in share/man/man6, a desktop
# entry for each program that desktop-file-validate accepts without a hint, the AppStream metadata, and
# the game's and the editor's icons at every size of the hicolor theme; the installed launchers find the
# installed programs and pack, also through a symbolic link. The level checker goes beside the
# launchers, also without a runpath, with its page in share/man/man6, and finds the installed pack sound.
# The Russian man pages go to share/man/ru.
# Usage: test_install.sh <build folder> <pack folder> <version>
set -eu

build=$1
pack=$2
version=$3

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
prefix="$work/pre fix"
# The folder of the commands as the build was configured: bin, or games in the Debian package.
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
bindir=${bindir:-bin}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
}

for program in brumlo brumlo-level-editor; do
    launcher=$prefix/$bindir/$program
    [ -f "$launcher" ] && [ -x "$launcher" ] || fail "$bindir/$program missing or not executable"
    [ "$(head -c 2 "$launcher")" = "#!" ] || fail "$bindir/$program is not the launcher"
    real=$prefix/libexec/brumlo/$program
    [ -f "$real" ] && [ -x "$real" ] || fail "libexec/brumlo/$program missing or not executable"
    if readelf -d "$real" | grep -Eq 'RPATH|RUNPATH'; then
        fail "libexec/brumlo/$program has a runpath: $(readelf -d "$real" | grep -E 'RPATH|RUNPATH')"
    fi
    [ -f "$prefix/share/man/man6/$program.6" ] || fail "man page $program.6 not installed"
done
checker=$prefix/$bindir/brumlo-levels
[ -f "$checker" ] && [ -x "$checker" ] || fail "$bindir/brumlo-levels missing or not executable"
if readelf -d "$checker" | grep -Eq 'RPATH|RUNPATH'; then
    fail "$bindir/brumlo-levels has a runpath"
fi
[ "$("$checker" --version)" = "brumlo-levels $version" ] || fail "brumlo-levels --version: $("$checker" --version)"
"$checker" check "$prefix/share/games/brumlo/levels" >"$work/check.log" 2>&1 || {
    cat "$work/check.log" >&2
    fail "the installed pack does not check sound"
}
# The man pages as the build gives them, with its version in their headers.
cmp -s "$prefix/share/man/man6/brumlo-levels.6" "$build/dist/man/brumlo-levels.6" ||
    fail "share/man/man6/brumlo-levels.6 missing or not the page in dist/man"
# The Russian man pages, each under share/man/ru in its section.
for page in "$pack"/../dist/man/ru/*.[1-9]; do
    section=${page##*.}
    cmp -s "$prefix/share/man/ru/man$section/$(basename "$page")" "$build/dist/man/ru/$(basename "$page")" ||
        fail "share/man/ru/man$section/$(basename "$page") missing or not the page in dist/man/ru"
done
for old in brumlo-play brumlo-level-editor-play; do
    [ ! -e "$prefix/$bindir/$old" ] || fail "$bindir/$old is still installed"
done

# Nothing goes where a player's folder would be for this prefix's share folder (share/brumlo, the
# player's folder of an install with the prefix ~/.local), so deleting that folder leaves the pack.
[ ! -e "$prefix/share/brumlo" ] || fail "share/brumlo is installed, the player's folder under the prefix ~/.local"

levels=$(cd "$pack" && ls -d Level* | sort)
installed=$(cd "$prefix/share/games/brumlo/levels" && ls -d Level* | sort)
[ "$levels" = "$installed" ] || fail "installed levels differ from the pack: $installed"
for name in $levels; do
    cmp -s "$pack/$name" "$prefix/share/games/brumlo/levels/$name" || fail "installed $name differs from the pack"
done

# The game's and the editor's icons at every size of the hicolor theme: PNGs whose header gives that size.
for name in org.brumlo.Brumlo org.brumlo.Brumlo.LevelEditor; do
    for size in 16 24 32 48 64 128 256; do
        icon=$prefix/share/icons/hicolor/${size}x$size/apps/$name.png
        [ -f "$icon" ] || fail "icon $name ${size}x$size missing"
        [ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "icon $name ${size}x$size is not a PNG"
        # Width and height are the two big-endian words after the IHDR tag.
        [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' \n' ' ')" = " 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256)) " ] ||
            fail "icon $name ${size}x$size has another size"
    done
    cmp -s "$prefix/share/icons/hicolor/scalable/apps/$name.svg" "$pack/../dist/$name.svg" ||
        fail "the scalable icon $name is not installed"
done

[ -f "$prefix/share/metainfo/org.brumlo.Brumlo.metainfo.xml" ] || fail "AppStream metadata missing"

for entry in org.brumlo.Brumlo org.brumlo.Brumlo.LevelEditor; do
    file=$prefix/share/applications/$entry.desktop
    [ -f "$file" ] || fail "$entry.desktop missing"
    for key in Exec TryExec; do
        # Without the field code of the file the desktop hands over (%f).
        program=$(sed -n "s/^$key=//p" "$file" | sed 's/ %[fF]$//')
        [ -x "$prefix/$bindir/$program" ] || fail "$entry.desktop $key names $program, which is not installed"
    done
    [ "$(sed -n 's/^Icon=//p' "$file")" = $entry ] || fail "$entry.desktop does not use its installed icon $entry"
    grep -q '^Name\[ru\]=' "$file" && grep -q '^Comment\[ru\]=' "$file" || fail "$entry.desktop has no Russian name or comment"
done

if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in org.brumlo.Brumlo org.brumlo.Brumlo.LevelEditor; do
        file=$prefix/share/applications/$entry.desktop
        # Not even a hint is accepted: the validator prints nothing for an entry it finds no fault in.
        if ! desktop-file-validate "$file" >"$work/validate.log" 2>&1 || [ -s "$work/validate.log" ]; then
            cat "$work/validate.log" >&2
            fail "$entry.desktop does not validate cleanly"
        fi
    done
    validated=yes
else
    validated=no
fi

# The installed launcher finds the installed pack. A read-only pack (as installed by root) still gives
# the player level files the game can rewrite with a record.
chmod a-w "$prefix/share/games/brumlo/levels"/Level*
cat >"$work/standin" <<'EOF'
#!/bin/sh
pwd >"$STANDIN_LOG"
EOF
chmod +x "$work/standin"
mkdir -p "$work/links"
for launcher in brumlo brumlo-level-editor; do
    data=$work/data-$launcher
    env HOME="$work/nohome" XDG_DATA_HOME="$data" STANDIN_LOG="$work/log" BRUMLO_LAUNCH_PROGRAM="$work/standin" \
        "$prefix/$bindir/$launcher"
    [ "$(cat "$work/log")" = "$data/brumlo" ] || fail "installed $launcher ran in $(cat "$work/log")"
    for name in $levels; do
        cmp -s "$pack/$name" "$data/brumlo/$name" || fail "installed $launcher did not copy $name"
        [ -w "$data/brumlo/$name" ] || fail "installed $launcher left $name read-only"
    done

    # The real program in libexec, reached through a link to the launcher as from another bin folder,
    # answers without a display.
    ln -s "$prefix/$bindir/$launcher" "$work/links/$launcher"
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/links/$launcher" --version) ||
        fail "linked $launcher --version failed"
    case $version in
        "$launcher 1."*) ;;
        *) fail "linked $launcher --version printed '$version'" ;;
    esac
done

if [ $validated = no ]; then
    echo "install: desktop-file-validate is not installed; the entries were not validated"
    exit 77
fi
echo "install: all checks passed"
