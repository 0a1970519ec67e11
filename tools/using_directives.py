#!/usr/bin/env python3
"""Using-directives at namespace scope in the sources of a unity batch.

Every target compiles its C++ sources as one translation unit (cmake/KvUnity.cmake), so a
`using namespace X;` at namespace scope - global, inside an anonymous namespace or inside a named
namespace block that a later source of the batch reopens - reaches every source after it. A
directive inside a function body ends with its block and is fine.

A directive inside a namespace that no other source or header opens (a test file's own
namespace around its cases) reaches nothing else and is fine too.

  using_directives.py [<file>...]   checks the given .cpp files (the given headers and sources
                                    tell which namespaces are shared), or every .cpp git tracks;
                                    prints "file:line: ..." for each directive that reaches
                                    other sources and exits 1 when there is any (the CTest
                                    `using_directives`)
"""
import os
import re
import subprocess
import sys

_NAMESPACE_HEAD = re.compile(r'^(?:inline\s+)?namespace\b|^extern\s*" *"$')
_ANY_DIRECTIVE = re.compile(r'using\s+namespace')
_EVENTS = re.compile(r'[{};]')
_DIRECTIVE = re.compile(r'^using\s+namespace\b\s*([^;]*)')
_LEXEMES = re.compile(r'''
    (?P<preprocessor>^[ \t]*\#(?:\\\n|[^\n])*)
  | //(?:\\\n|[^\n])*
  | /\*.*?\*/
  | (?<![\w])(?:u8|[uUL])?R"(?P<delimiter>[^ ()\\\t\n]{0,16})\(.*?\)(?P=delimiter)"
  | (?:u8|[uUL])?"(?:\\.|[^"\\\n])*"
  | (?<![\w'])(?:u8|[uUL])?'(?:\\.|[^'\\\n])*'
  ''', re.M | re.S | re.X)
_NOT_NEWLINE = re.compile(r'[^\n]')


def _blank_lexeme(match):
    text = match.group()
    blank = _NOT_NEWLINE.sub(' ', text)
    if text.endswith('"') and match.group('preprocessor') is None and not text.startswith('/'):
        # A string keeps its quotes: `extern "C"` stays recognisable.
        return '"' + blank[:-2] + '"'
    return blank


def _blank(text):
    """The text with comments, string and character literals and preprocessor lines blanked
    out (a string keeps two quotes), its lines kept."""
    return _LEXEMES.sub(_blank_lexeme, text)


_NAMESPACE_NAME = re.compile(r'^(?:inline\s+)?namespace\s+([A-Za-z_][\w:]*)')
_OPENED = re.compile(r'namespace[ \t]+([A-Za-z_][\w:]*)\s*\{')


def find(text):
    """(line, namespace, enclosing) of each using-directive at namespace scope in the C++ text;
    enclosing is the innermost named namespace around it ("" for none)."""
    code = _blank(text)
    found = []
    scopes = []  # per open brace: None for a block that is no namespace, else the namespace's name
    statement_start = 0
    for match in _EVENTS.finditer(code):
        c = match.group()
        index = match.start()
        if c == '{':
            head = ' '.join(code[statement_start:index].split())
            if _NAMESPACE_HEAD.match(head):
                name = _NAMESPACE_NAME.match(head)
                scopes.append(name.group(1).split('::')[-1] if name else '')
            else:
                scopes.append(None)
            statement_start = index + 1
        elif c == '}':
            if scopes:
                scopes.pop()
            statement_start = index + 1
        else:
            head = code[statement_start:index + 1].lstrip()
            directive = _DIRECTIVE.match(head)
            if directive and None not in scopes:
                at = code.count('\n', 0, index + 1 - len(head)) + 1
                named = [name for name in scopes if name]
                found.append((at, ' '.join(directive.group(1).split()), named[-1] if named else ''))
            statement_start = index + 1
    return found


def opened_namespaces(text):
    """The (last component of the) names of the namespaces the text opens."""
    return {name.split('::')[-1] for name in _OPENED.findall(text)}


def _git_grep(root, pattern, *options):
    """Lines of `git grep` over the C++ sources and headers git tracks (none when nothing matches)."""
    result = subprocess.run(['git', '-C', root, 'grep', '-I', '-E', *options, '-e', pattern, '--', '*.cpp', '*.h'],
                            capture_output=True)
    if result.returncode not in (0, 1):
        raise RuntimeError(result.stderr.decode(errors='replace'))
    return result.stdout.decode(errors='replace').splitlines()


def repository_openers(root):
    """{namespace name: the files git tracks that open it}, found by git grep (fast)."""
    openers = {}
    for line in _git_grep(root, r'namespace[[:space:]]+[A-Za-z_][A-Za-z0-9_:]*[[:space:]]*\{', '-o'):
        path, _, match = line.partition(':')
        for name in opened_namespaces(match):
            openers.setdefault(name, set()).add(os.path.join(root, path))
    return openers


def repository_sources(root):
    """The .cpp files git tracks that hold a using-directive anywhere."""
    return [os.path.join(root, path) for path in _git_grep(root, r'using[[:space:]]+namespace', '-l')
            if path.endswith('.cpp')]


def _read(path):
    with open(path, encoding='utf-8', errors='replace') as file:
        return file.read()


def file_openers(paths):
    """{namespace name: the given files that open it}."""
    openers = {}
    for path in paths:
        for name in opened_namespaces(_read(path)):
            openers.setdefault(name, set()).add(path)
    return openers


def check(sources, openers, display_root=None):
    """Checks the .cpp files among sources; openers ({namespace name: files that open it}) tells
    which namespaces a source shares. Prints each finding as "file:line: ..."; returns how many
    there were."""
    count = 0
    for path in sources:
        if not path.endswith('.cpp'):
            continue
        text = _read(path)
        if not _ANY_DIRECTIVE.search(text):
            continue
        shown = os.path.relpath(path, display_root) if display_root else path
        for line, namespace, enclosing in find(text):
            # Inside a namespace no other file opens the directive reaches nothing else.
            if enclosing and openers.get(enclosing, set()) <= {path}:
                continue
            where = f'namespace {enclosing}, which other files open' if enclosing else 'namespace scope'
            print(f'{shown}:{line}: "using namespace {namespace};" at {where}: in a unity batch it '
                  'reaches the sources after this one; move it into a function body or a '
                  'namespace of this file\'s own, qualify the names or use a namespace alias')
            count += 1
    return count


def main(argv):
    if argv[1:2] in (['-h'], ['--help']):
        print(__doc__)
        return 0
    if len(argv) > 1:
        return 1 if check(argv[1:], file_openers(argv[1:])) else 0
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    return 1 if check(repository_sources(root), repository_openers(root), root) else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
