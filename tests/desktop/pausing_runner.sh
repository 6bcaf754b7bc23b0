#!/bin/sh
# usage: pausing_runner.sh [--stop MS] [--period MS] PROGRAM [ARGUMENTS...]
# Runs a program stopped MS milliseconds (200) of every PERIOD (300), as on
# a machine too busy to give it the processor: a test that waits for what
# it checks gives the same verdict so, one that races time against its
# input does not. Ends with the program's status; TERM, INT and HUP go on
# to the program, which is let run again first.
set -u
stop_ms=200
period_ms=300
while :; do
  case ${1:-} in
    --stop) stop_ms=$2; shift 2 ;;
    --period) period_ms=$2; shift 2 ;;
    *) break ;;
  esac
done
case $stop_ms$period_ms in
  "" | *[!0-9]*) echo "pausing_runner: --stop and --period take milliseconds" >&2; exit 2 ;;
esac
[ "$stop_ms" -lt "$period_ms" ] || { echo "pausing_runner: --stop must be shorter than --period" >&2; exit 2; }
[ $# -gt 0 ] || { echo "usage: pausing_runner.sh [--stop MS] [--period MS] PROGRAM [ARGUMENTS...]" >&2; exit 2; }

"$@" &
program=$!
seconds() { LC_ALL=C awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }'; }
stopped_for=$(seconds "$stop_ms")
running_for=$(seconds $((period_ms - stop_ms)))
# The pauser stops when the program is gone.
(
  while kill -STOP "$program" 2>/dev/null; do
    sleep "$stopped_for"
    kill -CONT "$program" 2>/dev/null || break
    sleep "$running_for"
  done
) &
pauser=$!
pass_on() {
  kill "$pauser" 2>/dev/null
  kill -CONT "$program" 2>/dev/null
  kill -"$1" "$program" 2>/dev/null
}
trap 'pass_on TERM' TERM
trap 'pass_on INT' INT
trap 'pass_on HUP' HUP
# A signal ends the wait early: wait again until the program has ended.
while :; do
  wait "$program"
  status=$?
  kill -0 "$program" 2>/dev/null || break
done
kill "$pauser" 2>/dev/null
wait "$pauser" 2>/dev/null
exit "$status"
