#!/usr/bin/env bash
# Makes (or brings up to date) the demonstration installation of the control-center program:
#   tools/demo/prepare-root.sh <build folder> <installation root>
# The program and the page plug-ins of the build are linked into the root's ctrl folder, where the
# control looks for page libraries that the system's search does not find, the control is
# registered in the root's registry file, and a missing cockpit.ini gets the program's defaults.
# The demo's views (one of each simulated module on screen 1) go into the machine database while
# its table Pages is empty and the root has not had them yet; the series start-up file they come
# from stays in the root as "Falcon.ibn", the name the program's import offers first.
# Used by build.sh (run) and by the demo's test.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=$(cd "${1:?build folder}" && pwd)
root=${2:?installation root}
mkdir -p "$root/ctrl" "$root/cnf" "$root/log"
root=$(cd "$root" && pwd)

ln -sfn "$build_dir/bin/cockpit" "$root/ctrl/cockpit"
# Page plug-ins are the build's modules that export the page contract's GetWindow (the control
# itself does not); shared libraries (lib<name>.so) are none. One nm for all of them.
candidates=()
for module in "$build_dir"/bin/*.so; do
  case "$(basename "$module")" in lib*) ;; *) candidates+=("$module") ;; esac
done
if [ ${#candidates[@]} -gt 0 ]; then
  nm -D --defined-only -A "${candidates[@]}" 2>/dev/null | awk '$NF == "_Z9GetWindowv" { sub(/:[^:]*$/, "", $1); print $1 }' |
    while read -r page; do
      ln -sfn "$page" "$root/ctrl/$(basename "$page")"
    done
fi

export KORVEL_ROOT_DIR=$root KV_REGISTRY_FILE=$root/registry.reg
"$build_dir/bin/regsvr" "$build_dir/bin/Tarvos.so" >/dev/null

ini=$root/cnf/cockpit.ini
if [ ! -f "$ini" ]; then
  cat >"$ini" <<'INI'
[Version]
INIFILE=1.0
[Target_System]
NumberOfButtons=8
AskBeforeQuit=0
ShowFKeyCode=1
SkipF1Key=0
KeyOffset=0
ForceVisibleButtons=0
StartMenu=0
[Language]
Selected=Deutsch
UseOpcLanguage=0
[Communication]
Selected=0
PC_Address=100
[RS232]
PortNumber=1
BaudRate=57600
PortNumber2=
BaudRate2=57600
[TCPIP]
IP_Address=192.168.10.1
TCP_Port=8000
IP_Address2=192.168.10.2
TCP_Port2=8000
INI
fi

"$build_dir/bin/demoviews" "$here/Falcon.ibn"
