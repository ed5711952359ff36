#!/usr/bin/env python3
"""Writes a module's address-to-line map for the page, from its debug
information: which line of the program's own source each code address
belongs to, so that the page marks where a report's location points with
no symbolizer of its own.

    make_line_map.py --dwarfdump llvm-dwarfdump-19 --source weekly_sales.cpp \\
        weekly_sales.wasm weekly_sales.lines.json

The map is a JSON object: "source", the source's file name, and "rows",
[address, line] pairs in address order; an address belongs to the last row
at or before it, and line 0 is code of no line of the program (the runtime,
the libraries, the gaps between functions)."""
import argparse
import json
import os
import re
import subprocess

FILE_NAME = re.compile(r'^file_names\[\s*(\d+)\]:')
NAME = re.compile(r'^\s+name: "(.*)"')
ROW = re.compile(r'^0x([0-9a-f]+)\s+(\d+)\s+\d+\s+(\d+)\s.*?(end_sequence)?$')


def rows(dump, source):
    """(address, line of `source` or 0) for every row of every line table."""
    files, current = {}, None
    for text in dump.splitlines():
        if text.startswith("debug_line["):
            files, current = {}, None
        elif match := FILE_NAME.match(text):
            current = int(match.group(1))
        elif current is not None and (match := NAME.match(text)):
            files[current] = match.group(1)
            current = None
        elif match := ROW.match(text):
            address, line, file, end = int(match.group(1), 16), int(match.group(2)), int(match.group(3)), match.group(4)
            ours = os.path.basename(files.get(file, "")) == source
            yield address, 0 if end or not ours else line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dwarfdump", required=True)
    parser.add_argument("--source", required=True, help="the program's source file name")
    parser.add_argument("module")
    parser.add_argument("map")
    args = parser.parse_args()
    dump = subprocess.run([args.dwarfdump, "--debug-line", args.module], stdout=subprocess.PIPE, check=True,
                          text=True).stdout
    merged = []
    for address, line in sorted(rows(dump, args.source)):
        if merged and merged[-1][0] == address:
            merged[-1][1] = line  # the last row at an address holds
        elif not merged or merged[-1][1] != line:
            merged.append([address, line])
    if not any(line for _, line in merged):
        raise SystemExit(f"{args.module}: no line of {args.source} in its debug information")
    with open(args.map, "w") as out:
        json.dump({"source": args.source, "rows": merged}, out, separators=(",", ":"))


if __name__ == "__main__":
    main()
