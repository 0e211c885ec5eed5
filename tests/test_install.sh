#!/bin/sh
# `cmake --install` into a fresh prefix (with a space in it) puts the launchers brumlo and
# brumlo-level-editor in bin, the programs themselves without a runpath in libexec/brumlo, the pack under
# share/brumlo/levels, the man pages in share/man/man6, a desktop entry for each program that
# desktop-file-validate accepts, and the game's icon in the hicolor theme; the installed launchers find
# the installed programs and pack, also through a symbolic link.
# Usage: test_install.sh <build folder> <pack folder>
set -eu

build=$1
pack=$2

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
prefix="$work/pre fix"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
}

for program in brumlo brumlo-level-editor; do
    launcher=$prefix/bin/$program
    [ -f "$launcher" ] && [ -x "$launcher" ] || fail "bin/$program missing or not executable"
    [ "$(head -c 2 "$launcher")" = "#!" ] || fail "bin/$program is not the launcher"
    real=$prefix/libexec/brumlo/$program
    [ -f "$real" ] && [ -x "$real" ] || fail "libexec/brumlo/$program missing or not executable"
    if readelf -d "$real" | grep -Eq 'RPATH|RUNPATH'; then
        fail "libexec/brumlo/$program has a runpath: $(readelf -d "$real" | grep -E 'RPATH|RUNPATH')"
    fi
    [ -f "$prefix/share/man/man6/$program.6" ] || fail "man page $program.6 not installed"
done
for old in brumlo-play brumlo-level-editor-play; do
    [ ! -e "$prefix/bin/$old" ] || fail "bin/$old is still installed"
done

levels=$(cd "$pack" && ls -d Level* | sort)
installed=$(cd "$prefix/share/brumlo/levels" && ls -d Level* | sort)
[ "$levels" = "$installed" ] || fail "installed levels differ from the pack: $installed"
for name in $levels; do
    cmp -s "$pack/$name" "$prefix/share/brumlo/levels/$name" || fail "installed $name differs from the pack"
done

icon=$prefix/share/icons/hicolor/48x48/apps/brumlo.png
[ -f "$icon" ] || fail "icon missing"
[ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "icon is not a PNG"

for entry in brumlo brumlo-level-editor; do
    file=$prefix/share/applications/$entry.desktop
    [ -f "$file" ] || fail "$entry.desktop missing"
    exec_name=$(sed -n 's/^Exec=//p' "$file")
    [ -x "$prefix/bin/$exec_name" ] || fail "$entry.desktop runs $exec_name, which is not installed"
    [ "$(sed -n 's/^Icon=//p' "$file")" = brumlo ] || fail "$entry.desktop does not use the installed icon"
    grep -q '^Name\[ru\]=' "$file" && grep -q '^Comment\[ru\]=' "$file" || fail "$entry.desktop has no Russian name or comment"
done

if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in brumlo brumlo-level-editor; do
        file=$prefix/share/applications/$entry.desktop
        desktop-file-validate "$file" >"$work/validate.log" 2>&1 || {
            cat "$work/validate.log" >&2
            fail "$entry.desktop does not validate"
        }
        # Hints are advice; errors and warnings are not accepted.
        if grep -Eq 'error|warning' "$work/validate.log"; then
            cat "$work/validate.log" >&2
            fail "$entry.desktop has validation warnings"
        fi
    done
    validated=yes
else
    validated=no
fi

# The installed launcher finds the installed pack. A read-only pack (as installed by root) still gives
# the player level files the game can rewrite with a record.
chmod a-w "$prefix/share/brumlo/levels"/Level*
cat >"$work/standin" <<'EOF'
#!/bin/sh
pwd >"$STANDIN_LOG"
EOF
chmod +x "$work/standin"
mkdir -p "$work/links"
for launcher in brumlo brumlo-level-editor; do
    data=$work/data-$launcher
    env HOME="$work/nohome" XDG_DATA_HOME="$data" STANDIN_LOG="$work/log" BRUMLO_LAUNCH_PROGRAM="$work/standin" \
        "$prefix/bin/$launcher"
    [ "$(cat "$work/log")" = "$data/brumlo" ] || fail "installed $launcher ran in $(cat "$work/log")"
    for name in $levels; do
        cmp -s "$pack/$name" "$data/brumlo/$name" || fail "installed $launcher did not copy $name"
        [ -w "$data/brumlo/$name" ] || fail "installed $launcher left $name read-only"
    done

    # The real program in libexec, reached through a link to the launcher as from another bin folder,
    # answers without a display.
    ln -s "$prefix/bin/$launcher" "$work/links/$launcher"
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
