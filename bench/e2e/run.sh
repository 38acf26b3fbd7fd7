#!/usr/bin/env bash
# Sign-in to the painted account list against a standalone service, for each size given
# (default 10000 100000), three times each, beside bare SQLite on the same store; then the
# card list alone as the service sends it (curl, without and with gzip) and the service's peak
# memory.
#   bench/e2e/run.sh BUILD_DIR [CARDS...]
set -euo pipefail
build="${1:?build folder}"
shift
sizes=("$@")
[ $# -gt 0 ] || sizes=(10000 100000)
bench="$build/bench/e2e/bench_e2e_signin"
service="$build/service/velor-service"
work="$(mktemp -d)"
service_pid=""
cleanup() {
    [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The card list three times as a plain HTTP client gets it: "service_list" lines.
list_cards() {
    local api="$1" sid fid hash
    hash="$(printf demo1234 | md5sum | cut -c1-32)"
    sid="$(curl -s "$api" -d "islem=sistem.giris&eposta=demo@velor.test&sifre=$hash" |
        tr '&' '\n' | sed -n 's/^SID=//p')"
    fid="$(curl -s "$api" -d "islem=firma.get_firma&sess_id=$sid" | cut -d$'\x03' -f1)"
    curl -s -o /dev/null "$api" -d "islem=velor.get_not_list&fid=$fid&sess_id=$sid"
    for encoding in identity gzip; do
        for run in 1 2 3; do
            curl -s -o /dev/null -H "Accept-Encoding: $encoding" \
                -w "service_list encoding=$encoding seconds=%{time_total} bytes=%{size_download}\n" \
                "$api" -d "islem=velor.get_carikart&sess_id=$sid"
        done
    done
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for cards in "${sizes[@]}"; do
    db="$work/velor-$cards.db"
    "$bench" seed "$db" "$cards"
    port="$(free_port)"
    "$service" --db "$db" --listen "127.0.0.1:$port" 2>"$work/service.log" &
    service_pid=$!
    for _ in $(seq 100); do
        curl -s -o /dev/null "http://127.0.0.1:$port/api" -d islem=x && break
        sleep 0.1
    done
    for run in 1 2 3; do
        "$bench" program "http://127.0.0.1:$port/api"
        "$bench" sqlite "$db"
    done
    list_cards "http://127.0.0.1:$port/api"
    echo "service cards=$cards $(grep VmHWM /proc/$service_pid/status | tr -s ' \t' ' ')"
    kill "$service_pid"
    wait "$service_pid" 2>/dev/null || true
    service_pid=""
    rm -f "$db" "$db"-* "$db.key"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
