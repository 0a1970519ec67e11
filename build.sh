#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run    install what is missing, build what the installation holds, install it into
#                     $BUILD_DIR/cockpit-root and run the control-center program there on its
#                     defaults (seven simulated bus modules on loopback; without a display
#                     offscreen, with a picture of the main window in its log folder every few
#                     seconds); it ends when the program has ended, also after a restart of the
#                     program's own. While that installation's program runs, it only brings the
#                     program's window to the front.
#   ./build.sh test   install what is missing, build everything, run every test
#   ./build.sh build  install what is missing and build everything
#   ./build.sh tsan   install what is missing, build and run the tests of the layers that run
#                     outside Qt's event queue (for a KV_SANITIZE=thread build); `tsan-build`
#                     only builds them
# Environment: BUILD_DIR (default ./build), KV_WERROR (ON/OFF, default OFF), KV_SANITIZE
# (empty, address or thread), KV_BUILD_BENCHMARKS (ON/OFF, default ON), KV_BUILD_FUZZERS (ON/OFF,
# default OFF, clang only), KV_LINK_TESTS (ON/OFF, default ON; OFF only compiles the test programs'
# sources for the compiler's checks), KV_BUILD_TYPE (default RelWithDebInfo; CI uses CheckOnly: -O1
# without debug information, assertions on), KV_UNITY (ON/OFF, default ON: each target's sources
# compiled in batches of KV_UNITY_BATCH_SIZE sources, default 0: one per target), JOBS (default: number of cores),
# KV_TEST_JOBS (tests run at once, default twice JOBS), CC/CXX
# (compiler of a new build folder). The compiler cache (ccache) is used when installed;
# CCACHE_DISABLE=1 turns it off.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/demo/root-program.sh
source "$here/tools/demo/root-program.sh"
# shellcheck source=tools/demo/run-helpers.sh
source "$here/tools/demo/run-helpers.sh"
mode=${1:-build}
build_dir=${BUILD_DIR:-$here/build}
jobs=${JOBS:-$(nproc)}

packages=(
  build-essential cmake ninja-build pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libqt6printsupport6 qt6-serialport-dev qt6-translations-l10n libxkbcommon-dev fonts-dejavu-core
  unixodbc unixodbc-dev odbcinst libsqliteodbc libsqlite3-dev libxerces-c-dev
  clang clang-format libclang-rt-14-dev socat ser2net libspdlog-dev libboost-dev libssl-dev libsystemd-dev libmd-dev
  libeigen3-dev dbus-daemon python3-fonttools libchm-dev libxml2-utils libfftw3-dev libmuparser-dev
  iproute2 xvfb xdotool imagemagick
)

install_missing_packages() {
  # One query for all of them (one per package took seconds on every call); a package that dpkg
  # does not know is not listed.
  local -A installed=()
  local name missing=()
  while read -r name; do
    installed[$name]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
           awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }')
  for name in "${packages[@]}"; do
    [ -n "${installed[$name]:-}" ] || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The test programs of the layers that do not go through Qt's event queue: ThreadSanitizer
# reports false races inside Debian's uninstrumented Qt (an event posted from one thread and read
# on another is handed over by Qt's own locks, which it cannot see), so only these run under it,
# without their suites that run the message core in Qt's loop.
tsan_qt_suites="QtLoop.*:QtSocket.*:QtApplicationLifetime.*"
tsan_tests=(platform_core_messages_tests platform_core_sync_tests platform_core_serial_tests
            platform_core_sockets_tests vqcom_tests devlink_tests vqprt_core_tests
            platform_opc_tests opc_simnc_tests ncbridge_tests)

# The compiler cache. Paths below the checkout are hashed relative to it, and the objects name the
# checkout's files relative to it (-ffile-prefix-map, cmake/KvCompiler.cmake), which ccache applies
# to the build folder it hashes for debug information: a clone in another folder (CI's) hits what a
# build of the same commit, build type and build folder below the checkout left, with or without
# debug information; the cache holds the three trees of .ci/run.
use_compiler_cache() {
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-16G}
}

# CMake runs when the build folder has no build files yet or when the options differ from those
# it was last configured with (kept in $BUILD_DIR/build-sh.options); otherwise Ninja itself
# runs it again when a CMakeLists.txt or a globbed folder changed.
configure() {
  use_compiler_cache
  local options=(-G Ninja -DCMAKE_BUILD_TYPE="${KV_BUILD_TYPE:-RelWithDebInfo}"
    -DKV_WERROR="${KV_WERROR:-OFF}" -DKV_SANITIZE="${KV_SANITIZE:-}"
    -DKV_UNITY="${KV_UNITY:-ON}" -DKV_UNITY_BATCH_SIZE="${KV_UNITY_BATCH_SIZE:-0}"
    -DKV_BUILD_BENCHMARKS="${KV_BUILD_BENCHMARKS:-ON}" -DKV_BUILD_FUZZERS="${KV_BUILD_FUZZERS:-OFF}"
    -DKV_LINK_TESTS="${KV_LINK_TESTS:-ON}")
  local stamp=$build_dir/build-sh.options
  if [ -f "$build_dir/build.ninja" ] && [ -f "$build_dir/CMakeCache.txt" ] && [ -f "$stamp" ] &&
     [ "$(cat "$stamp")" = "${options[*]}" ]; then
    return 0
  fi
  rm -f "$stamp"
  echo "Configuring $build_dir"
  cmake -S "$here" -B "$build_dir" "${options[@]}" >/dev/null
  printf '%s\n' "${options[*]}" >"$stamp"
}

