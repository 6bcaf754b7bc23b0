#!/bin/sh
# usage: no_display_road_test.sh ROAD PROGRAM
# ./do run without a display: the program on the road's X server, served by
# VNC. Every port the road's processes listen on is on the loopback
# interface, and only the user who started the road gets in: the program's
# default account has an empty password. A port already taken moves the
# road to the next one; TERM to the road's own process ends all of it. A
# session without XDG_RUNTIME_DIR gets an owner-only runtime folder of the
# road's own, gone with the road: nothing is left in the temporary folder.
set -u
road=$1
program=$2
. "$(dirname "$0")/test_guard.sh"
status=0

# port_is_free <port>
port_is_free() {
  [ -z "$(LC_ALL=C ss -ltnH "sport = :$1")" ]
}

# The first port of the road's range is taken by the test's guard (see
# test_guard.sh), which ends the road, in a process group of its own, with
# the test: the road must take the next port.
first=$((20000 + $$ % 20000))
until port_is_free "$first" && port_is_free $((first + 1)); do first=$((first + 1)); done
guard_test "$first" || { echo "no_display_road: port $first could not be taken" >&2; exit 1; }
work=$test_folder
# What the test could not check: it then reports itself skipped (exit 77)
# with this reason once the rest has passed.
unchecked=""
fail() {
  echo "no_display_road: $*" >&2
  cat "$work/road.log" >&2
  status=1
  return 1
}

# The tools whose output is read below run in the C locale, whose words and
# numbers the test expects.

# listeners <pids...>: "address:port pid" for each TCP port they listen on.
listeners() {
  LC_ALL=C ss -ltnpH | awk -v pids=" $* " '{
    if (match($0, /pid=[0-9]+/) && index(pids, " " substr($0, RSTART + 4, RLENGTH - 4) " ")) print $4, substr($0, RSTART + 4, RLENGTH - 4)
  }'
}

# The road's shell and every process under it.
road_processes() {
  LC_ALL=C ps -e -o pid=,ppid= | awk -v root="$road_pid" '{ parent[$1] = $2 }
    END { for (p in parent) for (q = p; q != ""; q = parent[q]) if (q == root) { print p; break } }'
}

# reported <pattern>: the first group of the sed pattern in the road's report.
reported() {
  sed -n "s/.*$1.*/\1/p" "$work/road.log" | head -n 1
}

# The default database's bytes and whatever lies in the holders folder beside it.
database_state() {
  LC_ALL=C cksum <"$database"
  LC_ALL=C ls -A "$database.holders" 2>&1
}

# The program works on a copy of the default database in the test's folder,
# named by its settings: the default file beside it is the user's own.
database=$(dirname "$program")/gdzc.qvd
[ -f "$database" ] || { echo "no_display_road: no default database $database to copy" >&2; exit 1; }
before=$(database_state)
mkdir "$work/config"
cp "$database" "$work/gdzc.qvd"
printf '%s\n' '[software\Orvane\Tessid]' "datasource=s:$work/gdzc.qvd" 'sele_source=s:1' >"$work/config/machine.ini"
mkdir "$work/tmp"
env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" VELMORA_CONFIG_DIR="$work/config" setsid sh "$road" --vnc "$first-$((first + 9))" "$program" >"$work/road.log" 2>&1 &
road_pid=$!
echo "$road_pid" >>"$work/groups"

# awaited <what> <command...>: waits while the road runs until the command
# succeeds; a minute at most, and within the test's own time limit
# (test_guard.sh), spent only by a road that is stuck.
awaited() {
  what=$1
  shift
  tries=0
  until "$@"; do
    kill -0 "$road_pid" 2>/dev/null || { fail "the road stopped before $what"; return 1; }
    [ "$tries" -lt 120 ] || { fail "no $what within 60 s"; return 1; }
    time_left || { fail "no $what when the test's time limit was spent"; return 1; }
    tries=$((tries + 1))
    sleep 0.5
  done
}

# The road reports its display, port and files once the window manager is
# up, and starts the program then: looked at for 5 s once it runs.
served() {
  awaited "report of a port" grep -qs "see it with" "$work/road.log" || return
  port=$(reported 'VNC on 127\.0\.0\.1:\([0-9]*\) ')
  [ "$port" = $((first + 1)) ] || { fail "with port $first taken the road took '$port', not $((first + 1))"; return; }
  name=$(basename "$program" | cut -c1-15)
  awaited "program" pgrep -P "$road_pid" -x "$name" >/dev/null || return
  until=$(($(date +%s) + 5))
  while :; do
    # shellcheck disable=SC2046
    found=$(listeners $(road_processes))
    outside=$(echo "$found" | grep -v -e '^127\.' -e '^\[::1\]:' -e '^$')
    [ -z "$outside" ] || { fail "listening beyond this machine: $outside"; return; }
    echo "$found" | grep -q "^127\.0\.0\.1:$port " || { fail "nothing of the road's listens on 127.0.0.1:$port"; return; }
    pgrep -P "$road_pid" -x "$name" >/dev/null || { fail "the program does not run"; return; }
    [ "$(date +%s)" -lt "$until" ] || return 0
    sleep 0.5
  done
}

