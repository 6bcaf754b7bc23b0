#!/bin/sh
# Compiler launcher of the include check: the compile command it is given,
# run without writing object code (parsing is what shows a missing include),
# then an empty object file as the output the build tool waits for.
set -eu
output=
previous=
for argument in "$@"; do
  [ "$previous" = -o ] && output=$argument
  previous=$argument
done
"$@" -fsyntax-only
: > "$output"
