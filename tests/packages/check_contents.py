#!/usr/bin/env python3
"""What an installation and each package hold, file by file: nothing
missing, nothing more (no test programs, no internal headers). The ZIP's
programs are PE32 console programs; the .deb of the programs depends on the
C library alone.

Each check prints PASS or FAIL with what differs."""
import argparse
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import zipfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PROGRAMS = ["array_highest", "array_update", "bisect_lookup", "scan_lookup", "weekly_sales"]
# The build type of the presets names one of the exported target files.
CMAKE_PACKAGE = ["console_runtimeConfig.cmake", "console_runtimeConfigVersion.cmake",
                 "console_runtime-targets.cmake", "console_runtime-targets-relwithdebinfo.cmake",
                 "phone_book-targets.cmake", "phone_book-targets-relwithdebinfo.cmake"]
PE32 = re.compile(r"^PE32 executable \(console\) Intel 80386, for MS Windows")


def public_headers():
    headers = []
    for library in ("console_runtime", "phone_book"):
        root = os.path.join(SOURCE, library, "include")
        for folder, _, files in os.walk(root):
            headers += [os.path.relpath(os.path.join(folder, name), root) for name in files]
    return headers


def programs_component(windows):
    if windows:
        return [f"bin/{name}.exe" for name in PROGRAMS] + ["README.md"]
    return [f"bin/{name}" for name in PROGRAMS] + ["share/doc/console-programs/README.md"]


def development_component():
    return ([f"include/{header}" for header in public_headers()]
            + ["lib/libconsole_runtime.a", "lib/libphone_book.a"]
            + [f"lib/cmake/console_runtime/{name}" for name in CMAKE_PACKAGE])


def files_below(root):
    return [os.path.relpath(os.path.join(folder, name), root) for folder, _, files in os.walk(root) for name in files]


def difference(found, expected):
    """What is missing and what is more, or nothing when they agree."""
    found, expected = set(found), set(expected)
    text = ""
    if expected - found:
        text += "  missing: " + " ".join(sorted(expected - found)) + "\n"
    if found - expected:
        text += "  more:    " + " ".join(sorted(found - expected)) + "\n"
    return text


def deb_files(deb):
    listing = subprocess.run(["dpkg-deb", "-c", deb], stdout=subprocess.PIPE, check=True, text=True).stdout
    names = [line.split(None, 5)[5] for line in listing.splitlines()]
    return [name[len("./"):] for name in names if not name.endswith("/")]


def deb_field(deb, field):
    return subprocess.run(["dpkg-deb", "-f", deb, field], stdout=subprocess.PIPE, check=True,
                          text=True).stdout.strip()


def zip_checks(path, top):
    with zipfile.ZipFile(path) as archive:
        names = [name for name in archive.namelist() if not name.endswith("/")]
        yield "the ZIP holds the five programs and the README", difference(
            names, [f"{top}/{name}" for name in programs_component(windows=True)])
        with tempfile.TemporaryDirectory() as folder:
            for name in PROGRAMS:
                member = f"{top}/bin/{name}.exe"
                if member not in names:
                    continue
                archive.extract(member, folder)
                kind = subprocess.run(["file", "-b", os.path.join(folder, member)], stdout=subprocess.PIPE,
                                      check=True, text=True).stdout.strip()
                yield f"{name}.exe is a PE32 console program for x86", "" if PE32.match(kind) else f"  {kind}\n"


def deb_checks(packages, version):
    programs = os.path.join(packages, f"console-programs_{version}_amd64.deb")
    development = os.path.join(packages, f"console-runtime-dev_{version}_amd64.deb")
    yield "the programs' .deb holds the programs under /usr/bin and the README", difference(
        deb_files(programs), [f"usr/{name}" for name in programs_component(windows=False)])
    depends = deb_field(programs, "Depends")
    yield "the programs' .deb depends on the C library alone", (
        "" if re.fullmatch(r"libc6 \(>= [0-9.]+\)", depends) else f"  Depends: {depends}\n")
    recommends = deb_field(programs, "Recommends")
    yield "the programs' .deb recommends the locales", "" if recommends == "locales" else f"  {recommends}\n"
    for deb, name in ((programs, "console-programs"), (development, "console-runtime-dev")):
        fields = (deb_field(deb, "Package"), deb_field(deb, "Version"), deb_field(deb, "Architecture"))
        yield f"{name}: name, version and architecture", (
            "" if fields == (name, version, "amd64") else f"  {fields}\n")
    yield "the runtime's .deb holds the library, its headers and its CMake package under /usr", difference(
        deb_files(development), [f"usr/{name}" for name in development_component()])
    yield "the runtime's .deb needs nothing to be installed", (
        "" if deb_field(development, "Depends") == "" else f"  Depends: {deb_field(development, 'Depends')}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--linux-prefix", required=True, help="where cmake --install put the Linux build")
    parser.add_argument("--windows-prefix", required=True, help="where cmake --install put the Windows build")
    parser.add_argument("--packages", required=True, help="the folder the package presets fill")
    args = parser.parse_args()

    whole_linux = programs_component(windows=False) + development_component()
    whole_windows = programs_component(windows=True) + development_component()
    linux_top = f"console-programs-{args.version}-linux-x86_64"
    windows_top = f"console-programs-{args.version}-windows-x86"

    def checks():
        yield "cmake --install of the Linux build", difference(files_below(args.linux_prefix), whole_linux)
        yield "cmake --install of the Windows build", difference(files_below(args.windows_prefix), whole_windows)
        with tarfile.open(os.path.join(args.packages, f"{linux_top}.tar.gz")) as archive:
            names = [member.name for member in archive.getmembers() if not member.isdir()]
        yield "the .tar.gz holds the whole Linux install tree", difference(
            names, [f"{linux_top}/{name}" for name in whole_linux])
        yield from zip_checks(os.path.join(args.packages, f"{windows_top}.zip"), windows_top)
        yield from deb_checks(args.packages, args.version)

    passed = failed = 0
    for name, differs in checks():
        if differs:
            print(f"FAIL {name}\n{differs}", end="")
            failed += 1
        else:
            print(f"PASS {name}")
            passed += 1
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
