#!/usr/bin/env python3
"""What an installation and each package hold, file by file: nothing
missing, nothing more (no test programs, no internal headers). The install
tree and the .tar.gz have the plain layout (lib/) and no Debian-only file.
The ZIPs' programs are PE32 console programs and their debug information is
in a ZIP of its own. The .deb files, from the source package: the programs'
holds them stripped, depends on the C library alone, and has its debug
information in the -dbgsym .deb Debian's helpers make; the runtime's has its
libraries in the multiarch folder, its own description and depends on what
a C++ program is built with.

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
                 "console_runtime-targets.cmake", "console_runtime-targets-relwithdebinfo.cmake"]
PKG_CONFIG = ["console_runtime.pc", "console_runtime-phone_book.pc"]
LIBRARIES = ["libconsole_runtime.a", "libconsole_runtime_phone_book.a"]
PE32 = re.compile(r"^PE32 executable \(console\) Intel 80386, for MS Windows")
MULTIARCH = "lib/x86_64-linux-gnu"
UPSTREAM_DOCUMENTS = ["README.md", "LICENSE", "CHANGELOG.md"]
# What each .deb's doc folder holds (the README compressed, as Debian's
# helpers compress every document of its size).
DEBIAN_DOCUMENTS = ["copyright", "changelog.gz"]


def public_headers():
    """The installed headers, below include/console_runtime/: each library's
    own and the generated version header."""
    headers = ["console_runtime/version.hpp"]
    for library in ("console_runtime", "phone_book"):
        root = os.path.join(SOURCE, library, "include")
        for folder, _, files in os.walk(root):
            headers += [os.path.relpath(os.path.join(folder, name), root) for name in files]
    return [f"include/console_runtime/{header}" for header in headers]


def programs_component(windows):
    if windows:
        return [f"bin/{name}.exe" for name in PROGRAMS] + UPSTREAM_DOCUMENTS
    return ([f"bin/{name}" for name in PROGRAMS] + [f"share/man/man1/{name}.1.gz" for name in PROGRAMS]
            + [f"share/doc/console-programs/{name}" for name in UPSTREAM_DOCUMENTS])


def programs_deb():
    return ([f"usr/bin/{name}" for name in PROGRAMS] + [f"usr/share/man/man1/{name}.1.gz" for name in PROGRAMS]
            + [f"usr/share/doc/console-programs/{name}" for name in DEBIAN_DOCUMENTS + ["README.md.gz"]]
            + ["usr/share/lintian/overrides/console-programs"])


def debug_component():
    return [f"bin/{name}.debug" for name in PROGRAMS]


def development_component(windows, libdir="lib"):
    files = (public_headers() + [f"{libdir}/{name}" for name in LIBRARIES]
             + [f"{libdir}/cmake/console_runtime/{name}" for name in CMAKE_PACKAGE]
             + [f"{libdir}/pkgconfig/{name}" for name in PKG_CONFIG])
    if windows:
        return files + ["LICENSE", "CHANGELOG.md"]
    return files


def development_deb():
    return ([f"usr/{name}" for name in development_component(windows=False, libdir=MULTIARCH)]
            + [f"usr/share/doc/console-runtime-dev/{name}" for name in DEBIAN_DOCUMENTS]
            + ["usr/share/lintian/overrides/console-runtime-dev"])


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
    return [name[len("./"):].split(" -> ")[0] for name in names if not name.endswith("/")]


def deb_field(deb, field):
    return subprocess.run(["dpkg-deb", "-f", deb, field], stdout=subprocess.PIPE, check=True,
                          text=True).stdout.strip()


def file_kind(path):
    return subprocess.run(["file", "-b", path], stdout=subprocess.PIPE, check=True, text=True).stdout.strip()


def zip_checks(packages, version):
    """Each ZIP below the folder it unpacks into: the programs' and the
    runtime's their own, the debug information the programs' own."""
    top = f"console-programs-{version}-windows-x86"
    runtime = f"console-runtime-dev-{version}-windows-x86"
    archives = {
        "programs": (f"{top}.zip", top, programs_component(windows=True)),
        "runtime for mingw": (f"{runtime}.zip", runtime, development_component(windows=True)),
        "debug information": (f"console-programs-debug-{version}-windows-x86.zip", top, debug_component()),
    }
    for what, (name, folder, expected) in archives.items():
        with zipfile.ZipFile(os.path.join(packages, name)) as archive:
            names = [member for member in archive.namelist() if not member.endswith("/")]
            yield f"the ZIP of the {what} holds exactly its files, below {folder}/", difference(
                names, [f"{folder}/{file}" for file in expected])
    with zipfile.ZipFile(os.path.join(packages, f"{top}.zip")) as archive, tempfile.TemporaryDirectory() as folder:
        for name in PROGRAMS:
            member = f"{top}/bin/{name}.exe"
            if member not in archive.namelist():
                continue
            archive.extract(member, folder)
            kind = file_kind(os.path.join(folder, member))
            yield f"{name}.exe is a PE32 console program for x86", "" if PE32.match(kind) else f"  {kind}\n"


def deb_checks(packages, version):
    programs = os.path.join(packages, f"console-programs_{version}_amd64.deb")
    debug = os.path.join(packages, f"console-programs-dbgsym_{version}_amd64.deb")
    development = os.path.join(packages, f"console-runtime-dev_{version}_amd64.deb")
    yield "the programs' .deb holds the programs, their manual pages and documents under /usr", difference(
        deb_files(programs), programs_deb())
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["dpkg-deb", "-x", programs, folder], check=True)
        for name in PROGRAMS:
            kind = file_kind(os.path.join(folder, "usr/bin", name))
            yield f"/usr/bin/{name} is stripped", "" if kind.endswith(", stripped") else f"  {kind}\n"
    depends = deb_field(programs, "Depends")
    yield "the programs' .deb depends on the C library alone", (
        "" if re.fullmatch(r"libc6 \(>= [0-9.]+\)", depends) else f"  Depends: {depends}\n")
    recommends = deb_field(programs, "Recommends")
    yield "the programs' .deb recommends the locales", "" if recommends == "locales" else f"  {recommends}\n"

    debug_files = deb_files(debug)
    build_ids = [name for name in debug_files if re.fullmatch(r"usr/lib/debug/\.build-id/[0-9a-f]{2}/[0-9a-f]+\.debug",
                                                              name)]
    # dwz's file holds what the programs' debug information has in common.
    yield "the -dbgsym .deb holds one debug file per program, by build ID, and its doc folder as a link", (
        "" if len(build_ids) == len(PROGRAMS) and set(debug_files) - set(build_ids) == {
            "usr/lib/debug/.dwz/x86_64-linux-gnu/console-programs.debug",
            "usr/share/doc/console-programs-dbgsym"} else f"  {debug_files}\n")
    yield "the -dbgsym .deb depends on exactly its programs' release", (
        "" if deb_field(debug, "Depends") == f"console-programs (= {version})" else f"  {deb_field(debug, 'Depends')}\n")

    for deb, name in ((programs, "console-programs"), (debug, "console-programs-dbgsym"),
                      (development, "console-runtime-dev")):
        fields = (deb_field(deb, "Package"), deb_field(deb, "Version"), deb_field(deb, "Architecture"))
        yield f"{name}: name, version and architecture", (
            "" if fields == (name, version, "amd64") else f"  {fields}\n")
    yield "the runtime's .deb holds the libraries in the multiarch folder, the headers below /usr/include/console_runtime", \
        difference(deb_files(development), development_deb())
    yield "the runtime's .deb installs beside its builds for other architectures (Multi-Arch: same)", (
        "" if deb_field(development, "Multi-Arch") == "same" else f"  {deb_field(development, 'Multi-Arch')!r}\n")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["dpkg-deb", "-x", development, folder], check=True)
        for name in LIBRARIES:
            sections = subprocess.run(["readelf", "--section-headers", "--wide", os.path.join(folder, "usr", MULTIARCH, name)],
                                      stdout=subprocess.PIPE, check=True, text=True).stdout
            debug = sorted(set(re.findall(r"\.debug_\w+", sections)))
            yield f"{name} in the runtime's .deb holds no debug information", (
                "" if not debug else f"  {' '.join(debug)}\n")
    depends = deb_field(development, "Depends")
    yield "the runtime's .deb depends on the C and C++ libraries' development files", (
        "" if "libc6-dev" in depends and "libstdc++" in depends else f"  Depends: {depends}\n")
    summaries = {deb_field(deb, "Description").splitlines()[0] for deb in (programs, development)}
    yield "the two .deb files describe themselves apart", "" if len(summaries) == 2 else f"  {summaries}\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--linux-prefix", required=True, help="where cmake --install put the Linux build")
    parser.add_argument("--windows-prefix", required=True, help="where cmake --install put the Windows build")
    parser.add_argument("--packages", required=True, help="the folder the package presets fill")
    parser.add_argument("--debs", required=True, help="the folder dpkg-buildpackage wrote the .deb files into")
    args = parser.parse_args()

    whole_linux = programs_component(windows=False) + development_component(windows=False)
    whole_windows = programs_component(windows=True) + debug_component() + development_component(windows=True)
    linux_top = f"console-programs-{args.version}-linux-x86_64"

    def checks():
        yield "cmake --install of the Linux build", difference(files_below(args.linux_prefix), whole_linux)
        yield "cmake --install of the Windows build", difference(files_below(args.windows_prefix), whole_windows)
        with tarfile.open(os.path.join(args.packages, f"{linux_top}.tar.gz")) as archive:
            names = [member.name for member in archive.getmembers() if not member.isdir()]
        yield "the .tar.gz holds the whole Linux install tree, in the plain layout", difference(
            names, [f"{linux_top}/{name}" for name in whole_linux])
        yield from zip_checks(args.packages, args.version)
        yield from deb_checks(args.debs, args.version)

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
