#!/usr/bin/env python3
"""Tests of tools/check-standalone on a small checkout with one batched target."""
import contextlib
import importlib.machinery
import importlib.util
import io
import json
import os
import subprocess
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-standalone")
loader = importlib.machinery.SourceFileLoader("check_standalone", TOOL)
check_standalone = importlib.util.module_from_spec(importlib.util.spec_from_loader("check_standalone", loader))
loader.exec_module(check_standalone)

SOURCES = {
    "inc/name.h": '#pragma once\n#include <string>\ninline std::string Name() { return "n"; }\n',
    "inc/count.h": "#pragma once\ninline int Count() { return 2; }\n",
    "src/a.cpp": '#include "inc/name.h"\nstd::string A() { return Name(); }\n',
    # Uses std::string, which only a.cpp's include brings into the batch.
    "src/b.cpp": 'std::string B() { return "b"; }\n',
    "src/c.cpp": '#include "inc/count.h"\nint C() { return Count(); }\n',
}


class Checkout:
    """A git checkout with sources in src/ and a build tree whose one target batches them."""

    def __init__(self, folder):
        self.root = os.path.join(folder, "checkout")
        self.build = os.path.join(folder, "build")
        for name, text in SOURCES.items():
            self.write(name, text)
        batch_folder = os.path.join(self.build, "unity", "tool")
        os.makedirs(batch_folder)
        self.batch = os.path.join(batch_folder, "unity_0.cpp")
        with open(self.batch, "w") as file:
            for name in ("a", "b", "c"):
                source = os.path.join(self.root, "src", name + ".cpp")
                file.write(f'#include "{os.path.relpath(source, batch_folder)}"\n')
        self.set_flags("-std=c++17")
        self.git("init", "-q")
        self.git("add", ".")
        self.commit("sources")

    def write(self, name, text):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(text)

    def set_flags(self, flags, unbatched=()):
        """The batch's command with <flags>, and one command for each (source, extra flags) of
        <unbatched>, a target of its own compiled from that source alone."""
        command = f"c++ -I{self.root} {flags} -o tool.o -c {self.batch}"
        entries = [{"directory": self.build, "file": self.batch, "command": command}]
        for index, (name, extra) in enumerate(unbatched):
            source = os.path.join(self.root, name)
            entries.append({"directory": self.build, "file": source,
                            "command": f"c++ -I{self.root} {flags} {extra} -o CMakeFiles/single{index}.dir/x.o -c {source}"})
        with open(os.path.join(self.build, "compile_commands.json"), "w") as file:
            json.dump(entries, file)

    def git(self, *arguments):
        subprocess.run(["git", "-C", self.root, *arguments], check=True, capture_output=True)

    def commit(self, message):
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-am", message)

    def run(self, *arguments):
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = check_standalone.main(["--root", self.root, "--build", self.build, "--jobs", "2", *arguments])
        return status, output.getvalue()

    def listed(self):
        status, output = self.run("--list")
        return status, sorted(line.split()[0] for line in output.splitlines() if line.startswith("  "))


