#!/usr/bin/env bash
# Sign-in to the painted account list against a standalone service, for each size given
# (default 10000 100000), three times each, beside bare SQLite on the same store.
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
    kill "$service_pid"
    wait "$service_pid" 2>/dev/null || true
    service_pid=""
    rm -f "$db" "$db"-* "$db.key"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
