#!/usr/bin/env python3
"""Tests of tools/layers.py on small target graphs written for the case."""
import contextlib
import io
import os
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


if __name__ == "__main__":
    unittest.main()
