#!/bin/sh
# usage: no_display_road_test.sh ROAD PROGRAM
# ./do run without a display: the program on the road's X server, served by
# VNC. Every port the road's processes listen on is on the loopback
# interface: the program's default account has an empty password.
set -u
road=$1
program=$2
work=$(mktemp -d)

# listeners <pids...>: "address:port pid" for each TCP port they listen on.
listeners() {
  ss -ltnpH | awk -v pids=" $* " '{
    if (match($0, /pid=[0-9]+/) && index(pids, " " substr($0, RSTART + 4, RLENGTH - 4) " ")) print $4, substr($0, RSTART + 4, RLENGTH - 4)
  }'
}

# The road's shell and every process under it.
road_processes() {
  ps -e -o pid=,ppid= | awk -v root="$road_pid" '{ parent[$1] = $2 }
    END { for (p in parent) for (q = p; q != ""; q = parent[q]) if (q == root) { print p; break } }'
}

port=$((20000 + $$ % 20000))
while [ -n "$(ss -ltnH "sport = :$port")" ]; do port=$((port + 1)); done
VELMORA_CONFIG_DIR="$work/config" sh "$road" --vnc "$port" "$program" >"$work/road.log" 2>&1 &
road_pid=$!

status=0
fail() {
  echo "no_display_road: $*" >&2
  cat "$work/road.log" >&2
  status=1
}

# The VNC server listens once the X server is up, and the program starts
# after the window manager: looked at until both have been up for 5 s (at
# most 30 s in all).
name=$(basename "$program" | cut -c1-15)
up=0
tries=0
while [ "$tries" -lt 60 ] && [ "$up" -lt 10 ] && [ "$status" -eq 0 ]; do
  kill -0 "$road_pid" 2>/dev/null || { fail "the road stopped"; break; }
  # shellcheck disable=SC2046
  found=$(listeners $(road_processes))
  if echo "$found" | grep -q "^127\.0\.0\.1:$port " && pgrep -P "$road_pid" -x "$name" >/dev/null; then up=$((up + 1)); fi
  outside=$(echo "$found" | grep -v -e '^127\.' -e '^\[::1\]:' -e '^$')
  [ -z "$outside" ] || fail "listening beyond this machine: $outside"
  tries=$((tries + 1))
  sleep 0.5
done
[ "$status" -ne 0 ] || [ "$up" -ge 10 ] || fail "the program did not run served on 127.0.0.1:$port for 5 s"

# Every process of the road: the program, its X server and window manager.
for pid in $(road_processes); do
  [ "$pid" = "$road_pid" ] || kill "$pid" 2>/dev/null
done
wait "$road_pid"
rm -rf "$work"
[ "$status" -eq 0 ] && echo "no_display_road: served on 127.0.0.1:$port alone"
exit "$status"
