#!/bin/sh
# usage: run_on_x_server.sh [--vnc PORTS] PROGRAM [ARGUMENTS...]
# Runs a program on an X server of its own with a window manager, so that
# pop-ups, modality, focus and mouse work as on a desktop: Xvfb on a free
# display, openbox on it. TERM, INT or HUP to this script, or the program's
# end, stops the program, openbox and the X server by their own process ids.
# Fails loudly when either cannot start. Without XDG_RUNTIME_DIR the run
# keeps Qt's runtime files in a folder of its own. The X server admits only
# the user who runs this: its clients show the cookie of an owner-only
# authority file.
# With --vnc the X server is one a VNC viewer reaches on 127.0.0.1 (this
# machine only) with a password made for the run, kept in an owner-only
# file: ./do run without a display. PORTS is a port, or FIRST-LAST to take
# the first free one of the range.
set -u
vnc_ports=""
if [ "${1:-}" = "--vnc" ]; then
  vnc_ports=$2
  shift 2
  case $vnc_ports in
    "" | *[!0-9-]* | -* | *- | *-*-*) echo "run_on_x_server: --vnc takes a port or FIRST-LAST, not '$vnc_ports'" >&2; exit 2 ;;
  esac
fi
program=$1
shift
x_server_tools=Xvfb
[ -n "$vnc_ports" ] && x_server_tools="Xvnc vncpasswd"
for tool in $x_server_tools xauth mcookie openbox xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "run_on_x_server: $tool is missing (./do deps installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
x_pid=""
wm_pid=""
program_pid=""
stop() {
  trap '' INT TERM HUP
  for pid in $program_pid $wm_pid $x_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop EXIT
# A user ending the session by a signal has it end as asked; a test stopped
# before its end has not passed.
stopped_status=1
[ -n "$vnc_ports" ] && stopped_status=0
trap 'exit "$stopped_status"' INT TERM HUP

# alive_until <pid> <test...>: whether the test holds while the process
# lives; a minute at most, which only a process that is stuck takes, however
# busy the machine.
alive_until() {
  pid=$1
  shift
  tries=0
  until test "$@"; do
    kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 600 ] || return 1
    tries=$((tries + 1))
    sleep 0.1
  done
}

failed_to_start() {
  echo "run_on_x_server: $1 did not start" >&2
  cat "$work"/*.log >&2 2>/dev/null
  exit 1
}

# Qt keeps runtime files in the user's XDG_RUNTIME_DIR; without one it
# makes /tmp/runtime-<user> and leaves it behind. A session that names none
# gets an owner-only folder of the run's own, removed with the run.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$work/runtime"
  (umask 077 && mkdir "$XDG_RUNTIME_DIR")
  export XDG_RUNTIME_DIR
fi

# The cookie, written before the server reads the file, holds for whichever
# display the server takes: an entry of any address and no display number
# for the name MIT-MAGIC-COOKIE-1 (in hexadecimal).
XAUTHORITY="$work/xauthority"
export XAUTHORITY
(umask 077 && : >"$XAUTHORITY")
echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(mcookie)" | xauth -q -f "$XAUTHORITY" nmerge -

# start_vnc_server <port>: Xvnc on the port, asking the run's password; its
# log is read for a port taken, in the C locale's words.
# Without the blacklist: it would shut out loopback, the owner included,
# after five failed tries by any local user, and the run's random password
# already makes guessing hopeless.
start_vnc_server() {
  LC_ALL=C Xvnc -displayfd 3 -auth "$XAUTHORITY" -geometry 1280x800 -depth 24 -nolisten tcp -localhost -rfbport "$1" \
    -SecurityTypes VncAuth -rfbauth "$work/vnc-password" -UseBlacklist=0 3>"$work/display" >"$work/x.log" 2>&1 &
  x_pid=$!
}

# The X server picks a free display and writes its number once it takes
# connections; it takes none over the network.
if [ -z "$vnc_ports" ]; then
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/x.log" 2>&1 &
  x_pid=$!
  alive_until "$x_pid" -s "$work/display" || failed_to_start "the X server"
else
  # VNC reads at most 8 characters of a password.
  (umask 077 && LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 8 | vncpasswd -f >"$work/vnc-password")
  port=${vnc_ports%-*}
  last=${vnc_ports#*-}
  start_vnc_server "$port"
  # A port another server holds: the next one of the range.
  until alive_until "$x_pid" -s "$work/display"; do
    if kill -0 "$x_pid" 2>/dev/null || [ "$port" -ge "$last" ] || ! grep -q "Address already in use" "$work/x.log"; then
      failed_to_start "the X server on port $port"
    fi
    wait "$x_pid"
    port=$((port + 1))
    start_vnc_server "$port"
  done
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
# The window tests under strain (under_strain.sh) have their PATH start with
# VELMORA_DESKTOP_PATH, and are started through VELMORA_DESKTOP_RUNNER, the
# window manager through VELMORA_WM_RUNNER; the program served by VNC is run
# as it is, on a window manager as it is.
program_path=$PATH
runner=""
wm_runner=""
if [ -z "$vnc_ports" ]; then
  [ -n "${VELMORA_DESKTOP_PATH:-}" ] && program_path="$VELMORA_DESKTOP_PATH:$PATH"
  runner=${VELMORA_DESKTOP_RUNNER:-}
  wm_runner=${VELMORA_WM_RUNNER:-}
fi
# openbox runs the start-up command once it manages the screen.
# shellcheck disable=SC2086
XDG_CACHE_HOME="$work" $wm_runner openbox --sm-disable --startup "touch $work/wm-started" >"$work/openbox.log" 2>&1 &
wm_pid=$!
alive_until "$wm_pid" -e "$work/wm-started" || failed_to_start "the window manager"

if [ -n "$vnc_ports" ]; then
  echo "run_on_x_server: display $DISPLAY (its cookie in $XAUTHORITY), served by VNC on 127.0.0.1:$port (this machine only)"
  echo "run_on_x_server: the VNC password is in $work/vnc-password, readable by you alone until the program ends"
  echo "run_on_x_server: see it with: vncviewer -passwd $work/vnc-password 127.0.0.1:$port"
fi

# The program runs in the background: a shell waiting on a command in the
# foreground would hold its traps until the command ends.
# shellcheck disable=SC2086
PATH=$program_path QT_QPA_PLATFORM=xcb $runner "$program" "$@" &
program_pid=$!
wait "$program_pid"
status=$?
program_pid=""
exit "$status"
