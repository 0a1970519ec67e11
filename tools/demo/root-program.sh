# shellcheck shell=bash
# The control-center program of an installation root as a run of the demo sees it, sourced by
# build.sh (run) and by the demo's script tests:
#   root_program_processes <root>      the processes that run <root>/ctrl/cockpit, one id a line
#   run_root_program <root> [args...]  runs the program there and returns when it has really ended
#   hand_over_to_root_program <root>   a normal start of the running program's own file
# The program's file names its installation: a process belongs to the root when the kernel's
# record of its program file (/proc/<id>/exe) is that root's ctrl/cockpit. A series start-up
# import ends the program with a new start of that same file (started before the old process ends),
# so while the program runs at all, through any number of such restarts, one of them is listed.

# The program file of the root as the kernel names it (links resolved); empty without ctrl/.
root_program_file() {
  local ctrl
  ctrl=$(cd "$1/ctrl" 2>/dev/null && pwd -P) || return 0
  printf '%s/cockpit\n' "$ctrl"
}

root_program_processes() {
  local program pattern
  program=$(root_program_file "$1")
  [ -n "$program" ] || return 0
  # find's -lname takes a pattern: the characters special to it in the path are quoted. A program
  # file replaced while it runs is named with " (deleted)" after it.
  pattern=$(printf '%s' "$program" | sed 's/[][*?\\]/\\&/g')
  # Processes of other users cannot be read (find then ends with status 1); they are not ours.
  { find /proc -mindepth 2 -maxdepth 2 -name exe \( -lname "$pattern" -o -lname "$pattern (deleted)" \) \
         2>/dev/null || true; } | sed -n 's|^/proc/\([0-9]*\)/exe$|\1|p'
}

# Without a display (and no platform chosen) the program runs offscreen.
use_offscreen_without_display() {
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
    return 0
  fi
  return 1
}

# Starts the program in the root (where its import of series start-up files finds the demo's file)
# and waits until no process of it is left, following it across its own restarts. Ctrl+C and a TERM
# to the run's process group reach the program itself, which closes in order; this shell outlives
# them and returns once the program has ended. Returns the exit status of the first start.
run_root_program() {
  local root=$1 status=0 pids="" followed=""
  shift
  trap ':' INT TERM
  (cd "$root" && exec "$root/ctrl/cockpit" "$@") || status=$?
  # While it follows a later start, the shell and what it runs to look (find, sleep) ignore Ctrl+C and
  # TERM: a look cut short by the signal would find no process and end the run under the closing
  # program. The program's own start gave the later process the signals' default actions.
  trap '' INT TERM
  while pids=$(root_program_processes "$root") && [ -n "$pids" ]; do
    if [ "$pids" != "$followed" ]; then
      echo "The program still runs as process ${pids//$'\n'/, } (a start of its own, as after a series" \
           "start-up import); waiting for it to end."
      followed=$pids
    fi
    sleep 0.2
  done
  trap - INT TERM
  return "$status"
}

# A normal start of the root's program while it runs hands over to it: the running instance's
# window comes to the front and the start ends (status 0), leaving that instance, its log and the
# installation as they are.
hand_over_to_root_program() {
  local root=$1
  (
    export KORVEL_ROOT_DIR=$root KV_REGISTRY_FILE=$root/registry.reg
    use_offscreen_without_display || true
    cd "$root" && exec "$root/ctrl/cockpit"
  )
}