# Sets key=value in a section of an INI file (the section is added when missing).
ini_set() {
  local file=$1 section=$2 key=$3 value=$4
  awk -v s="[$section]" -v k="$key" -v v="$value" '
    /^\[/ { if (in_section && !done) { print k "=" v; done = 1 } in_section = ($0 == s); seen = seen || in_section }
    in_section && index($0, k "=") == 1 { if (!done) print k "=" v; done = 1; next }
    { print }
    END { if (!done) { if (!in_section) print s; print k "=" v } }' "$file" >"$file.new" && mv "$file.new" "$file"
}

# The installation that `run` owns: $BUILD_DIR/cockpit-root unless KORVEL_ROOT_DIR names one.
run_root=${KORVEL_ROOT_DIR:-$build_dir/cockpit-root}

# While the program of that installation runs (an earlier run's, also after a restart of its own),
# a run brings its window to the front and ends: it builds nothing, installs nothing and leaves the
# installation, its settings and the running run's simulated modules as they are.
hand_over_to_running_program() {
  local pids
  pids=$(root_program_processes "$run_root")
  [ -n "$pids" ] || return 0
  echo "The program already runs in $(cd "$run_root" && pwd) (process ${pids//$'\n'/, }):" \
       "its window is brought to the front; the installation is left as it is."
  local status=0
  hand_over_to_root_program "$(cd "$run_root" && pwd)" || status=$?
  exit "$status"
}

# The control-center program on its defaults, in the installation that this command owns, with the
# simulated bus module on loopback as the machine's modules and the simulated NC (simnc) as its OPC
# server.
run_cockpit() {
  local root=$run_root
  # The installation as `cmake --install` makes it (the program, the control, the page plug-ins,
  # the default cockpit.ini), the control's registration and, once, the demo's views (one of each
  # simulated module on screen 1).
  "$here/tools/demo/prepare-root.sh" "$build_dir" "$root"
  root=$(cd "$root" && pwd)
  export KORVEL_ROOT_DIR=$root KV_REGISTRY_FILE=$root/registry.reg
  local ini=$root/cnf/cockpit.ini

  # The machine group's HMI: the stand-in HMI control (build folder only) registered under the class
  # id q5page creates, and the HMI interface switched on, so that the Q5 module's tile shows and its
  # add-view wizard offers q5page.
  "$root/ctrl/regsvr" "$build_dir/bin/hmistandin.so" >/dev/null
  "$build_dir/bin/demoviews" --hmi

  # The simulators below take their input from pipes in a folder of the run's own (not in the
  # installation), which goes when the run ends; a run that ends early ends them at once.
  open_run_folder
  trap 'kill_run_helpers; close_run_folder' EXIT
  mkdir -p "$root/log"

  # Seven simulated modules on a loopback port (balancers at 5 and 6, the acoustic-emission modules at
  # 7 and 8, the Palomir sensor module at 9, the Harrier at 10, the Wren pre-balancer at 11); they stop when
  # the program has ended. Ctrl+C (or a TERM to the whole group) does not reach them, so that the program
  # closes its connection before they go. The installation keeps their port from run to run (in
  # simmodule.port of its root), as a machine's adapter keeps its address, so that a series start-up
  # file written by an earlier run names the modules' port; a new one only when that port is taken.
  # The pre-balancer's spindle stops and starts as a pre-balancing asks the simulated NC started
  # below, so that its run can be taken to the end.
  local port=""
  if ! start_run_helper simmodule "$root/log/simmodule.out" "$build_dir/bin/simmodule" \
       --port-file "$root/simmodule.port" --cycle --module 5:1 --module 6:3 --module 7:8 --module 8:11 \
       --module 9:12 --module 10:9 --module 11:2 --nc-spindle 11; then
    echo "The simulated bus module did not start." >&2
    exit 1
  fi
  port=$(sed -n 's/^READY //p' "$root/log/simmodule.out" | head -n 1)

  # The simulated NC's OPC server, registered in the installation's registry under the ProgID
  # of the default OPC connection, whose empty link cells it points at its own paths before it
  # serves.
  if ! start_run_helper simnc "$root/log/simnc.out" "$build_dir/bin/simnc" --register --link-database; then
    echo "The simulated NC did not start." >&2
    exit 1
  fi
  echo "Simulated NC: $(sed -n 's/^READY //p' "$root/log/simnc.out")"

  # A simulated module in the older modules' bootstrap mode on 127.0.0.2, for the device
  # configurator's software update through the hex loader.
  local hex_port=""
  if start_run_helper simhexloader "$root/log/simhexloader.out" "$build_dir/bin/simmodule" --tcp 0 \
       --address 127.0.0.2 --hexloader; then
    hex_port=$(sed -n 's/^READY //p' "$root/log/simhexloader.out" | head -n 1)
  else
    echo "The simulated module in bootstrap mode did not start; going on without it." >&2
  fi

  # Simulated serial-to-network adapters on loopback for the device configurator: they answer the
  # adapter search, the first from 127.0.0.1 with a setup record that names the simulated modules'
  # port, the second from 127.0.0.2 with the port of the module in bootstrap mode (a software update
  # with $root/firmware/module-firmware.hex). A machine whose UDP port 30718 is taken (a proxy
  # service) goes on without them.
  local adapters=(--adapter "00-20-4A-00-00-01/X7/127.0.0.1/$port/KVQ-X7DEMO-0001/UP")
  [ -n "$hex_port" ] && adapters+=(--adapter "00-20-4A-00-00-02/X7/127.0.0.2/$hex_port/KVQ-X7DEMO-0002")
  if start_run_helper simadapter "$root/log/simadapter.out" "$build_dir/bin/simadapter" --quiet "${adapters[@]}"; then
    echo "Simulated adapter: 127.0.0.1, UDP 30718, setup record port $port"
    [ -n "$hex_port" ] && echo "Simulated adapter: 127.0.0.2, setup record port $hex_port (module in bootstrap mode)"
  else
    echo "The simulated adapter did not start (UDP port 30718 taken?); going on without it." >&2
  fi

  ini_set "$ini" Communication Selected 1
  ini_set "$ini" TCPIP IP_Address 127.0.0.1
  ini_set "$ini" TCPIP TCP_Port "$port"
  echo "Installation: $root (simulated modules at 127.0.0.1:$port)"

  local picture=""
  if use_offscreen_without_display; then
    export KV_COCKPIT_PICTURE_SECONDS=${KV_COCKPIT_PICTURE_SECONDS:-5}
    picture=$root/log/cockpit.png
    echo "No display: the program runs offscreen and draws its main window to $picture" \
         "every $KV_COCKPIT_PICTURE_SECONDS s while it runs (stop it with Ctrl+C)."
  fi
  # Ctrl+C and TERM close the program in order; this script waits until the program has ended, also
  # when it started itself again (a series start-up import), then ends the simulators, removes its
  # pipes' folder and the picture of an offscreen run.
  local status=0
  run_root_program "$root" "$@" || status=$?
  end_run_helpers
  close_run_folder
  [ -z "$picture" ] || rm -f "$picture"
  trap - EXIT
  exit "$status"
}

if [ "$mode" = run ]; then
  hand_over_to_running_program
fi
install_missing_packages
configure
case "$mode" in
  tsan|tsan-build) cmake --build "$build_dir" -j "$jobs" --target "${tsan_tests[@]}" simmodule ;;
  # What the installation holds, the simulated bus module and the tool that gives the demo its views.
  run) cmake --build "$build_dir" -j "$jobs" --target runtime simmodule simadapter simnc demoviews hmistandin loaderimages ;;
  *) cmake --build "$build_dir" -j "$jobs" ;;
