#!/bin/sh
# Compiler launcher of the include check: clang ($1) runs the compile command
# it is given in place of the build's compiler ($2), without writing object
# code (parsing is what shows a missing include or a rejected source), then
# an empty object file is left as the output the build tool waits for.
# A library's precompiled headers (output *.gch) are written by clang in
# full: clang reads them in place of the headers its -include names.
set -eu
clang=$1
shift 2
output=
previous=
for argument in "$@"; do
  [ "$previous" = -o ] && output=$argument
  previous=$argument
done
case $output in
  *.gch)
    # An earlier one would be read in place of the headers it is made of.
    rm -f "$output"
    exec "$clang" "$@" ;;
esac
"$clang" "$@" -fsyntax-only
: > "$output"
