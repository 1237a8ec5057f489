#!/usr/bin/env python3
"""Lists the functions of the C++ sources longer than a number of lines, longest first.

    scripts/function_lengths.py [-n LINES] [PATH ...]     default: 80 lines, src/

A function's length is the number of lines from its opening brace to its closing brace (the
line of the opening brace not counted), as clang-tidy's readability-function-size counts them.
Each line of output is "LENGTH  FILE:LINE  NAME", LINE being where the name stands.

The sources are read by brace matching, not by a compiler: comments, string and character
literals and preprocessor lines are blanked out first, then every brace at namespace or class
scope is classified by the text before it (a function body follows a parameter list; a
namespace, class, struct, union or enum head, or an initialiser, is something else). Lambdas and
local classes count as part of the function around them. On src/ it finds the same functions
with the same lengths as clang-tidy, which cannot compile the code that uses GCC's decimal
floating point cleanly; this needs nothing but Python.
"""

import argparse
import bisect
import os
import re
import sys

CONTROL = {"if", "for", "while", "switch", "catch", "do", "else", "try", "return"}
NOT_NAMES = {"decltype", "sizeof", "alignof", "alignas", "noexcept", "__attribute__",
             "static_assert", "requires"}
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def blank(text):
    """The text with comments, literals and preprocessor lines replaced by blanks."""
    out = list(text)
    i, n = 0, len(text)
    line_start = True

    def wipe(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c in " \t":
            i += 1
            continue
        if line_start and c == "#":  # a directive, with its continuation lines
            j = i
            while j < n and not (text[j] == "\n" and text[j - 1] != "\\"):
                j += 1
            wipe(i, j)
            i = j
            continue
        line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            wipe(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            wipe(i, j)
            i = j
        elif c == '"' or c == "'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and number_before(text, i):
                i += 1  # a digit separator: 10'000
                continue
            raw = c == '"' and re.search(r"(?:^|[^A-Za-z0-9_])(?:u8|u|U|L)?R$", text[max(0, i - 3):i])
            if raw:
                m = re.match(r'"([^()\\ ]{0,16})\(', text[i:])
                end = text.find(")" + m.group(1) + '"', i) if m else -1
                j = n if end < 0 else end + len(m.group(1)) + 2
            else:
                j = i + 1
                while j < n and text[j] != c and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                j = min(j + 1, n)
            wipe(i + 1, j - 1)
            i = j
        else:
            i += 1
    return "".join(out)


def number_before(text, i):
    """Whether the token ending at i is a numeric literal (so a quote there separates digits)."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "'."):
        j -= 1
    return text[j].isdigit()


def strip_template_prefix(head):
    """The head without its leading template<...> clauses."""
    while True:
        m = re.match(r"\s*template\s*<", head)
        if not m:
            return head
        depth, k = 1, m.end()
        while k < len(head) and depth:
            depth += {"<": 1, ">": -1}.get(head[k], 0)
            k += 1
        head = head[k:]


def top_level(head):
    """The head with everything inside parentheses removed (kept as "()")."""
    out, depth = [], 0
    for ch in head:
        if ch == "(":
            if depth == 0:
                out.append("(")
            depth += 1
        elif ch == ")":
            depth = max(depth - 1, 0)
            if depth == 0:
                out.append(")")
        elif depth == 0:
            out.append(ch)
    return "".join(out)


QUALIFIERS = re.compile(r"\b(const|noexcept|override|final|mutable|volatile)\b|&&?")
ACCESS = re.compile(r"^\s*((public|private|protected)\s*:(?!:))+")


def is_function_head(head):
    """Whether a brace after this text at namespace or class scope opens a function body."""
    flat = top_level(re.sub(r"\boperator\s*(\(\)|[^\s(]+)", "operator", head))
    flat = ACCESS.sub("", flat)
    if "=" in flat or not flat.strip():
        return False  # an initialiser (default arguments are inside the parentheses)
    first = IDENT.match(flat.strip())
    if first and first.group(0) in CONTROL | {"namespace", "class", "struct", "union", "enum",
                                              "extern"}:
        return False
    if re.search(r"\)[\s\w]*:(?!:)", flat):
        return True  # a constructor's initialiser list follows its parameter list
    flat = QUALIFIERS.sub(" ", re.sub(r"->.*$", "", flat)).rstrip()
    return flat.endswith(")")


def function_name(head, head_start):
    """The name of the function whose head this is, and its offset in the file."""
    depth = 0
    for k, ch in enumerate(head):
        if ch == "(":
            if depth == 0:
                before = head[:k].rstrip()
                m = re.search(r"(~?[A-Za-z_][\w:]*(?:<[^()]*>)?(?:::~?\w+)*|operator\s*\S+)$",
                              before)
                if m and m.group(0).split("::")[-1] not in NOT_NAMES:
                    name = re.sub(r"\s+", "", m.group(0))
                    # operator() has its name's parentheses first
                    if name.endswith("operator") and head[k:k + 2] == "()":
                        name += "()"
                    return name, head_start + m.start()
            depth += 1
        elif ch == ")":
            depth -= 1
    return "?", head_start


def functions(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    clean = blank(text)
    lines = [0] + [m.end() for m in re.finditer("\n", clean)]

    def line_of(offset):
        return bisect.bisect_right(lines, offset)

    found = []
    # Each entry: kind ("scope", "function", "init") and, for a function, its name and start.
    stack = []
    head_start = 0
    in_function = 0
    for i, ch in enumerate(clean):
        if ch == "{":
            if in_function:
                stack.append(("block",))
                continue
            head = clean[head_start:i]
            stripped = strip_template_prefix(head)
            words = IDENT.findall(ACCESS.sub("", stripped))
            if stack and stack[-1][0] == "init":
                stack.append(("init",))
            elif words[:1] == ["namespace"] or words[:1] == ["extern"] and '"' in text[head_start:i]:
                stack.append(("scope",))
                head_start = i + 1
            elif words[:1] and words[0] in ("class", "struct", "union") and \
                    not is_function_head(stripped):
                stack.append(("scope",))
                head_start = i + 1
            elif re.search(r"\)[\s\w]*:(?!:)", top_level(stripped)) and \
                    re.search(r"[\w>]\s*$", head):
                stack.append(("init",))  # a member's braced initialiser in a constructor's list
            elif is_function_head(stripped):
                name, at = function_name(head, head_start)
                stack.append(("function", name, at, i))
                in_function += 1
            else:
                stack.append(("init",))  # enum, initialiser, braced default member value
        elif ch == "}":
            if not stack:
                continue
            top = stack.pop()
            if top[0] == "function":
                in_function -= 1
                _, name, at, open_at = top
                found.append((line_of(i) - line_of(open_at), path, line_of(at), name))
                head_start = i + 1
            elif top[0] == "scope":
                head_start = i + 1
            elif top[0] == "block":
                continue
            # an initialiser's closing brace leaves the head going on to its ';'
        elif ch == ";" and not in_function and not (stack and stack[-1][0] == "init"):
            head_start = i + 1
    return found


def sources(paths):
    for p in paths:
        if os.path.isfile(p):
            yield p
            continue
        for root, _, files in os.walk(p):
            for name in sorted(files):
                if name.endswith((".cpp", ".h", ".cc", ".hpp")):
                    yield os.path.join(root, name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", "--lines", type=int, default=80,
                        help="list functions longer than this (default 80)")
    parser.add_argument("paths", nargs="*", help="files or folders (default: src/)")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    paths = args.paths or [os.path.join(root, "src")]
    rows = []
    for path in sorted(set(sources(paths))):
        rows += [r for r in functions(path) if r[0] > args.lines]
    rows.sort(key=lambda r: (-r[0], r[1], r[2]))
    for length, path, line, name in rows:
        print(f"{length:5d}  {os.path.relpath(path)}:{line}  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
