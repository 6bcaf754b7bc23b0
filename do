#!/bin/sh
# Project driver: [--debug] deps | build | test | headers | run. See README.md.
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
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev libsqlite3-dev libjpeg62-turbo-dev
  libfreexl-dev libquazip1-qt6-dev libxlsxwriter-dev fonts-noto-cjk adwaita-icon-theme
  xvfb xauth ccache lld"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

deps() {
  missing=""
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" \
      || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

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

# Every header compiled alone: each includes what it uses.
check_headers() {
  configure
  cmake --build "$BUILD" --target header_check
}

# User+system CPU minutes in the output of `times`: its second line is the
# shell's finished children. (`times` must run in the shell itself: a
# subshell starts with no children.)
cpu_minutes() {
  awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/);
                 printf "%.1f", (u[1] * 60 + u[2] + s[1] * 60 + s[2]) / 60 }' "$1"
}

run_tests() {
  start=$(date +%s)
  build
  times > "$BUILD/.times"
  build_time="$(( $(date +%s) - start )) s, $(cpu_minutes "$BUILD/.times") CPU-minutes (user+system) on $(nproc) cores"
  status=0
  (cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)") || status=$?
  echo "build time: $build_time"
  return $status
}

run_app() {
  build
  app="$BUILD/app/velmora"
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
  fi
  echo "no display: starting under Qt's VNC platform on 127.0.0.1:5900"
  echo "see it with a VNC viewer: vncviewer 127.0.0.1:5900"
  QT_QPA_PLATFORM="vnc:addr=127.0.0.1:port=5900" exec "$app" "$@"
}

case "${1:-}" in
  deps) deps ;;
  build) build ;;
  test) run_tests ;;
  headers) check_headers ;;
  run) shift; run_app "$@" ;;
  *) echo "usage: ./do [--debug] deps|build|test|headers|run" >&2; exit 2 ;;
esac
