#!/bin/sh
# The include check's guard: none of the files listed in $1 (one per line),
# whose heads gave each checked file its precompiled set, is newer than that
# list, which CMake wrote as it read them.
set -eu
read=$1
changed=$(while IFS= read -r file; do
  if [ "$file" -nt "$read" ]; then echo "  $file"; fi
done < "$read")
if [ -n "$changed" ]; then
  echo "include check: changed since CMake read the includes at their head:" >&2
  echo "$changed" >&2
  echo "run ./do includes, which reads them again" >&2
  exit 1
fi
