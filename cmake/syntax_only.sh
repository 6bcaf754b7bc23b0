#!/bin/sh
# Compiler launcher of the include check: clang ($1) runs the compile command
# it is given in place of the build's compiler ($2), without writing object
# code (parsing is what shows a missing include or a rejected source), then
# an empty object file is left as the output the build tool waits for.
set -eu
clang=$1
shift 2
output=
previous=
for argument in "$@"; do
  [ "$previous" = -o ] && output=$argument
  previous=$argument
done
"$clang" "$@" -fsyntax-only
: > "$output"
