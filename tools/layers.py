#!/usr/bin/env python3
"""The layers of the build: which library may link which.

Reads the target graph that the build writes to <build>/kv_targets.txt (cmake/KvLayers.cmake: one
line per target, "name|type|folder|link,link,...|file", after lines "#OPTION=VALUE" naming the build's
options) and assigns every library target a layer by its folder (LAYERS below; a few targets by
name). A library may link libraries of its own layer and of the layers below it.

  layers.py --check <kv_targets.txt> [<doc.md>]
                                         fails (exit 1) when a library links a higher layer or a
                                         library has no layer, and, given <doc.md>, when the diagram
                                         in it is not the one the build's targets give (a library
                                         missing, in another layer or folder, or one the build lacks;
                                         the CTest `layers`)
  layers.py --diagram <kv_targets.txt>   prints the layer diagram (text)
  layers.py --update <kv_targets.txt> <doc.md>
                                         replaces the diagram between the markers
                                         "<!-- layers:begin -->" and "<!-- layers:end -->"

Programs and test programs are not checked: they sit above everything.
"""
import difflib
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
     ["vqdlm/m_da/dapage", "vqdlm/m_diag/diaggraph",
      "vqdlm/m_gaging/dialogtemplates", "vqdlm/m_gaging/editchannel",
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
    "devlink_simspindle": "test support",
    "devlink_benchlink": "test support",
    "vqprt_testing": "test support",
    "ncbridge_testing": "test support",
    "firmwareloader_testing": "test support",
    "platform_core_testlib": "test support",
    "platform_com_testserver": "test support",
    "vqbas_timerlib_A": "test support",
    "vqbas_timerlib_B": "test support",
}
TEST_FOLDER = re.compile(r"(^|/)tests?(/|$)")
TEST_PLUGIN = re.compile(r"^tarvos_testpage_")

# Libraries that only a build with benchmarks (KV_BUILD_BENCHMARKS=ON) has: the diagram shows them,
# and a build without benchmarks does not miss them.
BENCHMARK_SUPPORT = {"kv_testing_bench", "kv_testing_bench_root", "devlink_benchlink", "vqdlm_pagebench"}

LAYER_INDEX = {name: index for index, (name, _, _) in enumerate(LAYERS)}
DIAGRAM_BEGIN, DIAGRAM_END = "<!-- layers:begin -->\n", "<!-- layers:end -->"
LAYER_LINE = re.compile(r"^ ?\d+  (.+?): ")
FOLDER_LINE = re.compile(r"^      (\S+)/ +(.*)$")


def read_targets(path):
    targets = {}
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, kind, folder, links, file = line.split("|")
            targets[name] = (kind, folder, [link for link in links.split(",") if link], file)
    return targets


def read_options(path):
    """The build's options named in the graph ("#OPTION=VALUE" lines)."""
    options = {}
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            if line.startswith("#") and "=" in line:
                key, value = line[1:].rstrip("\n").split("=", 1)
                options[key] = value
    return options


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


def check(targets, options=None, document=None):
    """Prints the faults of the graph (and of the diagram in <document>, when given); 1 if any."""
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
    if document is not None:
        faults += diagram_faults(targets, options or {}, document)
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


def split_entries(text):
    """The entries of a folder line: split at ", " outside parentheses and brackets."""
    entries, depth, start = [], 0, 0
    for index, char in enumerate(text):
        if char in "([":
            depth += 1
        elif char in ")]":
            depth -= 1
        elif depth == 0 and text.startswith(", ", index):
            entries.append(text[start:index])
            start = index + 2
    entries.append(text[start:])
    return [entry for entry in entries if entry]


def diagram_rows(text):
    """(layer, folder, entry) of each library entry of a diagram's text, and its layer lines."""
    rows, layers, layer = [], [], None
    for line in text.splitlines():
        if match := LAYER_LINE.match(line):
            layer = match.group(1)
            layers.append(line)
        elif match := FOLDER_LINE.match(line):
            rows += [(layer, match.group(1), entry) for entry in split_entries(match.group(2))]
    return rows, layers


def entry_name(entry):
    return entry.split(" ", 1)[0]


