#!/bin/sh
# SPDX-License-Identifier: MIT
# The launchers run their program in the player's folder: the first run creates the folder and copies
# the pack in, later runs add only the levels that are missing or were cut short and never replace any
# other (it may hold a record, or be the player's own), a copy that fails leaves no damaged level and the
# program starts all the same. With arguments the program runs at once with them, and nothing is
# prepared. A stand-in program takes the place of the real one, so no display is needed; the real one
# is run only with options, which need none.
# Usage: test_launcher.sh <pack folder> <launcher> <its version line> [<launcher> <its version line>]...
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
if [ -n "${BRUMLO_START_FAILURE:-}" ]; then printf '%s\n' "$BRUMLO_START_FAILURE" >"$STANDIN_LOG.failure"; fi
EOF
chmod +x "$standin"
log=$work/log
export STANDIN_LOG="$log" BRUMLO_LAUNCH_PROGRAM="$standin"
# The real home is never touched: every run names its own.
export HOME="$work/nohome"

levels=$(cd "$pack" && ls -d Level* | sort)
caller_base=$work/started-here
mkdir "$caller_base"
[ -n "$levels" ] || fail "no levels in $pack"

same_as_pack() { # folder
    for name in $levels; do
        cmp -s "$pack/$name" "$1/$name" || fail "$1/$name is not the pack's $name"
    done
}

no_leftovers() { # folder
    for file in "$1"/.brumlo-tmp.*; do
        [ ! -e "$file" ] || fail "a temporary file is left: $file"
    done
}

# The first line of what the stand-in logged: the folder it ran in.
ran_in() {
    [ "$(sed -n 1p "$log")" = "$1" ] || fail "program ran in $(sed -n 1p "$log"), not in $1"
}

