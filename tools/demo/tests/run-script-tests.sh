#!/usr/bin/env bash
# The run of `./build.sh run` around the program, with a stand-in for the program: a copy of bash
# as <root>/ctrl/cockpit, so that its processes are the root's program as the kernel names it.
#   run-script-tests.sh <checkout> <work folder>
# - A program that starts itself again and ends its first process (as after a series start-up
#   import): the run returns only after the new process has ended, also when Ctrl+C or TERM reach
#   the run's process group while it follows that process.
# - A second `./build.sh run` while the root's program runs: it hands over to the program (a normal
#   start of the root's program file) and leaves the whole root byte for byte as it was, without
#   configuring a build folder.
# - The run's simulators (run-helpers.sh, with stand-ins): their input pipes lie in a folder of the
#   run's own below XDG_RUNTIME_DIR, not in the installation, and nothing of them is left anywhere
#   once the run has ended them.
# Every wait is for a condition, bounded by a deadline far above its usual time.
set -euo pipefail

checkout=$(cd "${1:?checkout}" && pwd)
work_parent=${2:?work folder}
mkdir -p "$work_parent"
work=$(mktemp -d "$work_parent/run-script-tests.XXXXXX")
# shellcheck source=tools/demo/root-program.sh
source "$checkout/tools/demo/root-program.sh"
# shellcheck source=tools/demo/run-helpers.sh
source "$checkout/tools/demo/run-helpers.sh"

failures=0
started=()  # processes of the stand-in to end when the test ends

