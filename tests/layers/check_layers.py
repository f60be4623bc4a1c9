#!/usr/bin/env python3
"""Checks every include under Classes/ against the layer rules in Classes/layers.txt.

Usage: check_layers.py [SOURCE_ROOT]   (default: the checkout this script is in)

Prints one line per include that crosses a rule, naming the file, the line and
the rule, and exits 1; exits 0 when every include keeps to the rules. Faults of
the rule file itself (a folder without a rule, a rule for no folder, an
exception that nothing uses any more) fail the check too, so the rules stay
true.
"""
import os
import re
import sys

RULE_FILE = "Classes/layers.txt"
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
RULE = re.compile(r"^([\w.-]+)\s*:\s*(.*)$")
EXCEPTION = re.compile(r"^([\w.-]+)\s*->\s*(\S+)$")


class Rules:
    def __init__(self, root):
        self.allowed = {}     # folder -> (set of folders, or None for anything; line number)
        self.exceptions = {}  # (folder, header) -> line number
        self.errors = []
        with open(os.path.join(root, RULE_FILE), encoding="utf-8") as rules:
            for number, raw in enumerate(rules, 1):
                line = raw.split("#", 1)[0].strip()
                exception, rule = EXCEPTION.match(line), RULE.match(line)
                if not line:
                    continue
                if exception:
                    self.exceptions[(exception.group(1), exception.group(2))] = number
                elif rule:
                    folder, targets = rule.group(1), rule.group(2).split()
                    if folder in self.allowed:
                        self.errors.append(f"{RULE_FILE}:{number}: a second rule for {folder}")
                    self.allowed[folder] = (None if targets == ["*"] else set(targets), number)
                else:
                    self.errors.append(f"{RULE_FILE}:{number}: neither a rule nor an exception: {line}")

    def permits(self, folder, target):
        targets, _ = self.allowed[folder]
        return targets is None or target == folder or target in targets

    def describe(self, folder):
        targets, number = self.allowed[folder]
        what = ", ".join(sorted(targets)) if targets else "nothing else"
        return f"{folder} may include {what} ({RULE_FILE}:{number})"


def project_header(classes, folders, including_file, kind, name):
    """(folder, header) for a header under Classes/, None for the system's and
    the dependencies' headers, ("", name) for a quoted name found nowhere."""
    first = name.split("/", 1)[0]
    if "/" in name and first in folders:
        return first, os.path.normpath(name)
    if kind == "<":
        return None
    beside = os.path.normpath(os.path.join(os.path.dirname(including_file), name))
    relative = os.path.relpath(beside, classes)
    if os.path.exists(beside) and not relative.startswith(".."):
        return relative.split(os.sep)[0], relative
    return "", name


def sources(classes, folder):
    for directory, subfolders, files in os.walk(os.path.join(classes, folder)):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def check(root):
    classes = os.path.join(root, "Classes")
    rules = Rules(root)
    problems = list(rules.errors)
    folders = sorted(entry for entry in os.listdir(classes) if os.path.isdir(os.path.join(classes, entry)))
    for folder in folders:
        if folder not in rules.allowed:
            problems.append(f"Classes/{folder}/: no rule in {RULE_FILE}; add one")
    for folder, (targets, number) in sorted(rules.allowed.items()):
        for name in sorted({folder} | (targets or set())):
            if name not in folders:
                problems.append(f"{RULE_FILE}:{number}: there is no folder Classes/{name}/")
    used = set()
    for folder in folders:
        if folder not in rules.allowed:
            continue
        for path in sources(classes, folder):
            shown = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    found = match and project_header(classes, folders, path, match.group(1), match.group(2))
                    if not found:
                        continue
                    target, header = found
                    if target == "":
                        problems.append(f'{shown}:{number}: includes "{header}", found under no folder of '
                                        'Classes/ (name project headers by their folder: "engine/Node.h")')
                    elif rules.permits(folder, target):
                        continue
                    elif (folder, header) in rules.exceptions:
                        used.add((folder, header))
                    else:
                        problems.append(f'{shown}:{number}: includes "{header}", but {rules.describe(folder)}')
    for (folder, header), number in sorted(rules.exceptions.items(), key=lambda item: item[1]):
        if (folder, header) not in used:
            problems.append(f"{RULE_FILE}:{number}: the exception is not needed (no file of {folder} includes "
                            f"{header} beyond its rule); remove it")
    return problems


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer rules: {len(problems)} problem(s)")
        return 1
    print(f"layer rules: every include under Classes/ keeps to {RULE_FILE}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
