#!/bin/sh
# usage: no_display_road_early_end_test.sh ROAD_TEST ROAD
# no_display_road ends with what it started when it fails early: on a
# program with no default database beside it, it fails at once, and then
# no process holds a file of its temporary folder and nothing is left there.
set -u
road_test=$1
road=$2
. "$(dirname "$0")/test_guard.sh"
guard_test || exit 1
scratch=$test_folder
mkdir "$scratch/tmp" "$scratch/program"
: >"$scratch/program/velmora"
TMPDIR="$scratch/tmp" sh "$road_test" "$road" "$scratch/program/velmora" >"$scratch/out" 2>&1
ended=$?
if [ "$ended" -ne 1 ] || ! grep -q "no default database" "$scratch/out"; then
  echo "no_display_road_early_end: the road test ended with $ended, not on the missing database:" >&2
  cat "$scratch/out" >&2
  exit 1
fi
status=0
# A process the road test started holds a file of the scratch folder.
for pid in $(find /proc/[0-9]*/fd -maxdepth 1 -lname "$scratch/*" 2>/dev/null | cut -d/ -f3 | sort -u); do
  echo "no_display_road_early_end: left running: $(ps -o args= -p "$pid")" >&2
  kill "$pid" 2>/dev/null
  status=1
done
left=$(ls -A "$scratch/tmp")
[ -z "$left" ] || { echo "no_display_road_early_end: left in the temporary folder: $left" >&2; status=1; }
exit "$status"
