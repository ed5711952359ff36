#!/usr/bin/env python3
"""The release's version is the one project() in CMakeLists.txt gives; the
places that must repeat it agree: the newest release in CHANGELOG.md (dated,
below an "Unreleased" section for what follows), the page's package.json
and its lock file, and every release file the README names.

    check_version.py --version 1.2.0 --source <source tree>"""
import argparse
import json
import os
import re
import sys

RELEASE = re.compile(r"^## (\d+\.\d+\.\d+) \((\d{4}-\d\d-\d\d \d\d:\d\d)\)$", re.M)
# console-programs-1.2.0-windows-x86.zip, console-programs_1.2.0_amd64.deb, console-page-1.2.0/, ...
RELEASE_FILE = re.compile(r"console-(?:programs|runtime|page)[a-z-]*[-_](\d+\.\d+\.\d+)(?!\.?\d)[\w.-]*")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()

    def read(name):
        with open(os.path.join(args.source, name)) as file:
            return file.read()

    def checks():
        """(what, the version it gives)"""
        changes = read("CHANGELOG.md")
        releases = RELEASE.findall(changes)
        yield "the newest release in CHANGELOG.md", releases[0][0] if releases else "none"
        yield "web/package.json", json.loads(read("web/package.json"))["version"]
        lock = json.loads(read("web/package-lock.json"))
        yield "web/package-lock.json", lock["version"]
        yield "web/package-lock.json's own package", lock["packages"][""]["version"]
        for name in sorted({match.group(0) for match in RELEASE_FILE.finditer(read("README.md"))}):
            yield f"the README's {name}", RELEASE_FILE.fullmatch(name).group(1)

    failed = 0
    for what, version in checks():
        if version == args.version:
            print(f"PASS {what}: {version}")
        else:
            print(f"FAIL {what}: {version}, not {args.version}")
            failed += 1
    if re.findall(r"^## (.*)$", read("CHANGELOG.md"), re.M)[:1] == ["Unreleased"]:
        print("PASS CHANGELOG.md opens with an Unreleased section")
    else:
        print("FAIL CHANGELOG.md opens with no Unreleased section for what follows the release")
        failed += 1
    sys.exit(1 if failed else 0)

if __name__ == "__main__":
    main()
