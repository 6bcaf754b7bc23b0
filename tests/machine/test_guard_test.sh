#!/bin/sh
# usage: test_guard_test.sh
# The machine tests' guard (test_guard.py) ends with the test every process
# group the test named, each process of it and not its leader alone, and
# by KILL a process that ignores TERM; then it removes the test's folder.
# A group here: a shell, its child sleeping and a child that ignores TERM;
# the "test" is a sleep this script ends.
set -u
guard=$(dirname "$0")/test_guard.py
. "$(dirname "$0")/test_guard.sh"  # its time_left
scratch=$(mktemp -d)
tested=""
group=""
# running <pid>: whether the process runs (not ended, waited for or not).
running() { LC_ALL=C ps -o stat= -p "$1" | grep -qv Z; }
# Whatever the outcome, nothing of the run is left.
cleanup() {
  for pid in $tested $members; do kill -KILL "$pid" 2>/dev/null; done
  [ -z "$group" ] || kill -KILL "-$group" 2>/dev/null
  rm -rf "$scratch"
}
members=""
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

sleep 1000 &
tested=$!
guarded=$(TMPDIR=$scratch python3 "$guard" "$tested") || { echo "test_guard_test: the guard did not start" >&2; exit 1; }
folder=${guarded% *}
guard_pid=${guarded#* }
# A command started in the background by this shell is no group leader:
# setsid makes the session, and its group, without a fork.
setsid sh -c 'sleep 1000 & sh -c "trap \"\" TERM; exec sleep 1001" & wait' &
group=$!
tries=0
# Both sleeps run once the second has set its TERM aside.
until [ "$(pgrep -g "$group" -x sleep | wc -l)" -eq 2 ]; do
  [ "$tries" -lt 600 ] && time_left || { echo "test_guard_test: the group did not start: $(pgrep -a -g "$group")" >&2; exit 1; }
  tries=$((tries + 1))
  sleep 0.1
done
members=$(pgrep -g "$group" | grep -vx "$group")
echo "$group" >"$folder/groups"
kill -KILL "$tested"
wait "$tested" 2>/dev/null
tested=""
# TERM, 10 s, KILL: the guard ends within half a minute, which only a
# fault spends.
tries=0
while running "$guard_pid"; do
  if [ "$tries" -ge 300 ] || ! time_left; then
    echo "test_guard_test: the guard still runs $((tries / 10)) s after the test ended" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
status=0
for pid in $group $members; do
  if running "$pid"; then
    echo "test_guard_test: left running after the guard ended the group: $(ps -o args= -p "$pid")" >&2
    status=1
  fi
done
[ ! -e "$folder" ] || { echo "test_guard_test: the guard left the test's folder $folder" >&2; status=1; }
exit "$status"
