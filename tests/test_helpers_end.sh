#!/bin/sh
# SPDX-License-Identifier: MIT
# A desktop test stopped at its time limit leaves none of its helper processes behind: killed outright, as
# a time limit kills it, it takes its X server and its window manager with it, and the display's socket
# and lock go with the server. Skipped (77) where Xvfb, xdotool or openbox is missing.
# test_helpers_end.sh DESKTOP_TEST
set -u
program=$1
for tool in Xvfb xdotool openbox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done

# The ids of the running children of a process that run a command of that name.
children() {
    for stat in /proc/[0-9]*/stat; do
        { read -r pid comm state ppid rest <"$stat"; } 2>/dev/null || continue
        [ "$ppid" = "$1" ] && [ "$comm" = "($2)" ] && [ "$state" != Z ] && echo "$pid"
    done
}
running() {
    { read -r pid comm state rest <"/proc/$1/stat"; } 2>/dev/null && [ "$state" != Z ]
}

log=$(mktemp)
"$program" --wm openbox >"$log" 2>&1 &
test=$!
xvfb= openbox=
for i in $(seq 600); do
    xvfb=$(children "$test" Xvfb)
    openbox=$(children "$test" openbox)
    [ -n "$xvfb" ] && [ -n "$openbox" ] && break
    running "$test" || break
    sleep 0.1
done
if [ -z "$xvfb" ] || [ -z "$openbox" ]; then
    kill -KILL "$test" 2>/dev/null
    wait "$test"
    status=$?
    cat "$log"; rm -f "$log"
    [ "$status" = 77 ] && exit 77
    echo "the desktop test did not start its X server and window manager"
    exit 1
fi
display=$(tr '\0' '\n' <"/proc/$xvfb/cmdline" | sed -n 2p)
number=${display#:}

kill -KILL "$test"
wait "$test" 2>/dev/null
rm -f "$log"

left=
for i in $(seq 100); do
    left=
    for helper in $xvfb $openbox; do
        running "$helper" && left="$left $helper"
    done
    [ -z "$left" ] && break
    sleep 0.1
done
if [ -n "$left" ]; then
    echo "left running after the test was killed:$left"
    for helper in $left; do kill -KILL "$helper"; done
    rm -f "/tmp/.X11-unix/X$number" "/tmp/.X$number-lock"
    exit 1
fi
# Another desktop test may take the display's number as soon as it is free: a lock naming another server
# is that one's, and a socket with no lock beside it is this one's leftover.
lock="/tmp/.X$number-lock"
socket="/tmp/.X11-unix/X$number"
if [ -e "$lock" ]; then
    if [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" = "$xvfb" ]; then
        echo "left behind by the X server of $display: $lock"
        exit 1
    fi
elif [ -e "$socket" ]; then
    echo "left behind by the X server of $display: $socket"
    exit 1
fi
echo "the X server of $display and openbox ended with the test"