def documented_diagram(document):
    """The diagram between the markers of <document>, without its code fence."""
    with open(document, encoding="utf-8") as doc:
        text = doc.read()
    if DIAGRAM_BEGIN not in text or DIAGRAM_END not in text:
        return None
    body = text[text.index(DIAGRAM_BEGIN) + len(DIAGRAM_BEGIN):text.index(DIAGRAM_END)]
    return "\n".join(line for line in body.splitlines() if not line.startswith("```")) + "\n"


def without_entries(text, names):
    """<text> of a diagram without the entries of <names> (a folder left empty goes too)."""
    lines = []
    for line in text.splitlines():
        match = FOLDER_LINE.match(line)
        if match:
            entries = [entry for entry in split_entries(match.group(2)) if entry_name(entry) not in names]
            if not entries:
                continue
            line = f"      {match.group(1) + '/':42} {', '.join(entries)}"
        lines.append(line)
    return "\n".join(lines) + "\n"


def diagram_faults(targets, options, document):
    """Where the diagram in <document> differs from the one the build's targets give."""
    shown = documented_diagram(document)
    if shown is None:
        return [f"{document} has no layer diagram between {DIAGRAM_BEGIN.strip()} and {DIAGRAM_END}"]
    libs = libraries(targets)
    faults = []
    if options.get("KV_BUILD_BENCHMARKS", "ON") == "OFF":
        # This build lacks the benchmarks' libraries: the diagram is compared without them.
        faults += [f"{name} is built without benchmarks: take it out of BENCHMARK_SUPPORT in tools/layers.py"
                   for name in sorted(BENCHMARK_SUPPORT & libs.keys())]
        shown = without_entries(shown, BENCHMARK_SUPPORT)
    expected = diagram(targets)
    if shown == expected:
        return faults
    expected_rows, expected_layers = diagram_rows(expected)
    shown_rows, shown_layers = diagram_rows(shown)
    where = {entry_name(entry): (layer, folder, entry) for layer, folder, entry in shown_rows}
    built = {entry_name(entry) for _, _, entry in expected_rows}
    for layer, folder, entry in sorted(set(expected_rows) - set(shown_rows)):
        name = entry_name(entry)
        if name not in where:
            faults.append(f"the layer diagram lacks {name} ({layer}, {folder}/)")
        else:
            shown_layer, shown_folder, shown_entry = where[name]
            faults.append(f"the layer diagram shows {name} as \"{shown_entry}\" in {shown_layer}, {shown_folder}/; "
                          f"the build has \"{entry}\" in {layer}, {folder}/")
    for layer, folder, entry in sorted(set(shown_rows) - set(expected_rows)):
        if entry_name(entry) not in built:
            faults.append(f"the layer diagram shows {entry_name(entry)} ({layer}, {folder}/), "
                          "which is no library of the build")
    for line in sorted(set(shown_layers) ^ set(expected_layers)):
        source = "the diagram" if line in shown_layers else "LAYERS"
        faults.append(f"layer line only in {source}: \"{line.strip()}\"")
    if len(faults) == 0:
        faults.append("the layer diagram's text differs from the one the build's targets give:\n" +
                      "".join(difflib.unified_diff(shown.splitlines(True), expected.splitlines(True),
                                                   "diagram", "targets")))
    faults.append(f"the layer diagram in {document} is stale: "
                  "python3 tools/layers.py --update <build>/kv_targets.txt docs/LAYERS.md")
    return faults


def update(targets, document):
    with open(document, encoding="utf-8") as doc:
        text = doc.read()
    start = text.index(DIAGRAM_BEGIN) + len(DIAGRAM_BEGIN)
    stop = text.index(DIAGRAM_END)
    text = text[:start] + "```\n" + diagram(targets) + "```\n" + text[stop:]
    with open(document, "w", encoding="utf-8") as doc:
        doc.write(text)


def main(arguments):
    if len(arguments) in (2, 3) and arguments[0] == "--check":
        document = arguments[2] if len(arguments) == 3 else None
        return check(read_targets(arguments[1]), read_options(arguments[1]), document)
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
