#!/usr/bin/env python3
"""Checks that every include of the program's own files points down the floors, or stays on
its own floor: host/ at the bottom, then base/, terrain/, lifting/, scaling/, and control/ on
top. The companion programs, each in a folder of its own, stand on the floor they share
(companion/), on base/ and the stages, never on control/ nor on each other. Tests may also include the test support in tests/ and the tile writer in tools/.

    check_layers.py SOURCE_FOLDER
"""

import os
import re
import sys

FLOORS = ["host", "base", "terrain", "lifting", "scaling", "control"]
COMPANION_FLOOR = "companion"  # what the companion programs share, above the converter's floors
COMPANIONS = ["tiles", "batch", "view", "check", "locate", "import", "export"]  # programs beside the converter
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def floor_of(folder):
    if folder in FLOORS:
        return FLOORS.index(folder)
    if folder == COMPANION_FLOOR:
        return len(FLOORS)
    if folder in COMPANIONS:
        return len(FLOORS) + 1
    return None


def main(root):
    wrong = []
    checked = 0
    for folder in FLOORS + [COMPANION_FLOOR] + COMPANIONS:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for here, _, names in os.walk(top):
            for name in sorted(names):
                if not name.endswith((".cc", ".h", ".c")):
                    continue
                path = os.path.join(here, name)
                # Tests beside the code, and the end-to-end tests of a program with their support.
                is_test = name.endswith("_test.cc") or "e2e" in os.path.relpath(here, top).split(os.sep)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        checked += 1
                        target = match.group(1)
                        if target in ("tests", "tools") and is_test:
                            continue
                        mine, theirs = floor_of(folder), floor_of(target)
                        above_the_run = folder == COMPANION_FLOOR or folder in COMPANIONS
                        allowed = theirs is not None and theirs <= mine and not (
                            above_the_run and target == "control") and not (
                            folder in COMPANIONS and target in COMPANIONS and target != folder)
                        if not allowed:
                            wrong.append(f"{os.path.relpath(path, root)}:{number}: {folder}/ "
                                         f"includes {target}/, which is not below it")
    for line in wrong:
        print(line)
    print(f"layers: {checked} includes checked, {len(wrong)} pointing the wrong way")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
