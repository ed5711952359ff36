#!/usr/bin/env python3
"""The runtime's rooms stand one above another: no two folders below its
sources include each other, directly or through others (a room's OS rooms,
such as platform/posix/, count as folders of their own), and no file includes
one that includes it back."""

import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SUFFIXES = {".cpp", ".hpp", ".h", ".c"}


def includes_of(sources, public):
    """Each source file (relative to `sources`) and the runtime's files it
    includes; a public header is named as `<public>/...`."""
    roots = [(sources, ""), (public, "<public>/")]
    files = {}
    for root, prefix in roots:
        for path in sorted(root.rglob("*")):
            if path.suffix in SUFFIXES:
                files[prefix + path.relative_to(root).as_posix()] = path
    graph = {}
    for name, path in files.items():
        targets = []
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            # As the compiler looks: beside the file first, then the
            # runtime's own folder, then the public headers.
            for root, prefix in [(path.parent, None)] + roots:
                candidate = root / included
                if candidate.is_file():
                    for base, base_prefix in roots:
                        resolved = candidate.resolve()
                        if resolved.is_relative_to(base.resolve()):
                            targets.append(base_prefix + resolved.relative_to(base.resolve()).as_posix())
                            break
                    break
        graph[name] = targets
    return graph


def folder_graph(graph):
    """The folders below the sources and the folders their files include."""
    folders = {}
    for name, targets in graph.items():
        if name.startswith("<public>/") or "/" not in name:
            continue
        folder = name.rsplit("/", 1)[0]
        folders.setdefault(folder, set())
        for target in targets:
            if target.startswith("<public>/") or "/" not in target:
                continue
            other = target.rsplit("/", 1)[0]
            if other != folder:
                folders[folder].add(other)
                folders.setdefault(other, set())
    return folders


def cycles(graph):
    """The groups of nodes that reach each other (Tarjan's strongly connected
    components), each of more than one node or of a node that reaches itself."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        # An explicit stack: an include chain can be deeper than Python's recursion.
        work = [(node, iter(graph.get(node, ())))]
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        while work:
            current, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = len(index)
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(graph.get(successor, ()))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[current] = min(low[current], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[current])
            if low[current] == index[current]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == current:
                        break
                if len(group) > 1 or current in graph.get(current, ()):
                    found.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def problems(sources, public):
    graph = includes_of(sources, public)
    found = []
    for group in cycles(folder_graph(graph)):
        found.append("folders that include each other: " + ", ".join(f + "/" for f in group))
    for group in cycles(graph):
        found.append("files that include each other: " + ", ".join(group))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sources", type=Path, required=True, help="the runtime's own sources (src/)")
    parser.add_argument("--public", type=Path, required=True, help="the runtime's public headers (include/)")
    args = parser.parse_args()
    found = problems(args.sources, args.public)
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
