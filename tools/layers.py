#!/usr/bin/env python3
"""The layers of the build: which library may link which.

Reads the target graph that the build writes to <build>/kv_targets.txt (cmake/KvLayers.cmake: one
line per target, "name|type|folder|link,link,...|file") and assigns every library target a layer by its
folder (LAYERS below; a few targets by name). A library may link libraries of its own layer and
of the layers below it.

  layers.py --check <kv_targets.txt>     fails (exit 1) when a library links a higher layer or a
                                         library has no layer (the CTest `layers`)
  layers.py --diagram <kv_targets.txt>   prints the layer diagram (text)
  layers.py --update <kv_targets.txt> <doc.md>
                                         replaces the diagram between the markers
                                         "<!-- layers:begin -->" and "<!-- layers:end -->"

Programs and test programs are not checked: they sit above everything.
"""
import re
import sys

# Bottom to top: (name, what it holds, folders). A folder entry covers the folder and everything
# below it unless a longer entry claims a sub-folder.
LAYERS = [
    ("platform", "the Windows-shaped platform over Qt, POSIX and unixODBC",
     ["platform"]),
    ("utility", "utility classes, the configuration store, log formats, delivery layout",
     ["vqlib/vqbas/util", "vqlib/vqbas/config", "vqlib/vqbas/defaultdb", "vqdll/journal/format",
      "vqdll/devlink/delivery"]),
    ("logging", "the logging library and the bus frame codec that logs through it",
     ["vqdll/journal", "vqdll/devlink/core"]),
    ("base", "timers, threads, message windows, log publishers",
     ["vqlib/vqbas"]),
    ("common", "serial port, property tree, XML documents, settings grid",
     ["vqlib/vqcom", "vqlib/vqgui", "vqlib/vqxml", "vqlib/vqgui/gridctrl", "deviceconfiguration/lib"]),
    ("services", "the service libraries: bus, machine database, language texts, NC bridge",
     ["vqdll/devlink", "vqdll/plantdata", "vqdll/lexicon", "vqdll/ncbridge"]),
    ("protocols", "request machinery and the device families' protocols",
     ["vqlib/vqprt"]),
    ("widgets", "display widgets and the page frame",
     ["vqlib/vqgui/timegraph", "vqlib/vqgui/bargraph", "vqlib/vqgui/proptree", "vqlib/vqgui/label", "vqlib/vqgui/xyplot",
      "vqlib/vqgui/bitmap", "vqlib/vqgui/harriersetconfiguration", "vqlib/vqgui/wren", "vqlib/vqgui/modulesettings",
      "vqdlm/pageframe"]),
    ("page parts", "what several pages of a device family share",
     ["vqdlm/m_da/dapage", "vqdlm/m_da/infownd", "vqdlm/m_diag/diaggraph", "vqdlm/m_duz/balwidgets",
      "vqdlm/m_exev/commoncurveeditor", "vqdlm/m_gaging/dialogtemplates", "vqdlm/m_gaging/editchannel",
      "vqdlm/m_gaging/gaginglines", "vqdlm/m_gaging/screenlayout", "vqdlm/m_gaging/gaging/frame",
      "vqdlm/m_gaging/gaging/records", "vqdlm/m_harrier/harrierpage", "vqdlm/m_zaz/wrenpage",
      "vqdlm/m_zaz/trimguide/prebalancing",
      "vqdlm/m_zaz/trimguide/communication", "vqdlm/m_zuv/trimpage/math", "vqdlm/m_zuv/trimpage/procedure",
      "vqdlm/m_zuv/trimpage/records", "vqdlm/m_zuv/trimpage/data", "vqdlm/m_zuv/trimpage/displays",
      "vqdlm/m_zuv/trimpage/grids", "vqdlm/m_zuv/trimpage/page"]),
    # Every other folder below vqdlm/ is a page's: a new page folder needs no entry here.
    ("pages", "the page plug-ins (ctrl/<page>.so) with their object libraries and static twins",
     ["vqdlm"]),
    ("control", "the control (Tarvos.so) and its device modules and page host",
     ["vqapp/tarvos"]),
    ("programs", "the programs' own libraries: control center, proxy service, device configuration tools, manager, starter",
     ["vqapp", "proxy", "deviceconfiguration", "tools/manager", "tools/starter"]),
    ("test support", "test kits, simulated devices, stand-ins, test plug-ins",
     ["platform/testing", "vqdlm/testing", "vqlib/vqbas/testing", "vqlib/vqbas/defaultdb/testing",
      "tools/simnc"]),
]

