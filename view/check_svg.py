#!/usr/bin/env python3
"""Checks that each picture is well-formed XML whose root is an SVG element, with a real XML
parser (the tests of orolift-view run it on every picture they make).

    check_svg.py PICTURE.svg...
"""

import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}svg"


def main(paths):
    wrong = 0
    for path in paths:
        try:
            root = ElementTree.parse(path).getroot()
        except ElementTree.ParseError as error:
            print(f"{path}: not well-formed: {error}")
            wrong += 1
            continue
        if root.tag != SVG:
            print(f"{path}: the root is {root.tag}, not an SVG element")
            wrong += 1
    return 1 if wrong or not paths else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
