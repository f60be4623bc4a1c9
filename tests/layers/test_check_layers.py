#!/usr/bin/env python3
"""The layer check on small made-up trees: what it lets through and what it names."""
import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

RULES = """\
engine:
runtime: engine  # a comment
appui: engine runtime
# An exception.
engine -> runtime/Value.h
"""


def tree(files, rules=RULES):
    root = tempfile.mkdtemp(prefix="layers-")
    made.append(root)
    files = dict({"Classes/layers.txt": rules, "Classes/engine/Node.h": "", "Classes/runtime/Value.h": "",
                  "Classes/appui/Dialog.h": "", "Classes/engine/Uses.cpp": '#include "runtime/Value.h"\n'}, **files)
    for name, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        with open(os.path.join(root, name), "w", encoding="utf-8") as out:
            out.write(text)
    return root


made = []


class LayerCheckTest(unittest.TestCase):
    def tearDown(self):
        while made:
            shutil.rmtree(made.pop())

    def test_includes_within_the_rules_pass(self):
        root = tree({"Classes/runtime/blocks/Step.cpp":
                     '#include <vector>\n#include "engine/Node.h"\n#include "runtime/Value.h"\n#include "Step.h"\n',
                     "Classes/runtime/blocks/Step.h": "",
                     "Classes/appui/Dialog.cpp": '#include "appui/Dialog.h"\n  #  include "runtime/Value.h"\n'})
        self.assertEqual(check_layers.check(root), [])

    def test_a_crossing_names_the_file_the_line_and_the_rule(self):
        rule = "runtime may include engine (Classes/layers.txt:2)"
        cases = [
            ('#include "engine/Node.h"\n#include "appui/Dialog.h"\n', 2, "appui/Dialog.h"),
            ("#include <appui/Dialog.h>\n", 1, "appui/Dialog.h"),
            ('#include "../../appui/Dialog.h"\n', 1, "appui/Dialog.h"),
        ]
        for text, line, header in cases:
            with self.subTest(text=text):
                problems = check_layers.check(tree({"Classes/runtime/sub/A.cpp": text}))
                self.assertEqual(problems, [f'Classes/runtime/sub/A.cpp:{line}: includes "{header}", but {rule}'])

    def test_the_rule_file_stays_true(self):
        cases = [
            ({"Classes/player/Screen.cpp": ""}, RULES, "Classes/player/: no rule in Classes/layers.txt; add one"),
            ({}, RULES + "widget: engine\n", "Classes/layers.txt:6: there is no folder Classes/widget/"),
            ({"Classes/engine/Uses.cpp": ""}, RULES,
             "Classes/layers.txt:5: the exception is not needed (no file of engine includes runtime/Value.h "
             "beyond its rule); remove it"),
            ({}, RULES + "engine: runtime\n", "Classes/layers.txt:6: a second rule for engine"),
            ({}, RULES + "engine includes nothing\n",
             "Classes/layers.txt:6: neither a rule nor an exception: engine includes nothing"),
            ({"Classes/appui/B.cpp": '#include "Missing.h"\n'}, RULES,
             'Classes/appui/B.cpp:1: includes "Missing.h", found under no folder of Classes/ '
             '(name project headers by their folder: "engine/Node.h")'),
        ]
        for files, rules, problem in cases:
            with self.subTest(problem=problem):
                self.assertIn(problem, check_layers.check(tree(files, rules)))


if __name__ == "__main__":
    unittest.main()
