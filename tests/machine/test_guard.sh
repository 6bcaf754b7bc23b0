# Sourced by a machine test. guard_test [PORT] makes the test's folder
# ($test_folder) through test_guard.py, which holds PORT meanwhile, and
# which ends the process groups the test writes into $test_folder/groups
# and removes the folder however the test ends: an early failure, INT,
# TERM or HUP, or the test killed. A test that ends by itself or by a
# signal waits for that first, so that whoever waits for it finds nothing
# of it left.

# The test's own time limit: VELMORA_TEST_TIME_LIMIT seconds from here,
# which ctest's TIMEOUT exceeds by what the guard needs to end what the
# test started (cmake/velmora.cmake); none for a test run by hand. Every
# wait of the test stops once it is spent and fails naming what it waited
# for, where ctest would end the test as "Timeout".
test_deadline=$(($(date +%s) + ${VELMORA_TEST_TIME_LIMIT:-31536000}))
time_left() { [ "$(date +%s)" -lt "$test_deadline" ]; }
guard_test() {
  guarded=$(python3 "$(dirname "$0")/test_guard.py" "$$" "$@") || return 1
  test_folder=${guarded% *}
  guard_pid=${guarded#* }
  trap end_test EXIT
  # dash runs the EXIT trap on exit, not on a signal that ends it.
  trap 'exit 1' INT TERM HUP
}

# The guard's own limits bound the wait; a signal meanwhile ends the test
# at once, the guard going on.
end_test() {
  kill -TERM "$guard_pid" 2>/dev/null
  while LC_ALL=C ps -o stat= -p "$guard_pid" | grep -qv Z; do sleep 0.1; done
}