esac

case "$mode" in
  build|tsan-build) ;;
  test)
    # Many tests spend their time waiting on timers and loopback peers rather than computing, so
    # twice as many run at once as there are jobs (KV_TEST_JOBS sets another number).
    ctest --test-dir "$build_dir" -j "${KV_TEST_JOBS:-$(( jobs * 2 ))}" --output-on-failure --timeout 300
    ;;
  tsan)
    # Each program runs whole, several at a time; the first race fails it.
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
    printf '%s\n' "${tsan_tests[@]}" |
      xargs -P "$jobs" -I{} sh -c '"$1/bin/$2" --gtest_brief=1 --gtest_filter="-$3" >"$1/$2.tsan.log" 2>&1 ||
        { echo "$2 failed under ThreadSanitizer:"; grep -m1 -A40 "WARNING: ThreadSanitizer" "$1/$2.tsan.log";
          tail -n 60 "$1/$2.tsan.log"; exit 1; }' sh "$build_dir" {} "$tsan_qt_suites"
    echo "ThreadSanitizer: ${#tsan_tests[@]} test programs passed"
    ;;
  run)
    run_cockpit "${@:2}"
    ;;
  *)
    echo "usage: $0 [build|test|run|tsan|tsan-build]" >&2
    exit 2
    ;;
esac