# The user who started the road reaches the display with its cookie; a
# second user reaches neither the display nor the VNC server (whose only
# way in is the run's password).
admits_its_user_alone() {
  x_display=$(reported 'display \(:[0-9]*\) ')
  cookie=$(reported 'its cookie in \([^)]*\))')
  password=$(reported 'password is in \([^,]*\),')
  for secret in "$cookie" "$password"; do
    [ "$(LC_ALL=C stat -c %a "$secret" 2>&1)" = 600 ] || { fail "$secret is not the user's alone: $(ls -l "$secret" 2>&1)"; return; }
  done
  DISPLAY=$x_display XAUTHORITY=$cookie xdotool getdisplaygeometry >/dev/null || { fail "the user's cookie does not open $x_display"; return; }
  if [ "$(id -u)" -ne 0 ]; then
    unchecked="not root, so no second user to try the road as (checked when run as root)"
    return
  fi
  as_nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  if $as_nobody env DISPLAY="$x_display" XAUTHORITY="$cookie" xdotool getdisplaygeometry >/dev/null 2>&1; then
    fail "a second user reached the X display $x_display"
    return
  fi
  # A VNC client without the password: the server must offer VNC
  # authentication alone and turn down a wrong answer to its challenge, and
  # five such tries must not shut loopback (its owner) out: the next
  # connection is greeted as the first was.
  if ! $as_nobody python3 - "$port" >"$work/vnc-client.log" 2>&1 <<'CLIENT'
import socket
import struct
import sys

def receive(connection, size):
    data = b""
    while len(data) < size:
        part = connection.recv(size - len(data))
        if not part:
            sys.exit("the server closed the connection")
        data += part
    return data

for attempt in range(5):
    with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as connection:
        greeting = receive(connection, 12)
        if greeting != b"RFB 003.008\n":
            sys.exit(f"after {attempt} failed tries the server greets with {greeting!r}")
        connection.sendall(greeting)
        offered = set(receive(connection, receive(connection, 1)[0]))
        if offered != {2}:
            sys.exit(f"security types offered: {sorted(offered)}")
        connection.sendall(bytes([2]))
        receive(connection, 16)
        connection.sendall(bytes(16))
        if struct.unpack(">I", receive(connection, 4))[0] == 0:
            sys.exit("let in with a wrong password")
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as connection:
    greeting = receive(connection, 12)
    if greeting != b"RFB 003.008\n":
        sys.exit(f"after five failed tries loopback is shut out: the server greets with {greeting!r}")
CLIENT
  then
    fail "a second user on the VNC port: $(cat "$work/vnc-client.log")"
  fi
}

# The program's runtime folder (Qt's runtime files) is the road's own.
keeps_a_runtime_folder_of_its_own() {
  program_pid=$(pgrep -P "$road_pid" -x "$name" | head -n 1)
  runtime=$(tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^XDG_RUNTIME_DIR=//p')
  case $runtime in
    "$work/tmp/"*) ;;
    *) fail "the program's runtime folder is '$runtime', not one of the road's"; return ;;
  esac
  [ "$(LC_ALL=C stat -c '%a %u' "$runtime" 2>&1)" = "700 $(id -u)" ] || fail "$runtime is not the user's alone: $(ls -ld "$runtime" 2>&1)"
}

# TERM to the road's process ends the program, the window manager and the
# X server, and the road with status 0; a road still running a minute after
# is stuck.
stops_on_term() {
  processes=$(road_processes)
  kill -TERM "$road_pid"
  tries=0
  while kill -0 "$road_pid" 2>/dev/null; do
    [ "$tries" -lt 600 ] || { fail "the road still runs 60 s after TERM"; return; }
    time_left || { fail "the road still runs after TERM when the test's time limit was spent"; return; }
    tries=$((tries + 1))
    sleep 0.1
  done
  wait "$road_pid"
  ended=$?
  [ "$ended" -eq 0 ] || { fail "the road ended with status $ended after TERM"; return; }
  for pid in $processes; do
    ! kill -0 "$pid" 2>/dev/null || fail "still running after TERM to the road: $(ps -o args= -p "$pid")"
  done
  left=$(ls -A "$work/tmp")
  [ -z "$left" ] || fail "the road left in the temporary folder: $left"
}

# The program left the user's database as it was (the same bytes, no claim
# beside it) and opened the copy (its claim beside it).
works_on_the_copy() {
  [ "$(database_state)" = "$before" ] || fail "the road's program touched the user's database $database"
  [ -d "$work/gdzc.qvd.holders" ] || fail "the program did not open the database its settings name"
}

served && keeps_a_runtime_folder_of_its_own && admits_its_user_alone && stops_on_term && works_on_the_copy

[ "$status" -eq 0 ] || exit "$status"
if [ -n "$unchecked" ]; then
  echo "no_display_road: served on 127.0.0.1:$port alone, stopped by TERM"
  printf 'no_display_road: Skipped\n%s\n' "$unchecked"
  exit 77
fi
echo "no_display_road: served on 127.0.0.1:$port alone, to its user alone, stopped by TERM"
