#!/bin/sh
# usage: run_on_x_server.sh [--vnc PORT] PROGRAM [ARGUMENTS...]
# Runs a program on an X server of its own with a window manager, so that
# pop-ups, modality, focus and mouse work as on a desktop: Xvfb on a free
# display, openbox on it, both stopped by their own process ids when the
# program ends. Fails loudly when either cannot start.
# With --vnc the X server is one a VNC viewer reaches on 127.0.0.1:PORT,
# from this machine only (no password: every user of this machine may
# look): ./do run without a display.
set -u
vnc_port=""
if [ "${1:-}" = "--vnc" ]; then
  vnc_port=$2
  shift 2
fi
program=$1
shift
x_server=Xvfb
[ -n "$vnc_port" ] && x_server=Xvnc
for tool in $x_server openbox xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "run_on_x_server: $tool is missing (./do deps installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
x_pid=""
wm_pid=""
stop() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null && wait "$x_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM

# wait_for <file> <what>: up to 10 s for the file to fill while Xvfb lives.
wait_for() {
  tries=0
  while [ ! -s "$1" ]; do
    if ! kill -0 "$x_pid" 2>/dev/null || [ "$tries" -ge 100 ]; then
      echo "run_on_x_server: $2 did not start" >&2
      cat "$work"/*.log >&2 2>/dev/null
      exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
  done
}

# The X server picks a free display and writes its number once it takes
# connections; it takes none over the network.
if [ -n "$vnc_port" ]; then
  Xvnc -displayfd 3 -geometry 1280x800 -depth 24 -nolisten tcp -localhost -rfbport "$vnc_port" -SecurityTypes None \
    3>"$work/display" >"$work/x.log" 2>&1 &
else
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/x.log" 2>&1 &
fi
x_pid=$!
wait_for "$work/display" "the X server"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
XDG_CACHE_HOME="$work" openbox --sm-disable --startup "touch $work/wm-started" >"$work/openbox.log" 2>&1 &
wm_pid=$!
# openbox runs the start-up command once it manages the screen.
tries=0
until [ -e "$work/wm-started" ]; do
  if ! kill -0 "$wm_pid" 2>/dev/null || [ "$tries" -ge 100 ]; then
    echo "run_on_x_server: the window manager did not start" >&2
    cat "$work/openbox.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done

QT_QPA_PLATFORM=xcb "$program" "$@"
