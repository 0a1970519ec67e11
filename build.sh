#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run    install what is missing, build, run the control-center program on its defaults
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh build  install what is missing and build
#   ./build.sh tsan   install what is missing, build and run the tests of the layers that run
#                     outside Qt's event queue (for a KV_SANITIZE=thread build)
# Environment: BUILD_DIR (default ./build), KV_WERROR (ON/OFF, default OFF), KV_SANITIZE
# (empty, address or thread), KV_BUILD_BENCHMARKS (ON/OFF, default ON), KV_BUILD_FUZZERS (ON/OFF,
# default OFF, clang only), KV_BUILD_TYPE (default RelWithDebInfo; CI uses CheckOnly: -O2
# without debug information), JOBS (default: number of cores), CC/CXX (compiler of a new build
# folder).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mode=${1:-build}
build_dir=${BUILD_DIR:-$here/build}
jobs=${JOBS:-$(nproc)}

packages=(
  build-essential cmake ninja-build pkg-config ccache mold
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libqt6printsupport6 qt6-serialport-dev libxkbcommon-dev fonts-dejavu-core
  unixodbc unixodbc-dev odbcinst libsqliteodbc libsqlite3-dev libxerces-c-dev
  clang libclang-rt-14-dev socat ser2net libspdlog-dev libboost-dev libssl-dev libsystemd-dev libmd-dev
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

# The test programs of the layers that do not go through Qt's event queue: ThreadSanitizer
# reports false races inside Debian's uninstrumented Qt, so only these run under it.
tsan_tests=(platform_core_messages_tests platform_core_sync_tests platform_core_serial_tests
            platform_core_sockets_tests vqcom_tests devlink_tests vqprt_core_tests)

configure() {
  export CCACHE_SLOPPINESS=pch_defines,time_macros
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${KV_BUILD_TYPE:-RelWithDebInfo}" \
    -DKV_WERROR="${KV_WERROR:-OFF}" -DKV_SANITIZE="${KV_SANITIZE:-}" \
    -DKV_BUILD_BENCHMARKS="${KV_BUILD_BENCHMARKS:-ON}" -DKV_BUILD_FUZZERS="${KV_BUILD_FUZZERS:-OFF}" >/dev/null
}

install_missing_packages
configure
if [ "$mode" = tsan ]; then
  cmake --build "$build_dir" -j "$jobs" --target "${tsan_tests[@]}" simmodule
else
  cmake --build "$build_dir" -j "$jobs"
fi

case "$mode" in
  build) ;;
  test)
    ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 300
    ;;
  tsan)
    # Each program runs whole, several at a time; the first race fails it.
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
    printf '%s\n' "${tsan_tests[@]}" |
      xargs -P "$jobs" -I{} sh -c '"$1/bin/$2" --gtest_brief=1 >"$1/$2.tsan.log" 2>&1 ||
        { echo "$2 failed under ThreadSanitizer:"; tail -n 60 "$1/$2.tsan.log"; exit 1; }' sh "$build_dir" {}
    echo "ThreadSanitizer: ${#tsan_tests[@]} test programs passed"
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
