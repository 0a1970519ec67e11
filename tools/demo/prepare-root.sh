#!/usr/bin/env bash
# Makes (or brings up to date) the demonstration installation of the control-center program:
#   tools/demo/prepare-root.sh <build folder> <installation root>
# The root is what `cmake --install` makes of the build's runtime (the programs, the control and
# the page plug-ins in ctrl, the shared libraries in lib, the default cockpit.ini when the root
# has none), with the target 'runtime' built; the control is registered in the root's registry
# file. The demo's views (one of each simulated module on screen 1) go into the machine database
# while its table Pages is empty and the root has not had them yet; the series start-up file they
# come from stays in the root as "Falcon.ibn", the name the program's import offers first.
# Used by build.sh (run) and by the demo's test.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=$(cd "${1:?build folder}" && pwd)
root=${2:?installation root}
mkdir -p "$root/ctrl"
root=$(cd "$root" && pwd)

# A root made by an earlier version of this script held links into the build folder instead of
# the installed files; an installation holds no links in ctrl.
find "$root/ctrl" -maxdepth 1 -type l -delete
install_log=$(cmake --install "$build_dir" --prefix "$root" --component runtime 2>&1) || {
  printf '%s\n' "$install_log" >&2
  echo "The installation in $root could not be made: is the target 'runtime' built?" >&2
  exit 1
}

# The stand-in loader images of the older modules' bootstrap chain (the real ones come with the
# module firmware), for the firmware loader's hex-loader path.
if [ -d "$build_dir/loaderimages" ]; then
  mkdir -p "$root/ctrl/firmwareloader"
  cp "$build_dir"/loaderimages/*.txt "$root/ctrl/firmwareloader/"
fi
# A small Intel-hex firmware file (64 bytes) for a software update of the simulated module in its
# bootstrap mode (nodesetup: "Software Update", the adapter at 127.0.0.2, "Flash").
mkdir -p "$root/firmware"
cp "$here/module-firmware.hex" "$root/firmware/module-firmware.hex"

export KORVEL_ROOT_DIR=$root KV_REGISTRY_FILE=$root/registry.reg
"$root/ctrl/regsvr" "$root/ctrl/Tarvos.so" >/dev/null

"$build_dir/bin/demoviews" "$here/Falcon.ibn"