class CheckStandaloneTests(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.checkout = Checkout(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def test_a_source_that_needs_its_batch_fails_and_is_named(self):
        status, output = self.checkout.run("--all")
        self.assertEqual(status, 1, output)
        self.assertIn("src/b.cpp (tool) does not compile on its own", output)
        self.assertNotIn("src/a.cpp (tool) does not", output)
        self.assertIn("2 of 3 compile on their own", output)

    def test_a_record_names_what_failed_and_later_checks_parse_it_until_it_compiles(self):
        status, output = self.checkout.run("--all", "--record")
        self.assertEqual(status, 1, output)
        self.assertIn("naming 1 that do not compile on their own", output)
        self.checkout.git("add", ".ci")
        self.checkout.commit("record")
        self.assertEqual(self.checkout.listed(), (0, ["src/b.cpp"]))
        self.checkout.write("src/b.cpp", '#include <string>\n' + SOURCES["src/b.cpp"])
        self.checkout.commit("b includes what it uses")
        status, output = self.checkout.run("--record")
        self.assertEqual(status, 0, output)
        self.checkout.commit("record")
        self.assertEqual(self.checkout.listed(), (0, []))

    def test_the_record_selects_what_changed_and_what_includes_it(self):
        self.checkout.write("src/b.cpp", '#include <string>\n' + SOURCES["src/b.cpp"])
        self.checkout.commit("b includes what it uses")
        status, output = self.checkout.run("--all", "--record")
        self.assertEqual(status, 0, output)
        self.checkout.git("add", ".ci")
        self.checkout.commit("record")
        self.assertEqual(self.checkout.listed(), (0, []))

        cases = [
            ("inc/count.h", "#pragma once\ninline int Count() { return 3; }\n", ["src/c.cpp"]),
            ("src/a.cpp", SOURCES["src/a.cpp"] + "// edited\n", ["src/a.cpp"]),
            ("inc/name.h", SOURCES["inc/name.h"] + "// edited\n", ["src/a.cpp"]),
            ("src/new.h", "#pragma once\n", []),
        ]
        for name, text, expected in cases:
            with self.subTest(changed=name):
                self.checkout.write(name, text)  # not committed: the working tree counts
                status, listed = self.checkout.listed()
                self.assertEqual(listed, expected)
                self.checkout.git("checkout", "--", ".")

    def test_a_passing_check_of_what_changed_records_the_new_commit(self):
        self.checkout.write("src/b.cpp", '#include <string>\n' + SOURCES["src/b.cpp"])
        self.checkout.commit("b includes what it uses")
        self.assertEqual(self.checkout.run("--all", "--record")[0], 0)
        self.checkout.git("add", ".ci")
        self.checkout.commit("record")
        self.checkout.write("inc/name.h", SOURCES["inc/name.h"] + "// edited\n")
        self.checkout.commit("name edited")
        status, output = self.checkout.run("--record")
        self.assertEqual(status, 0, output)
        self.assertIn("1 of 3 sources (changed since", output)
        self.checkout.commit("record")
        self.assertEqual(self.checkout.listed(), (0, []))

    def test_other_flags_or_an_unknown_record_commit_check_every_source(self):
        self.checkout.write("src/b.cpp", '#include <string>\n' + SOURCES["src/b.cpp"])
        self.checkout.commit("b includes what it uses")
        self.assertEqual(self.checkout.run("--all", "--record")[0], 0)
        self.checkout.git("add", ".ci")
        self.checkout.commit("record")

        self.checkout.set_flags("-std=c++17 -DEXTRA")
        self.assertEqual(len(self.checkout.listed()[1]), 3)
        self.checkout.set_flags("-std=c++17")

        record = os.path.join(self.checkout.root, ".ci", "standalone-checked")
        with open(record) as file:
            data = json.load(file)
        data["commit"] = "0" * 40
        with open(record, "w") as file:
            json.dump(data, file)
        status, output = self.checkout.run("--list")
        self.assertIn("not in this history: every source", output)

    def test_a_source_the_tree_only_parses_is_checked_and_one_it_compiles_is_not(self):
        self.checkout.write("src/parsed.cpp", "int Parsed() { return missing; }\n")
        self.checkout.write("src/compiled.cpp", "int Compiled() { return missing; }\n")
        self.checkout.set_flags("-std=c++17", [("src/parsed.cpp", "-fsyntax-only"), ("src/compiled.cpp", "")])
        status, output = self.checkout.run("--all")
        self.assertEqual(status, 1, output)
        self.assertIn("src/parsed.cpp (single0) does not compile on its own", output)
        self.assertNotIn("src/compiled.cpp", output)
        self.assertIn("2 of 4 compile on their own", output)

    def test_no_record_is_written_for_a_tree_with_uncommitted_changes(self):
        self.checkout.write("src/b.cpp", '#include <string>\n' + SOURCES["src/b.cpp"])
        status, output = self.checkout.run("--all", "--record")
        self.assertEqual(status, 1)
        self.assertIn("uncommitted changes; no record written", output)


if __name__ == "__main__":
    unittest.main()
