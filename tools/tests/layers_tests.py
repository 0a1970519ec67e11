#!/usr/bin/env python3
"""Tests of tools/layers.py on small target graphs written for the case."""
import contextlib
import io
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import layers  # noqa: E402


def run_check(graph):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as file:
        file.write(graph)
    output = io.StringIO()
    try:
        with contextlib.redirect_stdout(output):
            status = layers.check(layers.read_targets(file.name))
    finally:
        os.unlink(file.name)
    return status, output.getvalue()


class LayerCheckTests(unittest.TestCase):
    def test_links_down_and_within_a_layer_pass(self):
        status, output = run_check(
            "platform_core|SHARED_LIBRARY|platform/core||libplatform_core.so\n"
            "vqutil|STATIC_LIBRARY|vqlib/vqbas/util|platform_core|\n"
            "vqbascfg|STATIC_LIBRARY|vqlib/vqbas/config|vqutil,platform_core|\n"
            "mypage|MODULE_LIBRARY|vqdlm/m_ae/emitbasic1|vqbascfg|mypage.so\n"
            "mypage_tests|EXECUTABLE|vqdlm/m_ae/emitbasic1/tests|mypage,kv_testing|\n"
            "kv_testing|STATIC_LIBRARY|platform/testing|platform_core|\n")
        self.assertEqual(status, 0, output)

    def test_a_link_to_a_higher_layer_fails(self):
        status, output = run_check(
            "platform_core|SHARED_LIBRARY|platform/core|pageframe|libplatform_core.so\n"
            "pageframe|STATIC_LIBRARY|vqdlm/pageframe|platform_core|\n")
        self.assertEqual(status, 1)
        self.assertIn("platform_core (platform) links pageframe of the higher layer widgets", output)

    def test_a_library_links_no_test_support(self):
        status, output = run_check(
            "devlink|SHARED_LIBRARY|vqdll/devlink|devlink_simmodule|libdevlink.so\n"
            "devlink_simmodule|STATIC_LIBRARY|vqdll/devlink||\n")
        self.assertEqual(status, 1)
        self.assertIn("links devlink_simmodule of the higher layer test support", output)

    def test_a_library_without_a_layer_fails(self):
        status, output = run_check("newlib|STATIC_LIBRARY|vqnew/newlib||\n")
        self.assertEqual(status, 1)
        self.assertIn("newlib (vqnew/newlib) has no layer", output)

    def test_the_longest_folder_entry_decides(self):
        self.assertEqual(layers.layer_of("gridctrl", "vqlib/vqgui/gridctrl"), "common")
        self.assertEqual(layers.layer_of("vqgui_label", "vqlib/vqgui/label"), "widgets")
        self.assertEqual(layers.layer_of("trimpagemath", "vqdlm/m_zuv/trimpage/math"), "page parts")
        self.assertEqual(layers.layer_of("trimpage", "vqdlm/m_zuv/trimpage"), "pages")
        self.assertEqual(layers.layer_of("aeframepage", "vqdlm/pageframe/tests"), "test support")
        # a new page folder is a page's without an entry of its own
        self.assertEqual(layers.layer_of("newpage", "vqdlm/m_ae/newpage"), "pages")

    def test_a_page_part_links_no_page(self):
        status, output = run_check(
            "dapage|STATIC_LIBRARY|vqdlm/m_da/dapage|acqview1_objects|\n"
            "acqview1_objects|OBJECT_LIBRARY|vqdlm/m_da/acqview1||\n")
        self.assertEqual(status, 1)
        self.assertIn("dapage (page parts) links acqview1_objects of the higher layer pages", output)


# A small build: a platform library, a utility library on it, a page, and the benchmarks' own
# library when the build has benchmarks.
GRAPH = ("platform_core|SHARED_LIBRARY|platform/core||libplatform_core.so\n"
         "vqutil|STATIC_LIBRARY|vqlib/vqbas/util|platform_core|\n"
         "mypage|MODULE_LIBRARY|vqdlm/m_ae/emitbasic1|vqutil|mypage.so\n"
         "kv_testing|STATIC_LIBRARY|platform/testing|platform_core|\n")
BENCH_LIBRARY = "kv_testing_bench|STATIC_LIBRARY|platform/testing/bench|kv_testing|\n"
DIAGRAM = """12  test support: test kits, simulated devices, stand-ins, test plug-ins
      platform/testing/                          kv_testing
      platform/testing/bench/                    kv_testing_bench
 9  pages: the page plug-ins (ctrl/<page>.so) with their object libraries and static twins
      vqdlm/m_ae/emitbasic1/                     mypage [mypage.so]
 1  utility: utility classes, the configuration store, log formats, delivery layout
      vqlib/vqbas/util/                          vqutil
 0  platform: the Windows-shaped platform over Qt, POSIX and unixODBC
      platform/core/                             platform_core [libplatform_core.so]
"""


def document_of(diagram):
    return "# Architecture\n\n<!-- layers:begin -->\n```\n" + diagram + "```\n<!-- layers:end -->\n\nMore.\n"


def run_diagram_check(graph, document, benchmarks="ON"):
    with tempfile.TemporaryDirectory() as folder:
        graph_path = os.path.join(folder, "kv_targets.txt")
        with open(graph_path, "w", encoding="utf-8") as file:
            file.write(f"#KV_BUILD_BENCHMARKS={benchmarks}\n" + graph)
        document_path = os.path.join(folder, "ARCHITECTURE.md")
        with open(document_path, "w", encoding="utf-8") as file:
            file.write(document)
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = layers.main(["--check", graph_path, document_path])
    return status, output.getvalue()


