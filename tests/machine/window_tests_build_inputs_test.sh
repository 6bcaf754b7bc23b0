#!/bin/sh
# usage: window_tests_build_inputs_test.sh BUILD
# The window test program's target builds what its tests read beside the
# program they start: the delivered report templates (app/rep) and the
# default database (app/gdzc.qvd). Built alone (`ninja desktop_tests`), it
# leaves no test waiting on a file that is not there.
set -u
build=$1
commands=$(LC_ALL=C ninja -C "$build" -t commands desktop_tests) || exit 1
status=0
for written in "$build/app/rep" "$build/app/gdzc.qvd"; do
  if ! printf '%s\n' "$commands" | grep -qF " $written"; then
    echo "window_tests_build_inputs: building desktop_tests does not write $written" >&2
    status=1
  fi
done
exit "$status"
