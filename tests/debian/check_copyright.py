#!/usr/bin/env python3
"""debian/copyright says what LICENSE says: its holders and years, and the
licence's text word for word in the paragraph of its Expat licence."""
import argparse
import re
import sys


def licence_parts(text):
    """The holders ("2026 the console_runtime authors") and the permission
    text that follows the copyright line, as paragraphs of words."""
    holders = re.search(r"^Copyright \(c\) (.+)$", text, re.MULTILINE)
    permission = text[holders.end():]
    return holders.group(1), [paragraph.split() for paragraph in permission.strip().split("\n\n")]


def copyright_parts(text):
    holders = re.search(r"^Copyright: (.+)$", text, re.MULTILINE).group(1)
    paragraphs = text.split("\n\n")
    licence = next(paragraph for paragraph in paragraphs if paragraph.startswith("License: Expat\n "))
    body = [line[1:] for line in licence.splitlines()[1:]]  # each line indented by one blank
    text = "\n".join("" if line == "." else line for line in body)
    return holders, [paragraph.split() for paragraph in text.split("\n\n")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--licence", required=True)
    parser.add_argument("--copyright", required=True)
    args = parser.parse_args()
    with open(args.licence) as licence, open(args.copyright) as copyright_file:
        expected, found = licence_parts(licence.read()), copyright_parts(copyright_file.read())
    if found != expected:
        print(f"FAIL debian/copyright is not LICENSE:\n  holders {found[0]!r}, LICENSE {expected[0]!r}"
              + ("" if found[1] == expected[1] else "\n  the licence's text differs"))
        sys.exit(1)
    print("PASS debian/copyright holds LICENSE's holders and text")


if __name__ == "__main__":
    main()
