#!/bin/sh
# SPDX-License-Identifier: MIT
# The game's launcher given one file, as the desktop gives it a pack: the player's folder is prepared as
# for a plain start and the game runs there with the file's full path; the editor's launcher passes such
# an argument on at once, as any other, and prepares nothing.
# Usage: test_launcher_pack.sh <game launcher> <editor launcher>
set -eu
game=$1
editor=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
standin=$work/standin
cat >"$standin" <<'STANDIN'
#!/bin/sh
pwd >"$STANDIN_LOG"
for arg in "$@"; do printf '%s\n' "$arg" >>"$STANDIN_LOG"; done
STANDIN
chmod +x "$standin"
log=$work/log
export STANDIN_LOG="$log" BRUMLO_LAUNCH_PROGRAM="$standin" HOME="$work/nohome"
mkdir "$work/downloads"
: >"$work/downloads/my mazes.brumlopack"

(cd "$work/downloads" && XDG_DATA_HOME="$work/data" "$game" "my mazes.brumlopack")
[ "$(sed -n 1p "$log")" = "$work/data/brumlo" ] || fail "the game ran in $(sed -n 1p "$log")"
[ "$(sed -n 2p "$log")" = "$(cd "$work/downloads" && pwd -P)/my mazes.brumlopack" ] ||
    fail "the game was given '$(sed -n 2p "$log")'"
[ -f "$work/data/brumlo/Level1" ] || fail "the player's folder was not prepared"

(cd "$work/downloads" && XDG_DATA_HOME="$work/data2" "$game" "$work/downloads/my mazes.brumlopack")
[ "$(sed -n 2p "$log")" = "$work/downloads/my mazes.brumlopack" ] || fail "a full path was changed"

(cd "$work/downloads" && XDG_DATA_HOME="$work/data3" "$editor" "my mazes.brumlopack")
[ "$(sed -n 1p "$log")" = "$(cd "$work/downloads" && pwd)" ] && [ "$(sed -n 2p "$log")" = "my mazes.brumlopack" ] ||
    fail "the editor's launcher did not pass the argument on at once"
[ ! -e "$work/data3" ] || fail "the editor's launcher prepared the player's folder for an argument"
echo "launcher with a pack: all checks passed"
