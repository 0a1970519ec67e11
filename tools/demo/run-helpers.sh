# shellcheck shell=bash
# The simulators a run of `./build.sh run` starts beside the program (the bus modules, the simulated
# NC, the module in bootstrap mode, the simulated adapters), sourced by build.sh and by the demo's
# script tests:
#   open_run_folder                the run's own folder (mode 0700) below XDG_RUNTIME_DIR, or below
#                                  the temporary folder without one; its path goes to $run_folder
#   start_run_helper <name> <output> <command...>
#                                  starts the command in the background with Ctrl+C and TERM
#                                  ignored, its input a named pipe of the run folder that only this
#                                  shell writes, what it prints into the file <output>; returns once
#                                  <output> has a line that begins with READY, 1 when none came
#                                  within 10 s or the command ended first
#   end_run_helpers                tells every helper "quit", closes its input and waits for it
#   kill_run_helpers               ends every helper at once (for the run's EXIT trap)
#   close_run_folder               removes the run folder
# A helper ends when told "quit", or when its input closes: at the latest with this shell. Its pipe
# is removed as soon as both ends are open, and the run folder when the run ends, so nothing of the
# run's plumbing stays in the installation or elsewhere (a pipe left in a folder blocks a `grep -r`
# there).

run_folder=""
run_helper_pids=()
run_helper_inputs=()  # this shell's write ends of the helpers' pipes, as file descriptors

open_run_folder() {
  local parent
  for parent in "${XDG_RUNTIME_DIR:-}" "${TMPDIR:-/tmp}"; do
    if [ -n "$parent" ] && [ -d "$parent" ] && [ -w "$parent" ] &&
       run_folder=$(mktemp -d "$parent/korvel-run.XXXXXX" 2>/dev/null); then
      return 0
    fi
  done
  echo "No folder for the run's pipes could be made (XDG_RUNTIME_DIR, TMPDIR, /tmp)." >&2
  return 1
}

start_run_helper() {
  local name=$1 output=$2 pipe input pid waited=0
  shift 2
  pipe=$run_folder/$name.in
  rm -f "$pipe" "$output"
  mkfifo -m 600 "$pipe" || return 1
  (
    trap '' INT TERM
    # The pipes of the helpers started before: only this shell writes them, so that each helper
    # sees its input end with this shell.
    for input in "${run_helper_inputs[@]}"; do
      exec {input}>&-
    done
    exec "$@" <"$pipe" >"$output" 2>&1
  ) &
  pid=$!
  # Opening the write end waits until the helper has opened the read end: then the name is not
  # needed any more.
  exec {input}>"$pipe"
  rm -f "$pipe"
  run_helper_pids+=("$pid")
  run_helper_inputs+=("$input")
  until grep -q '^READY' "$output" 2>/dev/null; do
    if [ "$waited" -ge 100 ] || ! kill -0 "$pid" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

end_run_helpers() {
  local input pid
  for input in "${run_helper_inputs[@]}"; do
    { echo quit >&"$input"; } 2>/dev/null || true
    exec {input}>&-
  done
  run_helper_inputs=()
  for pid in "${run_helper_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  run_helper_pids=()
}

kill_run_helpers() {
  [ ${#run_helper_pids[@]} -eq 0 ] || kill -KILL "${run_helper_pids[@]}" 2>/dev/null || true
}

close_run_folder() {
  [ -z "$run_folder" ] || rm -rf "$run_folder"
  run_folder=""
}
