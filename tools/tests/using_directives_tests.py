#!/usr/bin/env python3
"""Tests of tools/using_directives.py on small sources written for the case."""
import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import using_directives  # noqa: E402


def lines_found(text):
    return [line for line, _, _ in using_directives.find(text)]


class ScopeTests(unittest.TestCase):
    # (case, source, lines of the directives that sit at namespace scope)
    CASES = [
        ("global", "#include <x>\nusing namespace A;\nvoid f() {}\n", [2]),
        ("in an anonymous namespace", "namespace {\n\nusing namespace A::B;\n}\n", [3]),
        ("in a named namespace", "namespace N {\nusing namespace A;\n}  // namespace N\n", [2]),
        ("in a nested namespace", "namespace N::M {\nnamespace {\n  using namespace A;\n}\n}\n", [3]),
        ("in extern C", 'extern "C" {\nusing namespace A;\n}\n', [2]),
        ("spread over lines", "using\n  namespace\n  A;\n", [1]),
        ("after a namespace closes", "namespace N {\nvoid f() {}\n}\nusing namespace A;\n", [4]),
        ("in a function body", "void f()\n{\n    using namespace A;\n}\n", []),
        ("in a lambda at namespace scope", "auto f = [] {\n    using namespace A;\n};\n", []),
        ("in a member function", "struct S {\n    void f() { using namespace A; }\n};\n", []),
        ("in a function inside a namespace", "namespace N {\nint f()\n{\n using namespace A;\n return 0;\n}\n}\n", []),
        ("a using-declaration", "using A::b;\nusing C = int;\n", []),
        ("in a comment", "// using namespace A;\n/* using namespace B;\n*/\n", []),
        ("in a comment continued", "// a \\\nusing namespace A;\nusing namespace B;\n", [3]),
        ("in a string", 'const char* s = "using namespace A;";\nconst char* r = R"x(}using namespace B;)x";\n', []),
        ("in a macro", "#define USE \\\n  using namespace A;\n", []),
        ("after braces in strings and characters", "char c = '{';\nconst char* s = \"}{\";\nusing namespace A;\n", [3]),
        ("after an initializer", "int v[] = {1, 2};\nusing namespace A;\n", [2]),
    ]

    def test_cases(self):
        for case, source, expected in self.CASES:
            with self.subTest(case):
                self.assertEqual(lines_found(source), expected)

    def test_the_enclosing_namespace_is_the_innermost_named_one(self):
        found = using_directives.find("namespace N::M {\nnamespace {\nusing namespace A;\n}\n}\n")
        self.assertEqual(found, [(3, "A", "M")])


def run_check(files):
    """Writes {name: text} into a folder and checks them; (findings, printed text)."""
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for name, text in files.items():
            path = os.path.join(folder, name)
            with open(path, "w") as file:
                file.write(text)
            paths.append(path)
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            count = using_directives.check(paths, using_directives.file_openers(paths), folder)
    return count, output.getvalue()


class CheckTests(unittest.TestCase):
    def test_a_global_directive_is_named_with_file_and_line(self):
        count, output = run_check({"a.cpp": "#include <x>\n\nusing namespace A;\n"})
        self.assertEqual(count, 1)
        self.assertTrue(output.startswith('a.cpp:3: "using namespace A;"'), output)

    def test_a_namespace_only_this_file_opens_is_its_own(self):
        count, output = run_check({
            "a.cpp": "namespace ATests {\nusing namespace A;\n}  // namespace ATests\n",
            "b.cpp": "namespace BTests {\nusing namespace B;\n}\n",
        })
        self.assertEqual(count, 0, output)

    def test_a_namespace_another_source_or_header_opens_is_shared(self):
        for other in ("b.cpp", "n.h"):
            with self.subTest(other):
                count, output = run_check({
                    "a.cpp": "namespace N {\nusing namespace A;\n}\n",
                    other: "namespace X::N {\nint b;\n}\n",
                })
                self.assertEqual(count, 1, output)
                self.assertIn("a.cpp:2:", output)

    def test_headers_are_not_checked(self):
        count, output = run_check({"n.h": "using namespace A;\n"})
        self.assertEqual(count, 0, output)

    def test_block_scope_directives_pass(self):
        count, output = run_check({"a.cpp": "namespace {\nvoid f()\n{\n    using namespace A;\n}\n}  // namespace\n"})
        self.assertEqual(count, 0, output)


class RepositoryTests(unittest.TestCase):
    def test_the_tracked_sources_and_their_shared_namespaces(self):
        files = {
            "a/own.cpp": "namespace OwnTests {\nusing namespace A;\n}\n",
            "a/shared.cpp": "namespace N {\nusing namespace A;\n}\n",
            "b/n.h": "namespace X::N {\n}\n",
            "b/global.cpp": "#include <x>\n\nusing namespace B;\n",
            "b/block.cpp": "void f()\n{\n    using namespace A;\n}\n",
            "b/untracked.cpp": "using namespace C;\n",
        }
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), "w") as file:
                    file.write(text)
            subprocess.run(["git", "-C", root, "init", "-q"], check=True)
            subprocess.run(["git", "-C", root, "add", *[n for n in files if "untracked" not in n]], check=True)
            output = io.StringIO()
            with contextlib.redirect_stdout(output):
                count = using_directives.check(using_directives.repository_sources(root),
                                               using_directives.repository_openers(root), root)
        found = sorted(line.split(": ")[0] for line in output.getvalue().splitlines())
        self.assertEqual(found, ["a/shared.cpp:2", "b/global.cpp:3"])
        self.assertEqual(count, 2)


if __name__ == "__main__":
    unittest.main()