# Targets whose folder holds libraries of another layer.
BY_NAME = {
    "devlink_simmodule": "test support",
    "devlink_benchlink": "test support",
    "vqprt_testing": "test support",
    "ncbridge_testing": "test support",
    "platform_core_testlib": "test support",
    "platform_com_testserver": "test support",
    "vqbas_timerlib_A": "test support",
    "vqbas_timerlib_B": "test support",
}
TEST_FOLDER = re.compile(r"(^|/)tests?(/|$)")
TEST_PLUGIN = re.compile(r"^tarvos_testpage_")

LAYER_INDEX = {name: index for index, (name, _, _) in enumerate(LAYERS)}


def read_targets(path):
    targets = {}
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            line = line.rstrip("\n")
            if not line:
                continue
            name, kind, folder, links, file = line.split("|")
            targets[name] = (kind, folder, [link for link in links.split(",") if link], file)
    return targets


def layer_of(name, folder):
    if name in BY_NAME:
        return BY_NAME[name]
    if TEST_FOLDER.search(folder) or TEST_PLUGIN.match(name):
        return "test support"
    best = None
    for layer, _, folders in LAYERS:
        for prefix in folders:
            if folder == prefix or folder.startswith(prefix + "/"):
                if best is None or len(prefix) > len(best[1]):
                    best = (layer, prefix)
    return best[0] if best else None


def libraries(targets):
    return {name: value for name, value in targets.items() if value[0] != "EXECUTABLE"}


def check(targets):
    faults = []
    libs = libraries(targets)
    for name, (_, folder, links, _) in sorted(libs.items()):
        layer = layer_of(name, folder)
        if layer is None:
            faults.append(f"{name} ({folder}) has no layer: add its folder to tools/layers.py")
            continue
        for link in links:
            if link not in libs:
                continue
            linked = layer_of(link, libs[link][1])
            if linked is not None and LAYER_INDEX[linked] > LAYER_INDEX[layer]:
                faults.append(f"{name} ({layer}) links {link} of the higher layer {linked}")
    for fault in faults:
        print(fault)
    print(f"{len(libs)} library targets, {len(faults)} faults")
    return 0 if not faults else 1


def diagram(targets):
    libs = libraries(targets)
    rows = {}
    for name, (_, folder, _, file) in libs.items():
        rows.setdefault(layer_of(name, folder) or "(none)", {}).setdefault(folder, []).append((name, file))
    lines = []
    for index in reversed(range(len(LAYERS))):
        layer, what, _ = LAYERS[index]
        if layer not in rows:
            continue
        lines.append(f"{index:2}  {layer}: {what}")
        for folder in sorted(rows[layer]):
            names = []
            members = sorted(rows[layer][folder])
            present = {name for name, _ in members}
            test_plugins = [name for name, _ in members if TEST_PLUGIN.match(name)]
            for name, file in members:
                if name in test_plugins:
                    continue
                # A page's object library and static twin go with it.
                stem = re.sub(r"_(objects|static)$", "", name)
                if stem != name and stem in present:
                    continue
                label = name
                twins = [twin for twin in (f"{name}_objects", f"{name}_static") if twin in present]
                if twins:
                    label += " (+" + ", ".join(t[len(name):] for t in twins) + ")"
                if file:
                    label += f" [{file}]"
                names.append(label)
            if test_plugins:
                names.append(f"tarvos_testpage_* ({len(test_plugins)} test page plug-ins)")
            text = ", ".join(names)
            lines.append(f"      {folder + '/':42} {text}")
    return "\n".join(lines) + "\n"


def update(targets, document):
    with open(document, encoding="utf-8") as doc:
        text = doc.read()
    begin, end = "<!-- layers:begin -->\n", "<!-- layers:end -->"
    start = text.index(begin) + len(begin)
    stop = text.index(end)
    text = text[:start] + "```\n" + diagram(targets) + "```\n" + text[stop:]
    with open(document, "w", encoding="utf-8") as doc:
        doc.write(text)


def main(arguments):
    if len(arguments) >= 2 and arguments[0] == "--check":
        return check(read_targets(arguments[1]))
    if len(arguments) >= 2 and arguments[0] == "--diagram":
        sys.stdout.write(diagram(read_targets(arguments[1])))
        return 0
    if len(arguments) >= 3 and arguments[0] == "--update":
        update(read_targets(arguments[1]), arguments[2])
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
