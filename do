#!/bin/sh
# Project driver: [--debug] deps | build | test | includes | run | sanitize | fuzz [seconds] | interop.
# See README.md.
set -eu
ROOT=$(cd "$(dirname "$0")" && pwd)
BUILD="$ROOT/build"
BUILD_TYPE=RelWithDebInfo
# The debug configuration: no optimisation, full debug information.
if [ "${1:-}" = "--debug" ]; then
  BUILD="$ROOT/build-debug"
  BUILD_TYPE=Debug
  shift
fi

PACKAGES="cmake ninja-build g++ pkg-config googletest libgtest-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-sqlite libgl-dev libsqlite3-dev libacl1-dev libjpeg62-turbo-dev zlib1g-dev libfontconfig-dev libxcb1-dev
  libfreexl-dev libquazip1-qt6-dev libxlsxwriter-dev fonts-noto-cjk fonts-liberation2 python3-fonttools adwaita-icon-theme
  xvfb xauth openbox xdotool x11-utils tigervnc-standalone-server tigervnc-tools iproute2 ccache lld clang libclang-rt-14-dev
  zbar-tools cups libcups2-dev printer-driver-cups-pdf poppler-utils lua5.4 python3 libwmf-dev valgrind"

# The packages of the list that are not installed, asked of the package
# database once: every build starts here. Each tool whose output this script
# reads runs in the C locale, whose words and numbers it expects.
missing_packages() {
  # shellcheck disable=SC2086
  LC_ALL=C dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' $PACKAGES 2>/dev/null |
    awk -v wanted="$PACKAGES" '$2 == "ii" { have[$1] = 1 }
      END { n = split(wanted, w); for (i = 1; i <= n; i++) if (!(w[i] in have)) printf " %s", w[i] }'
}

deps() {
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  install="apt-get update -q && apt-get install -y -q --no-install-recommends$missing"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=""
  elif command -v sudo >/dev/null 2>&1; then
    as_root=sudo
  else
    echo "missing packages:$missing" >&2
    echo "installing them takes root; as root, run:" >&2
    echo "  $install" >&2
    exit 1
  fi
  echo "installing:$missing"
  $as_root env DEBIAN_FRONTEND=noninteractive sh -c "$install"
}

# CMake runs on a new build folder; later the build tool runs it when its
# inputs changed.
configure() {
  deps
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
  fi
}

build() {
  configure
  cmake --build "$BUILD"
}

# Every source the build compiles, and every header of the tree (alone or as
# the first include of a source), parsed alone by clang: each includes what it uses (a unity batch
# hides a source's missing include behind an earlier source of its batch
# until a new file shifts the batches), and none is rejected by clang while
# GCC builds it.
check_includes() {
  # The build configures again by itself when the includes that decide the
  # check's compiles changed (cmake/include_check.cmake).
  configure
  cmake --build "$BUILD" --target include_check
}

# User+system CPU minutes in the output of `times`: its second line is the
# shell's finished children. (`times` must run in the shell itself: a
# subshell starts with no children.)
cpu_minutes() {
  LC_ALL=C awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/);
                 printf "%.1f", (u[1] * 60 + u[2] + s[1] * 60 + s[2]) / 60 }' "$1"
}

# The program's folder as ./do run's program finds it: every file under
# build/app (its size and the time of its last change) and every folder, but
# the build's working folders and the test programs' own folders
# (<program>-config, -tmp, -program). A file written and restored changes
# its time too.
program_folder_state() {
  LC_ALL=C find "$BUILD/app" -mindepth 1 \( -name CMakeFiles -o -name '*_autogen' -o -name '*-config' -o -name '*-tmp' \
    -o -name '*-program' \) -prune -o -type d -printf '%P/\n' -o -printf '%P\t%s\t%T@\n' | LC_ALL=C sort
}

# The tests that reported themselves skipped in ctest's last run, each with
# its reason (GoogleTest prints it on the line after "Skipped"; a test of
# another kind prints the two lines alike and ends with status 77, its
# SKIP_RETURN_CODE): what the run did not check, which ctest counts as
# passed. A skip that no GoogleTest line names is the ctest test's own.
skipped_tests() {
  [ -f "$BUILD/Testing/Temporary/LastTest.log" ] || return 0
  awk '/^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0; next }
       /^<end of output>$/ { if (told) print "  " test (why == "" ? "" : ": " why); told = 0; why = ""; next }
       /: Skipped$/ { told = 1; why = ""; next }
       told && why == "" && !/^\[/ { why = $0; next }
       /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
         sub(/ \([0-9]+ ms\)$/, ""); print "  " substr($0, 14) (why == "" ? "" : ": " why); told = 0; why = "" }' \
    "$BUILD/Testing/Temporary/LastTest.log"
}

# The tests leave the program's folder alone (the user's database, report
# templates, backups and exports live there): listed after the build, which
# may rewrite its own outputs there, and again after the tests; the paths
# that changed fail the run.
run_tests() {
  start=$(date +%s)
  build
  times > "$BUILD/.times"
  build_time="$(( $(date +%s) - start )) s, $(cpu_minutes "$BUILD/.times") CPU-minutes (user+system) on $(nproc) cores"
  status=0
  program_folder_state > "$BUILD/.program-folder"
  start=$(date +%s)
  (cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)") || status=$?
  changed=$(program_folder_state | LC_ALL=C diff "$BUILD/.program-folder" - | sed -n 's/^[<>] //p' | cut -f1 | LC_ALL=C sort -u)
  if [ -n "$changed" ]; then
    echo "the tests changed the program's folder $BUILD/app:" >&2
    echo "$changed" >&2
    status=1
  fi
  skipped=$(skipped_tests)
  [ -z "$skipped" ] || printf 'not checked (skipped), with the reason:\n%s\n' "$skipped"
  echo "build time: $build_time"
  echo "test time: $(( $(date +%s) - start )) s"
  return $status
}

