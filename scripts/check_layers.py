#!/usr/bin/env python3
"""Checks that the project's includes run one way, down the layers.

Every source folder belongs to one unit below; a file may include headers of
its own unit and of the units of lower layers, never of its own layer's other
units nor of a higher layer. Tests, test helpers, fixtures and benchmarks
(they wire the layers together to run them) are not checked.

Usage: check_layers.py [SOURCE_DIR]. Prints each include that runs the other
way, with its file and line, and exits 1 when there is one; 0 otherwise.
The libraries' links are checked in the same order by cmake/qv_layers.cmake.
"""
import os
import re
import sys

# Bottom up. Units of one row are peers: neither includes the other.
LAYERS = [
    ["platform/error"],
    ["platform/home", "platform/text", "platform/time"],
    ["platform/file"],
    ["platform/registry"],
    ["platform/com"],
    ["platform/currency", "platform/eventlog", "platform/process"],
    ["platform/ui"],
    ["platform/qt"],
    ["common/files"],
    ["common/env"],
    ["common/data"],
    ["suite"],
    ["suite/tamblo"],
    ["suite/standin"],
    ["server/interface"],
    ["server/core"],
    ["server/generators"],
    [
        "server/generators/accounting",
        "server/generators/financial",
        "server/generators/inventory",
        "server/generators/taxbook",
        "server/generators/assets",
    ],
    ["server/com", "server/validacao"],
    ["tools/in68", "client", "viewer"],
]

# Includes that run the other way for a reason written where they are.
# Each entry: (including unit, included header).
ADMITTED = set()

TEST_NAME = re.compile(r"(_test|_teste|_test_util)\.(cpp|h)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SKIPPED_DIRS = {"testdata", "bench", "tests", "build", ".git", "demo"}


def rank_of_units():
    ranks = {}
    for rank, row in enumerate(LAYERS):
        for unit in row:
            ranks[unit] = rank
    return ranks


def unit_of(path, ranks):
    """The longest unit that holds `path` (a path relative to the root)."""
    folder = os.path.dirname(path)
    while folder:
        if folder in ranks:
            return folder
        folder = os.path.dirname(folder)
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    ranks = rank_of_units()
    faults = []
    for top in ("platform", "common", "suite", "server", "tools", "client", "viewer"):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")) or TEST_NAME.search(name):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                own = unit_of(path, ranks)
                if own is None:
                    faults.append(f"{path}: its folder has no layer in scripts/check_layers.py")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    header = match.group(1)
                    if not os.path.exists(os.path.join(root, header)):
                        continue  # a generated header or one of a library
                    other = unit_of(header, ranks)
                    if other is None or other == own or (own, header) in ADMITTED:
                        continue
                    if ranks[other] >= ranks[own]:
                        line = text.count("\n", 0, match.start()) + 1
                        where = "beside" if ranks[other] == ranks[own] else "above"
                        faults.append(
                            f"{path}:{line}: includes {header}, of {other}, a layer {where} {own}"
                        )
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