cleanup() {
  local pid
  for pid in "${started[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  kill_run_helpers
  local root
  for root in "$work"/*/; do
    for pid in $(root_program_processes "$root"); do
      kill -KILL "$pid" 2>/dev/null || true
    done
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# wait_until <what> <command...>: runs the command until it succeeds, at most 60 s.
wait_until() {
  local what=$1 deadline=$((SECONDS + 60))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "gave up waiting for $what"
      return 1
    fi
    sleep 0.05
  done
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }
file_exists() { [ -e "$1" ]; }
# A file that a process writes its id into exists (empty) from the moment the shell opens it until
# the id is written.
file_written() { [ -s "$1" ]; }
only_program_process() { [ "$(root_program_processes "$1")" = "$2" ]; }

# The stand-ins' pause: a read that times out on a pipe nobody writes (descriptor 3, the work
# folder's "idle" opened for reading and writing, beside the roots). It starts no process: a sleep
# would fork the stand-in, a fork runs the program file until it runs sleep, so a look at the root's
# processes could find two; and bash can lose a Ctrl+C that comes while it waits for such a fork
# (it then spins in its handler, the fork never reaped), so the program would never end.
pause='read -r -t 0.05 -u 3 || :'
mkfifo "$work/idle"

make_root() {
  mkdir -p "$1/ctrl" "$1/cnf" "$1/log"
  cp "$(command -v bash)" "$1/ctrl/cockpit"
  printf '[TCPIP]\nTCP_Port=50000\n' >"$1/cnf/cockpit.ini"
  printf 'store of %s\n' "$1" >"$1/cnf/cockpit.xdb"
}

# Names, sizes, modes, times and contents of everything below a folder.
fingerprint() {
  (cd "$1" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z |
    xargs -0 sha256sum)
}

# The stand-in's script for a program that starts itself again: the first process starts a new
# process of its own file in the same process group, with Ctrl+C not ignored (as the program's own
# start does; a background job of a shell would ignore it), detached from the run's output, and
# ends once that process runs the program file (as the program's start returns once the new process
# exists; env runs in between); the new one runs until told to stop or until Ctrl+C or TERM,
# recording which.
restarting_program='
  echo $$ >first.pid
  env --default-signal=INT "$BASH" -c "
    trap \"echo signal >second.end; exit 0\" INT TERM
    exec 3<>../idle
    echo \$\$ >second.pid
    until [ -e stop ]; do '"$pause"'; done
    echo stopped >second.end" </dev/null >/dev/null 2>&1 &
  until [ -e second.pid ]; do sleep 0.01; done
  exit 0'

# One run of the restarting stand-in; <how> ends the second process: "stop" (the program ends of
# its own), INT or TERM (sent to the run's process group).
follow_case() {
  local how=$1 dir=$work/follow-$1
  make_root "$dir"
  # Its own process group, as a run started from a terminal has.
  set -m
  (
    cd "$dir"
    run_root_program "$dir" -c "$restarting_program" || true
    # What the run found when it returned: the program ended before it, or still running.
    if [ -e "$dir/second.end" ]; then echo after >"$dir/run.order"; else echo before >"$dir/run.order"; fi
  ) >"$dir/run.out" 2>&1 &
  local run=$!
  set +m
  started+=("$run")
  wait_until "the restarted program ($how)" file_written "$dir/second.pid" || return 0
  wait_until "the first process to end ($how)" process_gone "$(cat "$dir/first.pid")" || return 0
  local second
  second=$(cat "$dir/second.pid")
  # The first process's own forks (its sleeps, the start of the new one) run the program file until
  # they run another: the root's program is the restarted process alone once none is between.
  wait_until "the restarted program to be the root's only one ($how)" only_program_process "$dir" "$second" ||
    fail "$how: the root's program processes are '$(root_program_processes "$dir" | tr '\n' ' ')', not $second"
  # The run follows the restarted program once it has said so; a signal before that would end a
  # run that has not yet looked.
  wait_until "the run to follow process $second ($how)" grep -q "still runs as process $second (" "$dir/run.out" ||
    return 0
  case $how in
    stop) touch "$dir/stop" ;;
    *) kill -"$how" -- "-$run" ;;
  esac
  wait_until "the run to return ($how)" file_exists "$dir/run.order" || return 0
  [ "$(cat "$dir/run.order")" = after ] || fail "$how: the run returned while the restarted program still ran"
  local expected=stopped
  [ "$how" = stop ] || expected=signal
  [ "$(cat "$dir/second.end" 2>/dev/null)" = "$expected" ] ||
    fail "$how: the restarted program ended by '$(cat "$dir/second.end" 2>/dev/null)', not by '$expected'"
}

for how in stop INT TERM; do
  follow_case "$how"
done

# The run's simulators, two stand-ins that announce READY and end on "quit" (recording it), started
# and ended as build.sh does it, in a root whose log folder is where their output goes.
helpers_case() {
  local dir=$work/helpers XDG_RUNTIME_DIR=$work/helpers-runtime name
  make_root "$dir"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  open_run_folder || { fail "no run folder"; return 0; }
  case $run_folder in
    "$XDG_RUNTIME_DIR"/?*) ;;
    *) fail "the run folder $run_folder is not below XDG_RUNTIME_DIR" ;;
  esac
  for name in first second; do
    start_run_helper "$name" "$dir/log/$name.out" "$BASH" -c \
      'echo READY; while read -r line; do [ "$line" = quit ] && { echo quit >"$0"; exit 0; }; done' \
      "$dir/$name.end" || fail "the stand-in $name did not start: $(cat "$dir/log/$name.out" 2>/dev/null)"
  done
  [ -z "$(find "$dir" -type p)" ] || fail "pipes in the installation: $(find "$dir" -type p | tr '\n' ' ')"
  end_run_helpers
  close_run_folder
  for name in first second; do
    [ "$(cat "$dir/$name.end" 2>/dev/null)" = quit ] || fail "the stand-in $name was not told quit"
  done
  local left
  left=$(find "$XDG_RUNTIME_DIR" -mindepth 1 -printf '%P ')
  [ -z "$left" ] || fail "left in XDG_RUNTIME_DIR: $left"
  [ -z "$(find "$dir" -type p)" ] || fail "pipes left in the installation: $(find "$dir" -type p | tr '\n' ' ')"
}
helpers_case

# A second run while the root's program runs. The running program is the stand-in waiting for
# "stop"; a program of another root beside it is not that root's. Both pause without a fork, so
# that the root's program is its one process whenever this test and the second run look.
make_root "$work/root"
make_root "$work/other-root"
for root in root other-root; do
  (cd "$work/$root" && exec ./ctrl/cockpit -c 'echo $$ >../'"$root"'.pid
     until [ -e ../stop-all ]; do '"$pause"'; done') \
    </dev/null >/dev/null 2>&1 3<>"$work/idle" &
  started+=("$!")
  wait_until "the running program of $root" file_written "$work/$root.pid"
done
[ "$(root_program_processes "$work/root")" = "$(cat "$work/root.pid")" ] ||
  fail "the program processes of the root are '$(root_program_processes "$work/root" | tr '\n' ' ')'"
before=$(fingerprint "$work/root")
# The hand-over start is the stand-in without arguments: it reads its commands from standard input.
status=0
echo "echo \"\$KORVEL_ROOT_DIR\" >'$work/handed-over'" |
  BUILD_DIR="$work/build" KORVEL_ROOT_DIR="$work/root" "$checkout/build.sh" run >"$work/second-run.out" 2>&1 ||
  status=$?
[ "$status" -eq 0 ] || fail "the second run ended with status $status: $(cat "$work/second-run.out")"
[ "$(cat "$work/handed-over" 2>/dev/null)" = "$work/root" ] ||
  fail "the second run did not start the root's program to hand over: $(cat "$work/second-run.out")"
[ "$(fingerprint "$work/root")" = "$before" ] || fail "the second run changed the root"
[ ! -e "$work/build" ] || fail "the second run configured a build folder"
grep -q "already runs in $work/root (process $(cat "$work/root.pid"))" "$work/second-run.out" ||
  fail "the second run did not say which program runs: $(cat "$work/second-run.out")"
touch "$work/stop-all"
for root in root other-root; do
  wait_until "the running program of $root to stop" process_gone "$(cat "$work/$root.pid")" || true
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "run script tests passed"
