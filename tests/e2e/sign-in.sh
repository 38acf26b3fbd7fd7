#!/usr/bin/env bash
# Starts the real program on a virtual X server with a fresh settings folder (so it runs its
# embedded service on a new demo database), signs in with the demo account by typing into the
# window, waits for the company to open and saves a screenshot.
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
    "$velor" >"$work/velor.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT

    win=$(timeout 30 xdotool search --sync --name '^Velor Hesap Takip$' | head -n1) ||
        fail "the sign-in window did not appear within 30 s"
    echo "e2e: sign-in window $win"
    sleep 2
    kill -0 "$pid" 2>/dev/null || fail "the program ended early"
    # The address field has the focus on a first start; Enter moves on to the password.
    xdotool type --delay 40 "demo@velor.test"
    xdotool key Return
    sleep 0.5
    xdotool type --delay 40 "demo1234"
    xdotool key Return

    # The window names the company once it is open.
    timeout 40 xdotool search --sync --name 'Velor Hesap Takip - DEMO' >/dev/null ||
        fail "the demo company did not open within 40 s"
    echo "e2e: the demo company is open"
    sleep 2
    xwd -root -silent >"$work/screen.xwd" || fail "xwd could not take the screenshot"
    "$topng" "$work/screen.xwd" "$out" || fail "the screenshot could not be converted"
    [ -s "$out" ] || fail "empty screenshot"
    echo "e2e: screenshot $out"
    exit 0
fi

velor=$1 topng=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"
unset VELOR_SERVICE_URL QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1440x900x24" "$0" --inside "$velor" "$topng" "$out" "$work"
