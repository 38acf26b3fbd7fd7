#!/usr/bin/env bash
# Starts the real program on a virtual X server with a fresh settings folder (so it runs its
# embedded service on a new demo database), signs in with the demo account by typing into the
# window, waits for the company and the first-start theme window to open and saves a capture of
# each window, which must show no black box where content belongs.
# Usage: sign-in.sh <velor> <xwd_to_png> <out.png>
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
    shift
    velor=$1 topng=$2 out=$3 work=$4
    fail() {
        echo "e2e: $*" >&2
        echo "--- program output ---" >&2
        cat "$work/velor.log" >&2 || true
        exit 1
    }
    # Polls a command every 0.2 s until it succeeds; fails after the given seconds.
    wait_for() {
        local seconds=$1 end
        shift
        end=$((SECONDS + seconds))
        until "$@"; do
            [ "$SECONDS" -lt "$end" ] || return 1
            kill -0 "$pid" 2>/dev/null || fail "the program ended early"
            sleep 0.2
        done
    }
    has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
    theme_closed() { ! xdotool search --onlyvisible --name '^Tema Ayarları$' >/dev/null; }
    # Captures a window by its id into <name>.xwd once two captures in a row are alike (the
    # loading picture has stopped turning, the dimming has faded in). A capture of the root
    # window would show a frameless window black when no compositor runs.
    settled() {
        local id=$1 name=$2
        xwd -id "$id" -silent >"$work/$name.next.xwd" || return 1
        if [ -f "$work/$name.xwd" ] && cmp -s "$work/$name.xwd" "$work/$name.next.xwd"; then
            return 0
        fi
        mv "$work/$name.next.xwd" "$work/$name.xwd"
        return 1
    }
    # Converts a settled capture and fails on a black box in it.
    keep() {
        "$topng" --no-black-box "$work/$1.xwd" "$2" ||
            fail "the capture $2 is broken or shows a black box"
        echo "e2e: capture $2"
    }

    "$velor" >"$work/velor.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT

    win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velor Hesap Takip$' |
        head -n1) || fail "the sign-in window did not appear within 30 s"
    echo "e2e: sign-in window $win"
    # The address field has the focus on a first start; Enter moves on to the password. Keys
    # queue in order, so the password needs no pause after the Enter.
    wait_for 15 has_focus "$win" || fail "the sign-in window did not take the keyboard"
    xdotool type --delay 40 "demo@velor.test"
    xdotool key Return
    xdotool type --delay 40 "demo1234"
    xdotool key Return

    # The window names the company once it is open; on a first start the theme window follows.
    timeout 40 xdotool search --sync --name 'Velor Hesap Takip - DEMO' >/dev/null ||
        fail "the demo company did not open within 40 s"
    echo "e2e: the demo company is open"
    theme=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tema Ayarları$' |
        head -n1) || fail "the first-start theme window did not open within 20 s"
    wait_for 30 settled "$theme" theme || fail "the theme window kept changing for 30 s"
    keep theme "$(dirname "$out")/e2e-theme.png"
    # A window on top shows black in the capture of the one below: close it first.
    wait_for 15 has_focus "$theme" || fail "the theme window did not take the keyboard"
    xdotool key Escape
    wait_for 15 theme_closed || fail "Esc did not close the theme window"
    wait_for 30 settled "$win" main || fail "the main window kept changing for 30 s"
    keep main "$out"
    exit 0
fi

velor=$1 topng=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"
unset VELOR_SERVICE_URL QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1440x900x24" "$0" --inside "$velor" "$topng" "$out" "$work"
