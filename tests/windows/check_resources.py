#!/usr/bin/env python3
"""Every Windows program carries its manifest and its version information,
read out of the .exe itself: a manifest that asks to run as the invoker
(so Windows never takes a program for an installer and asks for
elevation) and names the Windows versions it is made for, and a version
resource with the release and the program's own description.

Usage: check_resources.py --version 1.1.0 --program NAME=EXE [--program ...]"""
import argparse
import re
import struct
import sys

RT_VERSION = 16
RT_MANIFEST = 24
# Windows Vista, 7, 8, 8.1, 10 and 11.
SUPPORTED_OS = ["e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"]


def resources(image):
    """{(type, id): bytes} of the image's resources, the first language of each."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    sections, optional_size = struct.unpack_from("<H", image, pe + 6)[0], struct.unpack_from("<H", image, pe + 20)[0]
    optional = pe + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x10B:
        raise ValueError("not a PE32 image")
    resource_rva, _ = struct.unpack_from("<II", image, optional + 96 + 2 * 8)
    if resource_rva == 0:
        return {}
    table = optional + optional_size
    spans = []
    for number in range(sections):
        size, address, _, raw = struct.unpack_from("<IIII", image, table + number * 40 + 8)
        spans.append((address, size, raw))

    def offset(rva):
        for address, size, raw in spans:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} lies in no section")

    base = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", image, base + directory + 12)
        for number in range(named + numbered):
            name, target = struct.unpack_from("<II", image, base + directory + 16 + number * 8)
            yield name, target

    found = {}
    for kind, types in entries(0):
        for name, names in entries(types & 0x7FFFFFFF):
            _, leaf = next(entries(names & 0x7FFFFFFF))
            data_rva, size = struct.unpack_from("<II", image, base + leaf)
            found[(kind, name)] = image[offset(data_rva):offset(data_rva) + size]
    return found


def version_strings(block):
    """The fixed file version and the strings of a VS_VERSIONINFO block."""
    strings = {}
    fixed = None

    def walk(at, end):
        nonlocal fixed
        while at + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", block, at)
            if length == 0:
                break
            key_end = block.index(b"\0\0", at + 6)
            while (key_end - at - 6) % 2:
                key_end = block.index(b"\0\0", key_end + 1)
            key = block[at + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if key == "VS_VERSION_INFO":
                signature, _, ms, ls = struct.unpack_from("<IIII", block, value)
                if signature == 0xFEEF04BD:
                    fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
                walk((value + value_length + 3) & ~3, at + length)
            elif key in ("StringFileInfo", "VarFileInfo") or re.fullmatch(r"[0-9A-Fa-f]{8}", key):
                walk(value, at + length)
            elif kind == 1:
                strings[key] = block[value:value + 2 * value_length].decode("utf-16-le").rstrip("\0")
            at = (at + length + 3) & ~3

    walk(0, len(block))
    return fixed, strings


def failures(name, path, version):
    with open(path, "rb") as program:
        found = resources(program.read())
    manifest = found.get((RT_MANIFEST, 1))
    if manifest is None:
        yield "no manifest (resource type 24, id 1)"
    else:
        text = manifest.decode("utf-8")
        if not re.search(r'<requestedExecutionLevel\s+level="asInvoker"', text):
            yield "the manifest does not ask to run as the invoker"
        missing = [guid for guid in SUPPORTED_OS if guid not in text.lower()]
        if missing:
            yield f"the manifest does not name the Windows versions {missing}"
        if "activeCodePage" in text:
            yield "the manifest sets a code page: the collation depends on the system's"
    block = next((data for (kind, _), data in found.items() if kind == RT_VERSION), None)
    if block is None:
        yield "no version resource"
        return
    fixed, strings = version_strings(block)
    expected = tuple(int(part) for part in version.split(".")) + (0,)
    if fixed != expected:
        yield f"the fixed file version is {fixed}, not {expected}"
    for key in ("FileVersion", "ProductVersion"):
        if strings.get(key) != version:
            yield f"{key} is {strings.get(key)!r}, not {version!r}"
    if strings.get("OriginalFilename") != f"{name}.exe":
        yield f"OriginalFilename is {strings.get('OriginalFilename')!r}"
    if not strings.get("FileDescription"):
        yield "no FileDescription"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--program", action="append", required=True, help="NAME=EXE")
    args = parser.parse_args()
    failed = 0
    for name, _, path in (program.partition("=") for program in args.program):
        found = list(failures(name, path, args.version))
        for failure in found:
            print(f"FAIL {name}.exe: {failure}")
        if not found:
            print(f"PASS {name}.exe: manifest (as invoker, Vista to 11) and version {args.version}")
        failed += bool(found)
    print(f"{len(args.program) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
