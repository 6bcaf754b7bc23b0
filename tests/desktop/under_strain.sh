#!/bin/sh
# usage: under_strain.sh [--slow-xdotool] [--paused] [--paused-wm] [--cores LIST] [--load N] COMMAND [ARGUMENTS...]
# Runs a command, such as `ctest -L desktop` in a build folder or `./do test`,
# with the tests under strain, to show they give the verdict of an idle
# machine:
#   --slow-xdotool  each xdotool the window tests start waits 1.5 s first
#                   (VELMORA_XDOTOOL_DELAY sets the seconds);
#   --paused        each window test program runs stopped 200 ms of every
#                   300 ms (pausing_runner.sh);
#   --paused-wm     so does the window manager of each, which holds every
#                   press on a window until it has seen it;
#   --cores LIST    the command runs on these processors only (taskset, "0-1");
#   --load N        N busy loops run beside it, on the same processors, until
#                   it ends.
# The window tests' X server script (run_on_x_server.sh) reads the first
# three from VELMORA_DESKTOP_PATH, VELMORA_DESKTOP_RUNNER and
# VELMORA_WM_RUNNER: ctest gives the tests a PATH of its own. Ends with the
# command's status.
set -u
here=$(cd "$(dirname "$0")" && pwd)
cores=""
load=0
while :; do
  case ${1:-} in
    --slow-xdotool)
      VELMORA_DESKTOP_PATH="$here/slow_xdotool${VELMORA_DESKTOP_PATH:+:$VELMORA_DESKTOP_PATH}"
      export VELMORA_DESKTOP_PATH
      shift ;;
    --paused)
      VELMORA_DESKTOP_RUNNER="sh $here/pausing_runner.sh"
      export VELMORA_DESKTOP_RUNNER
      shift ;;
    --paused-wm)
      VELMORA_WM_RUNNER="sh $here/pausing_runner.sh"
      export VELMORA_WM_RUNNER
      shift ;;
    --cores) cores=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { sed -n '2,/^$/s/^# \{0,1\}//p' "$0" >&2; exit 2; }
case $load in "" | *[!0-9]*) echo "under_strain: --load takes a number, not '$load'" >&2; exit 2 ;; esac
pinned=""
[ -n "$cores" ] && pinned="taskset -c $cores"

loops=""
stop_loops() {
  for pid in $loops; do kill "$pid" 2>/dev/null; done
}
trap stop_loops EXIT
trap 'exit 1' INT TERM HUP
i=0
while [ "$i" -lt "$load" ]; do
  $pinned yes >/dev/null &
  loops="$loops $!"
  i=$((i + 1))
done
$pinned "$@"