# Sanitized builds keep folders of their own so that build/ is left as it is.
ASAN_TEST_OPTIONS=allocator_may_return_null=1
SANITIZER_OPTIONS="ASAN_OPTIONS=$ASAN_TEST_OPTIONS UBSAN_OPTIONS=print_stacktrace=1
  LSAN_OPTIONS=suppressions=$ROOT/tools/lsan_suppressions.txt"
# A fuzzing process frees memory millions of times: the address sanitizer's
# quarantine of freed memory (256 MB unless told) is held to 64 MB.
ASAN_FUZZ_OPTIONS=$ASAN_TEST_OPTIONS:quarantine_size_mb=64
# The process still grows with its runs while the sanitizer records the
# allocation stacks that leak suppressions and reports need, so a long run
# goes in rounds of at most this many seconds, each a new process on the
# corpus so far. A round stays far below the fuzzer's memory limit, which
# only a finding reaches (docs/building.md gives the figures).
FUZZ_ROUND_SECONDS=600

# configure_sanitized <folder> <option> [cmake arguments...]
configure_sanitized() {
  folder=$1 option=$2
  shift 2
  cmake -S "$ROOT" -B "$ROOT/$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_FLAGS="-O1 -g1" "-D$option=ON" "$@"
}

# The whole suite under the address and undefined-behaviour sanitizers.
run_sanitized_tests() {
  deps
  configure_sanitized build-asan VELMORA_SANITIZE
  cmake --build "$ROOT/build-asan"
  cd "$ROOT/build-asan"
  env $SANITIZER_OPTIONS QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
}

# Each fuzz target for the given seconds (default 60), built with clang in
# build-fuzz/; what it finds is kept in build-fuzz/crashes/.
run_fuzzers() {
  seconds=${1:-60}
  deps
  configure_sanitized build-fuzz VELMORA_FUZZ -DCMAKE_CXX_COMPILER=clang++
  cmake --build "$ROOT/build-fuzz" --target fuzzers
  failed=""
  for seeds in "$ROOT"/fuzz/seeds/*/; do
    name=$(basename "$seeds")
    mkdir -p "$ROOT/build-fuzz/corpus/$name" "$ROOT/build-fuzz/crashes"
    echo "fuzzing $name for $seconds s"
    left=$seconds
    while [ "$left" -gt 0 ]; do
      round=$(( left < FUZZ_ROUND_SECONDS ? left : FUZZ_ROUND_SECONDS ))
      left=$(( left - round ))
      env $SANITIZER_OPTIONS ASAN_OPTIONS=$ASAN_FUZZ_OPTIONS QT_QPA_PLATFORM=offscreen "$ROOT/build-fuzz/fuzz/fuzz_$name" \
        -max_total_time="$round" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$ROOT/build-fuzz/crashes/$name-" "$ROOT/build-fuzz/corpus/$name" "$seeds" \
        || { failed="$failed $name"; break; }
    done
  done
  [ -z "$failed" ] || { echo "fuzz targets that failed:$failed" >&2; exit 1; }
}

# The rich edit's RTF against a word processor, apart from the tests: each
# fixture written again by the codec and converted by the word processor
# must show what the fixture shows.
run_interop() {
  PACKAGES="$PACKAGES libreoffice-writer-nogui python3"
  configure
  cmake --build "$BUILD" --target rtf_rewrite
  # Without a session's runtime folder Qt would leave /tmp/runtime-<user>.
  XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$BUILD/tools/runtime}" QT_QPA_PLATFORM=offscreen LC_ALL=C python3 "$ROOT/tests/interop/word_processor_check.py" "$BUILD/tools/rtf_rewrite" \
    "$ROOT/tests/controls/richedit/fixtures" "$BUILD/interop"
}

run_app() {
  build
  app="$BUILD/app/velmora"
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
  fi
  # The first free port from 5900 up, or the one VELMORA_VNC_PORT names.
  echo "no display: starting on an X server of its own, served by VNC to you alone"
  exec sh "$ROOT/tests/desktop/run_on_x_server.sh" --vnc "${VELMORA_VNC_PORT:-5900-5999}" "$app" "$@"
}

usage() {
  cat <<'USAGE'
usage: ./do [--debug] COMMAND

  deps             install the Debian packages the project needs
  build            build everything in build/
  test             build, then run every test headless
  run [args]       build, then start the application
  includes         parse alone with clang every source, and every header
                   (alone or as the first include of a source)
  sanitize         build with the address and undefined-behaviour sanitizers
                   in build-asan/ and run the tests there
  fuzz [seconds]   build the fuzz targets in build-fuzz/ and run each
                   (default 60 s)
  interop          rewrite the RTF fixtures through the rich edit and
                   compare them as a word processor shows them
  help             this list

--debug uses the debug configuration in build-debug/.
USAGE
}

case "${1:-}" in
  deps) deps ;;
  build) build ;;
  test) run_tests ;;
  includes) check_includes ;;
  sanitize) run_sanitized_tests ;;
  fuzz) shift; run_fuzzers "$@" ;;
  interop) run_interop ;;
  run) shift; run_app "$@" ;;
  help | -h | --help) usage ;;
  *) usage >&2; exit 2 ;;
esac
