#!/bin/sh
# usage: killed_machine_tests_test.sh ROAD_TEST EARLY_END_TEST ROAD PROGRAM
# A machine test ends all it started however it ends: each is killed by
# INT, TERM and KILL at moments of its run, its output read through a pipe
# as ctest reads it. The reader must see the pipe closed, and then nothing
# the test started may be left running (every process it started inherits
# its TMPDIR) or in its temporary folder. A healthy end takes seconds; the
# limit of a minute, or the test's own time limit (test_guard.sh), is spent
# only by one that does not come. A kill that could not be tried (the test
# ended by itself before its moment, or the moment never came) fails,
# naming why: a run that tried nothing has checked nothing.
set -u
road_test=$1
early_end_test=$2
road=$3
program=$4
. "$(dirname "$0")/test_guard.sh"
guard_test || exit 1
status=0
runs=0

# within_a_minute <command...>: whether the command succeeds within a
# minute and the test's own time limit.
within_a_minute() {
  tries=0
  until "$@"; do
    [ "$tries" -lt 600 ] && time_left || return 1
    tries=$((tries + 1))
    sleep 0.1
  done
}

# running <pid>: whether the process runs (not ended, waited for or not).
running() { LC_ALL=C ps -o stat= -p "$1" | grep -qv Z; }

# started_by_run: the processes whose TMPDIR lies in the run's folder.
started_by_run() {
  grep -lsz "^TMPDIR=$run/" /proc/[0-9]*/environ | cut -d/ -f3
}

nothing_left_running() { [ -z "$(started_by_run)" ]; }
reader_ended() { ! running "$reader"; }
# The test's own shell runs (or has ended): a signal before would meet the
# shell that starts it, or INT still ignored.
started() {
  [ -e "$run/status" ] ||
    { [ -s "$run/pid" ] && tr '\0' '\n' <"/proc/$(cat "$run/pid")/cmdline" 2>/dev/null | sed -n 2p | grep -qxF "$test"; }
}
temporary_folder_empty() { [ -z "$(ls -A "$run/tmp")" ]; }

# The moments of a run, by what the test has made in its temporary folder.
at_once() { true; }
folder_made() { [ -n "$(ls -A "$run/tmp")" ]; }
road_started() { [ -n "$(find "$run/tmp" -name road.log)" ]; }
road_served() { grep -rqs --include=road.log "see it with" "$run/tmp"; }

# killed <signal> <moment> <test> <arguments...>
killed() {
  signal=$1
  moment=$2
  shift 2
  test=$1
  runs=$((runs + 1))
  run=$test_folder/run$runs
  name=$(basename "$1" .sh)" killed by $signal when $moment"
  time_left || { echo "killed_machine_tests: $name: not tried: the test's time limit was spent" >&2; status=1; return; }
  mkdir -p "$run/tmp"
  # A command the shell starts in the background ignores INT: ctest's
  # tests do not.
  {
    TMPDIR="$run/tmp" env --default-signal=INT setsid sh "$@" &
    echo "$!" >"$run/pid"
    wait "$!"
    echo "$?" >"$run/status"
  } 2>&1 | cat >"$run/out" &
  reader=$!
  within_a_minute started || { echo "killed_machine_tests: $name: not started" >&2; status=1; return; }
  tested=$(cat "$run/pid")
  echo "$tested" >>"$test_folder/groups"
  # Held stopped while the signal is sent: a test that has ended by then
  # was not tried.
  while :; do
    kill -STOP "$tested" 2>/dev/null
    if ! running "$tested"; then
      within_a_minute reader_ended
      echo "killed_machine_tests: $name: not tried: the test ended by itself before that moment" \
        "(status $(cat "$run/status" 2>/dev/null)); its output:" >&2
      sed 's/^/  /' "$run/out" >&2
      status=1
      return
    fi
    ! $moment || break
    kill -CONT "$tested"
    if ! time_left; then
      echo "killed_machine_tests: $name: not tried: that moment had not come when the test's time limit was spent" >&2
      status=1
      return
    fi
    sleep 0.05
  done
  kill "-$signal" "$tested"
  kill -CONT "$tested" 2>/dev/null
  within_a_minute reader_ended || { echo "killed_machine_tests: $name: its output still open a minute later" >&2; status=1; }
  case $(cat "$run/status" 2>/dev/null) in
    0 | 77) echo "killed_machine_tests: $name: went on to its end" >&2; status=1 ;;
  esac
  if ! within_a_minute nothing_left_running; then
    for pid in $(started_by_run); do
      echo "killed_machine_tests: $name: left running: $(ps -o args= -p "$pid")" >&2
      kill -KILL "$pid" 2>/dev/null
    done
    status=1
  fi
  within_a_minute temporary_folder_empty ||
    { echo "killed_machine_tests: $name: left in the temporary folder: $(ls -A "$run/tmp")" >&2; status=1; }
}

for signal in INT TERM KILL; do
  for moment in at_once folder_made road_started road_served; do
    killed "$signal" "$moment" "$road_test" "$road" "$program"
  done
  killed "$signal" at_once "$early_end_test" "$road_test" "$road"
done
exit "$status"