class DiagramCheckTests(unittest.TestCase):
    def test_the_diagram_of_the_targets_passes(self):
        for benchmarks, graph in (("ON", GRAPH + BENCH_LIBRARY), ("OFF", GRAPH)):
            with self.subTest(benchmarks=benchmarks):
                status, output = run_diagram_check(graph, document_of(DIAGRAM), benchmarks)
                self.assertEqual(status, 0, output)

    def test_a_diagram_that_the_targets_contradict_fails(self):
        # (case, diagram, benchmarks, graph, what the check says)
        cases = [
            ("a library missing", DIAGRAM.replace("      vqlib/vqbas/util/                          vqutil\n", ""),
             "ON", GRAPH + BENCH_LIBRARY, "the layer diagram lacks vqutil (utility, vqlib/vqbas/util/)"),
            ("a library in another layer",
             DIAGRAM.replace("      vqlib/vqbas/util/                          vqutil\n", "").replace(
                 "[libplatform_core.so]\n",
                 "[libplatform_core.so]\n      vqlib/vqbas/util/                          vqutil\n"),
             "ON", GRAPH + BENCH_LIBRARY,
             'the layer diagram shows vqutil as "vqutil" in platform, vqlib/vqbas/util/; '
             'the build has "vqutil" in utility, vqlib/vqbas/util/'),
            ("a library the build lacks", DIAGRAM.replace("vqutil\n", "vqutil, vqoldutil\n"), "ON",
             GRAPH + BENCH_LIBRARY, "shows vqoldutil (utility, vqlib/vqbas/util/), which is no library of the build"),
            ("a shared library's file", DIAGRAM.replace("[mypage.so]", "[mypage1.so]"), "OFF", GRAPH,
             'the build has "mypage [mypage.so]" in pages'),
            ("the benchmarks' library missing", DIAGRAM.replace(
                "      platform/testing/bench/                    kv_testing_bench\n", ""),
             "ON", GRAPH + BENCH_LIBRARY, "the layer diagram lacks kv_testing_bench"),
            ("a benchmarks' library built without benchmarks", DIAGRAM, "OFF", GRAPH + BENCH_LIBRARY,
             "kv_testing_bench is built without benchmarks"),
            ("a layer's text", DIAGRAM.replace("utility classes,", "utilities,"), "ON", GRAPH + BENCH_LIBRARY,
             'layer line only in the diagram: "1  utility: utilities,'),
            ("the alignment of a line", DIAGRAM.replace("vqlib/vqbas/util/    ", "vqlib/vqbas/util/ "), "ON",
             GRAPH + BENCH_LIBRARY, "the layer diagram's text differs"),
        ]
        for case, diagram, benchmarks, graph, said in cases:
            with self.subTest(case=case):
                status, output = run_diagram_check(graph, document_of(diagram), benchmarks)
                self.assertEqual(status, 1, output)
                self.assertIn(said, output)
                self.assertIn("python3 tools/layers.py --update", output)

    def test_a_document_without_the_markers_fails(self):
        status, output = run_diagram_check(GRAPH, "# Architecture\n")
        self.assertEqual(status, 1)
        self.assertIn("has no layer diagram", output)

    def test_update_writes_the_diagram_the_check_passes(self):
        stale = document_of(DIAGRAM.replace("vqutil\n", "vqoldutil\n"))
        with tempfile.TemporaryDirectory() as folder:
            graph_path = os.path.join(folder, "kv_targets.txt")
            with open(graph_path, "w", encoding="utf-8") as file:
                file.write("#KV_BUILD_BENCHMARKS=ON\n" + GRAPH + BENCH_LIBRARY)
            document_path = os.path.join(folder, "ARCHITECTURE.md")
            with open(document_path, "w", encoding="utf-8") as file:
                file.write(stale)
            layers.main(["--update", graph_path, document_path])
            with open(document_path, encoding="utf-8") as file:
                self.assertEqual(file.read(), document_of(DIAGRAM))


# The build's own graph and the architecture map (the CTest passes the graph): the map as it is
# passes, and a mismatch planted in a copy of it fails.
BUILD_GRAPH = os.environ.get("KV_TARGETS")
LAYERS_DOC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "LAYERS.md")


@unittest.skipUnless(BUILD_GRAPH, "KV_TARGETS names no build's kv_targets.txt")
class ArchitectureMapTests(unittest.TestCase):
    def check_map(self, text):
        with tempfile.TemporaryDirectory() as folder:
            document_path = os.path.join(folder, "ARCHITECTURE.md")
            with open(document_path, "w", encoding="utf-8") as file:
                file.write(text)
            output = io.StringIO()
            with contextlib.redirect_stdout(output):
                status = layers.main(["--check", BUILD_GRAPH, document_path])
        return status, output.getvalue()

    def test_a_planted_mismatch_in_the_map_fails(self):
        with open(LAYERS_DOC, encoding="utf-8") as file:
            text = file.read()
        status, output = self.check_map(text)
        self.assertEqual(status, 0, output)
        without_journal = re.sub(r"^ +vqdll/journal/ +journal \[libjournal\.so\]\n", "", text, flags=re.MULTILINE)
        self.assertNotEqual(without_journal, text)
        status, output = self.check_map(without_journal)
        self.assertEqual(status, 1)
        self.assertIn("the layer diagram lacks journal (logging, vqdll/journal/)", output)


if __name__ == "__main__":
    unittest.main()
