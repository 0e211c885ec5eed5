#!/bin/sh
# The launchers run their program in the player's folder: the first run creates the folder and copies
# the pack in, later runs add only the levels that are missing and never replace one that is there (it
# may hold a record, or be the player's own), and the program gets the folder as its working directory
# and the launcher's arguments. A stand-in program takes the place of the real one, so no display is needed.
# Usage: test_launcher.sh <pack folder> <launcher>...
set -eu

pack=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Writes its working directory and then each argument, one a line, to $STANDIN_LOG.
standin=$work/standin
cat >"$standin" <<'EOF'
#!/bin/sh
pwd >"$STANDIN_LOG"
for arg in "$@"; do printf '%s\n' "$arg" >>"$STANDIN_LOG"; done
EOF
chmod +x "$standin"
log=$work/log
export STANDIN_LOG="$log" BRUMLO_LAUNCH_PROGRAM="$standin"
# The real home is never touched: every run names its own.
export HOME="$work/nohome"

levels=$(cd "$pack" && ls -d Level* | sort)
[ -n "$levels" ] || fail "no levels in $pack"

same_as_pack() { # folder
    for name in $levels; do
        cmp -s "$pack/$name" "$1/$name" || fail "$1/$name is not the pack's $name"
    done
}

for launcher in "$@"; do
    echo "== $launcher"
    # First run: the folder under XDG_DATA_HOME is created and holds the whole pack.
    data=$work/data
    rm -rf "$data" "$log"
    env XDG_DATA_HOME="$data" "$launcher" "one arg" two
    folder=$data/brumlo
    [ -d "$folder" ] || fail "first run did not create $folder"
    same_as_pack "$folder"
    [ "$(sed -n 1p "$log")" = "$folder" ] || fail "program ran in $(sed -n 1p "$log"), not in $folder"
    [ "$(sed -n 2p "$log")" = "one arg" ] && [ "$(sed -n 3p "$log")" = two ] || fail "arguments not passed on"

    # A level finished in the game (now with a record line), the player's own level and the nickname
    # file stay as they are; a pack level the player deleted comes back.
    cp "$folder/Level3" "$work/with-record"
    printf '4,12,1,"\302\340\361\377"\r\n' >>"$work/with-record"
    cp "$work/with-record" "$folder/Level3"
    printf 'own level\r\n' >"$folder/Level99"
    printf '"\302\340\361\377"\r\n' >"$folder/LastPlayerName.txt"
    cp "$folder/LastPlayerName.txt" "$work/name"
    rm "$folder/Level5"
    env XDG_DATA_HOME="$data" "$launcher"
    cmp -s "$work/with-record" "$folder/Level3" || fail "a level with a record was overwritten"
    [ "$(cat "$folder/Level99")" = "$(printf 'own level\r')" ] || fail "the player's own level changed"
    cmp -s "$work/name" "$folder/LastPlayerName.txt" || fail "the nickname file changed"
    cmp -s "$pack/Level5" "$folder/Level5" || fail "a deleted pack level was not copied in again"

    # Without XDG_DATA_HOME, or with a relative one (which is to be ignored), the folder is under HOME.
    for xdg in unset "" relative/dir; do
        home=$work/home
        rm -rf "$home" "$log"
        if [ "$xdg" = unset ]; then
            env -u XDG_DATA_HOME HOME="$home" "$launcher"
        else
            env XDG_DATA_HOME="$xdg" HOME="$home" "$launcher"
        fi
        same_as_pack "$home/.local/share/brumlo"
        [ "$(sed -n 1p "$log")" = "$home/.local/share/brumlo" ] || fail "XDG_DATA_HOME '$xdg': ran in $(sed -n 1p "$log")"
    done

    # Started through a symbolic link, as from a bin folder on the PATH, it still finds the pack.
    mkdir -p "$work/bin"
    ln -sf "$launcher" "$work/bin/linked"
    rm -rf "$data"
    env XDG_DATA_HOME="$data" "$work/bin/linked"
    same_as_pack "$data/brumlo"

    # A missing program is reported, not run.
    if env XDG_DATA_HOME="$data" BRUMLO_LAUNCH_PROGRAM="$work/missing" "$launcher" 2>"$work/err"; then
        fail "a missing program did not fail"
    fi
    grep -q "$work/missing" "$work/err" || fail "no message names the missing program"
done
echo "launchers: all checks passed"
