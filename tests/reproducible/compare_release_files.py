#!/usr/bin/env python3
"""Two folders of release files, the same bytes file by file.

    compare_release_files.py FIRST SECOND

Prints PASS or FAIL for each file; for an archive that differs (.tar.gz,
.zip, .deb) also the members that differ, in their bytes or in what the
archive records of them (time, permissions, owner). Exits with 1 when a
file differs or is in one folder alone, or when the folders are empty."""
import argparse
import io
import os
import sys
import tarfile
import zipfile


def ar_members(data):
    """(name, bytes) of each member of an ar archive (a .deb)."""
    at = 8  # "!<arch>\n"
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name, size = header[:16].decode().strip().rstrip("/"), int(header[48:58])
        yield name, data[at + 60:at + 60 + size]
        at += 60 + size + size % 2


def members(name, data):
    """name -> (what the archive records of it, bytes) for each member of an archive."""
    if name.endswith(".zip"):
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            return {info.filename: ((info.date_time, info.external_attr, info.extra), archive.read(info))
                    for info in archive.infolist()}
    if name.endswith((".tar.gz", ".tar.xz", ".tar.zst", ".tar")):
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            return {info.name: ((info.mtime, info.mode, info.uid, info.gid, info.uname, info.gname, info.linkname),
                                archive.extractfile(info).read() if info.isfile() else b"")
                    for info in archive.getmembers()}
    if name.endswith(".deb"):
        found = {}
        for member, content in ar_members(data):
            found[member] = ((), content)
            if member.startswith(("control.tar", "data.tar")):
                found.update({f"{member}/{inner}": recorded for inner, recorded in members(member, content).items()})
        return found
    return None


def differing_members(name, first, second):
    ours, theirs = members(name, first), members(name, second)
    if ours is None or theirs is None:
        return []
    lines = []
    for member in sorted(set(ours) | set(theirs)):
        if member not in ours or member not in theirs:
            lines.append(f"  {member}: in one build only")
        elif ours[member][0] != theirs[member][0]:
            lines.append(f"  {member}: recorded as {ours[member][0]} and as {theirs[member][0]}")
        elif ours[member][1] != theirs[member][1]:
            lines.append(f"  {member}: other bytes")
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("first")
    parser.add_argument("second")
    args = parser.parse_args()
    # The files; a folder is cpack's work.
    names = sorted({name for folder in (args.first, args.second) for name in os.listdir(folder)
                    if os.path.isfile(os.path.join(folder, name))})
    failed = 0
    for name in names:
        paths = [os.path.join(folder, name) for folder in (args.first, args.second)]
        if not all(os.path.isfile(path) for path in paths):
            print(f"FAIL {name}: made by one build only")
            failed += 1
            continue
        first, second = (open(path, "rb").read() for path in paths)
        if first == second:
            print(f"PASS {name}: the same {len(first)} bytes")
            continue
        failed += 1
        print(f"FAIL {name}: other bytes")
        for line in differing_members(name, first, second):
            print(line)
    print(f"{len(names) - failed} the same, {failed} not")
    sys.exit(1 if failed or not names else 0)


if __name__ == "__main__":
    main()