while [ $# -gt 0 ]; do
    launcher=$(realpath "$1")
    version=$2
    shift 2
    program_name=${version% *}
    echo "== $launcher"

    # First run: the folder under XDG_DATA_HOME is created and holds the whole pack, with the mode a new
    # file of the player's gets; the program runs there with no arguments.
    data=$work/data
    rm -rf "$data" "$log"
    (umask 027 && env XDG_DATA_HOME="$data" "$launcher")
    folder=$data/brumlo
    [ -d "$folder" ] || fail "first run did not create $folder"
    same_as_pack "$folder"
    no_leftovers "$folder"
    ran_in "$folder"
    [ "$(wc -l <"$log")" -eq 1 ] || fail "the program got arguments it was not given"
    [ "$(stat -c %a "$folder/Level1")" = 640 ] || fail "Level1 has mode $(stat -c %a "$folder/Level1") under umask 027"

    # A level finished in the game (now with a record line), the player's own levels and the nickname
    # file stay as they are; a pack level the player deleted comes back, and so does one cut short at
    # any length, empty included. A level that is a link is left alone, whatever it points to.
    cp "$folder/Level3" "$work/with-record"
    printf '4,12,1,"\302\340\361\377"\r\n' >>"$work/with-record"
    cp "$work/with-record" "$folder/Level3"
    printf 'own level\r\n' >"$folder/Level99"
    printf '0,0,0\r\n' >"$folder/Level4"
    cp "$folder/Level4" "$work/own-short"
    printf '"\302\340\361\377"\r\n' >"$folder/LastPlayerName.txt"
    cp "$folder/LastPlayerName.txt" "$work/name"
    rm "$folder/Level5"
    : >"$folder/Level2"
    head -c 100 "$pack/Level6" >"$folder/Level6"
    head -c "$(($(wc -c <"$pack/Level7") - 1))" "$pack/Level7" >"$folder/Level7"
    head -c 10 "$pack/Level8" >"$work/linked-prefix"
    rm "$folder/Level8"
    ln -s "$work/linked-prefix" "$folder/Level8"
    env XDG_DATA_HOME="$data" "$launcher"
    cmp -s "$work/with-record" "$folder/Level3" || fail "a level with a record was overwritten"
    [ "$(cat "$folder/Level99")" = "$(printf 'own level\r')" ] || fail "the player's own level changed"
    cmp -s "$work/own-short" "$folder/Level4" || fail "the player's own short level was replaced"
    cmp -s "$work/name" "$folder/LastPlayerName.txt" || fail "the nickname file changed"
    for name in Level5 Level2 Level6 Level7; do
        cmp -s "$pack/$name" "$folder/$name" || fail "$name (deleted or cut short) was not copied in again"
    done
    [ -L "$folder/Level8" ] && [ "$(wc -c <"$work/linked-prefix")" -eq 10 ] || fail "a linked level was touched"
    no_leftovers "$folder"

    # A copy cut short by a file-size limit, as a first start without the temporary name left it, is
    # repaired at the next start.
    rm -rf "$data"
    mkdir -p "$folder"
    (ulimit -f 1 && cp "$pack/Level1" "$folder/Level1") 2>/dev/null || true
    [ "$(wc -c <"$folder/Level1")" -lt "$(wc -c <"$pack/Level1")" ] || fail "the file-size limit did not cut Level1"
    env XDG_DATA_HOME="$data" "$launcher"
    same_as_pack "$folder"

    # A start under that limit itself: no level is left cut short under its name and no temporary file is
    # left; one line on stderr says so, and the program still starts. The next start completes the pack.
    rm -rf "$data" "$log"
    (ulimit -f 1 && env XDG_DATA_HOME="$data" "$launcher") 2>"$work/err" || fail "a failed copy stopped the launcher"
    ran_in "$folder"
    for name in $levels; do
        [ ! -e "$folder/$name" ] || cmp -s "$pack/$name" "$folder/$name" || fail "$name is left damaged"
    done
    no_leftovers "$folder"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "$folder" "$work/err" || {
        cat "$work/err" >&2
        fail "a failed copy is not told in one line naming the folder"
    }
    env XDG_DATA_HOME="$data" "$launcher"
    same_as_pack "$folder"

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
        ran_in "$home/.local/share/brumlo"
    done

    # Started through symbolic links, as from a bin folder on the PATH: an absolute link, a relative one,
    # a link to a link, and the launcher's own folder reached through a link; all in folders with spaces.
    links="$work/with space/bin"
    rm -rf "$work/with space"
    mkdir -p "$links"
    ln -s "$launcher" "$links/absolute"
    ln -s "$(realpath --relative-to="$links" "$launcher")" "$links/relative"
    ln -s "$links/relative" "$links/chained"
    ln -s "$(dirname "$launcher")" "$work/with space/folder"
    for start in "$links/absolute" "$links/relative" "$links/chained" "$work/with space/folder/${launcher##*/}"; do
        rm -rf "$data"
        env XDG_DATA_HOME="$data" "$start" || fail "$start did not start"
        same_as_pack "$data/brumlo"
    done

    # A folder that cannot be made (HOME leads through a plain file, which stops root as well): the
    # program is started only to show the reason in its own box, and no level is copied anywhere.
    rm -f "$log.failure"
    : >"$work/plainfile"
    (cd "$caller_base" && env -u XDG_DATA_HOME HOME="$work/plainfile" "$launcher") 2>"$work/err" || true
    grep -q "$work/plainfile/.local/share/brumlo" "$log.failure" 2>/dev/null || fail "the program was not told why the folder is missing"
    ran_in "$caller_base"
    [ -z "$(ls -A "$caller_base")" ] || fail "a failed start copied levels into the folder it was started from"
    grep -q "cannot prepare the folder $work/plainfile/.local/share/brumlo" "$work/err" || fail "no line names the folder: $(cat "$work/err")"
    rm -f "$log.failure"

    # A pack level that cannot be read is named in one worded line, with no error of the shell; the others
    # are copied and the program starts. Root reads every file: the launcher runs as a plain user then.
    rpack=$work/rpack
    rm -rf "$rpack" "$work/player"
    cp -r "$pack" "$rpack"
    chmod 000 "$rpack/Level2"
    sed "s|^pack=.*|pack='$rpack'|" "$launcher" >"$work/relaunch"
    chmod 755 "$work/relaunch" "$work"
    mkdir "$work/player"
    player=
    unreadable=yes
    if [ "$(id -u)" -eq 0 ]; then
        player="setpriv --reuid=65534 --regid=65534 --clear-groups"
        # In a user namespace that maps root alone there is no uid 65534 to become.
        if ! chown 65534:65534 "$work/player" 2>/dev/null || ! $player true 2>/dev/null; then
            echo "skip: an unreadable pack level: root cannot become uid 65534 here"
            unreadable=no
        fi
    fi
    if [ $unreadable = yes ]; then
        $player env XDG_DATA_HOME="$work/player/data" STANDIN_LOG="$work/player/log" "$work/relaunch" 2>"$work/err" \
            || fail "an unreadable pack level stopped the launcher"
        [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "cannot read Level2 in $rpack" "$work/err" || {
            cat "$work/err" >&2
            fail "an unreadable pack level is not told in one worded line"
        }
        [ ! -e "$work/player/data/brumlo/Level2" ] && cmp -s "$pack/Level1" "$work/player/data/brumlo/Level1" \
            || fail "the readable pack levels were not copied, or the unreadable one was"
        [ ! -e "$work/player/log.failure" ] || fail "a start that prepared the folder reported a failure"
    fi

    # A missing program is reported, not run.
    if env XDG_DATA_HOME="$data" BRUMLO_LAUNCH_PROGRAM="$work/missing" "$launcher" 2>"$work/err"; then
        fail "a missing program did not fail"
    fi
    grep -q "$work/missing" "$work/err" || fail "no message names the missing program"

    # Arguments go to the program as they are, in the folder it was started from, and nothing is prepared.
    caller="$work/caller dir"
    rm -rf "$caller" "$data" "$log"
    mkdir "$caller"
    (cd "$caller" && env XDG_DATA_HOME="$data" "$launcher" --bogus "two words")
    ran_in "$caller"
    [ "$(sed -n 2p "$log")" = --bogus ] && [ "$(sed -n 3p "$log")" = "two words" ] || fail "arguments not passed on"
    [ ! -e "$data" ] || fail "the player's folder was prepared for a run with arguments"

    # The real program answers --help and --version without a display, and refuses an unknown option
    # with exit code 2, touching no file.
    nodisplay="env -u BRUMLO_LAUNCH_PROGRAM -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME=$data"
    $nodisplay "$launcher" --version >"$work/out" 2>"$work/err" || fail "--version failed"
    [ "$(cat "$work/out")" = "$version" ] && [ ! -s "$work/err" ] || fail "--version printed '$(cat "$work/out" "$work/err")'"
    $nodisplay "$launcher" --help >"$work/out" 2>"$work/err" || fail "--help failed"
    [ "$(sed -n 1p "$work/out")" = "Usage: $program_name [options]" ] && [ ! -s "$work/err" ] || fail "--help printed '$(cat "$work/out")'"
    grep -q -- '--version' "$work/out" || fail "--help does not name --version"
    status=0
    (cd "$caller" && $nodisplay "$launcher" --bogus) >"$work/out" 2>"$work/err" || status=$?
    [ $status -eq 2 ] || fail "an unknown option gave exit code $status"
    [ ! -s "$work/out" ] || fail "an unknown option printed on stdout"
    [ "$(sed -n 1p "$work/err")" = "$program_name: Unknown option 'bogus'." ] || fail "unknown option: '$(sed -n 1p "$work/err")'"
    [ "$(sed -n 2p "$work/err")" = "Usage: $program_name [options]" ] || fail "an unknown option does not show the usage"
    [ ! -e "$data" ] && [ -z "$(ls -A "$caller")" ] || fail "an unknown option touched a file"
done
echo "launchers: all checks passed"
