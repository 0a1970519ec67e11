#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run    install what is missing, build, run the control-center program on its defaults
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh build  install what is missing and build
# Environment: BUILD_DIR (default ./build), KV_WERROR (ON/OFF, default OFF), KV_SANITIZE
# (empty, address or thread), KV_BUILD_BENCHMARKS (ON/OFF, default ON), JOBS (default: number
# of cores).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mode=${1:-build}
build_dir=${BUILD_DIR:-$here/build}
jobs=${JOBS:-$(nproc)}

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev libxkbcommon-dev fonts-dejavu-core
  unixodbc unixodbc-dev odbcinst libsqliteodbc libsqlite3-dev libxerces-c-dev
  clang libclang-rt-14-dev socat libspdlog-dev libboost-dev libssl-dev
)

install_missing_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  export CCACHE_SLOPPINESS=pch_defines,time_macros
  cmake -S "$here" -B "$build_dir" -G Ninja \
    -DKV_WERROR="${KV_WERROR:-OFF}" -DKV_SANITIZE="${KV_SANITIZE:-}" \
    -DKV_BUILD_BENCHMARKS="${KV_BUILD_BENCHMARKS:-ON}" >/dev/null
  cmake --build "$build_dir" -j "$jobs"
}

install_missing_packages
configure_and_build

case "$mode" in
  build) ;;
  test)
    ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 300
    ;;
  run)
    program="$build_dir/bin/cockpit"
    if [ -x "$program" ]; then
      exec "$program" "${@:2}"
    fi
    echo "Everything that exists so far is built in $build_dir."
    echo "The control-center program (cockpit) is not built yet: there is nothing to run."
    ;;
  *)
    echo "usage: $0 [build|test|run]" >&2
    exit 2
    ;;
esac
