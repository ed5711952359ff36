#!/usr/bin/env python3
"""The runtime built as part of a user's project (parent/), taken by
add_subdirectory from the tree and by FetchContent from an archive of it:
the parent's program and its shared library on
console_runtime::console_runtime run to the byte and the library's reports
resolve with addr2line; the parent's install holds nothing of ours, or the
runtime's development files alone where the parent asks for them
(CONSOLE_RUNTIME_INSTALL); the parent's cache holds no variable of ours but
our options; and with everything on, every target of ours carries our
prefix (the parent checks that as it configures).

Each check prints PASS or FAIL with what differs."""
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PARENT = os.path.join(SOURCE, "tests", "subproject", "parent")
sys.path.insert(0, os.path.join(SOURCE, "tests", "packages"))

from check_contents import development_component, difference, files_below  # noqa: E402

PARENT_INSTALL = ["bin/savings", "bin/savings_by_library", "lib/libsavings_dialogue.so"]
# Ours, in the parent's cache: our options, and what CMake keeps for any project().
OURS = re.compile(r"^(CONSOLE_[A-Z0-9_]+|console_programs_(SOURCE_DIR|BINARY_DIR|IS_TOP_LEVEL))$")
# The parent's own, and FetchContent's.
PARENTS = re.compile(r"^(TAKE_RUNTIME_BY|RUNTIME_SOURCE|CMAKE_COMPILE_WARNING_AS_ERROR|savings_parent_[A-Z_]+"
                     r"|FETCHCONTENT_[A-Z0-9_]+)$")


def run(command, log):
    with open(log, "w") as output:
        done = subprocess.run(command, stdout=output, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        with open(log) as output:
            sys.stdout.write(output.read())
        raise SystemExit(f"FAIL {' '.join(command)}")


def build_tree(build):
    run(["cmake", "--build", build, "--parallel", str(min(os.cpu_count() or 1, 8))], build + "-build.log")


def configure(build, how, source, *options):
    run(["cmake", "-S", PARENT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
         "-DCMAKE_COMPILE_WARNING_AS_ERROR=ON", f"-DTAKE_RUNTIME_BY={how}", f"-DRUNTIME_SOURCE={source}", *options],
        build + ".log")


def cache_names(build):
    names = set()
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if re.match(r"^[A-Za-z_]", line):
                name = line.split(":", 1)[0]
                if not name.endswith("-ADVANCED"):
                    names.add(name)
    return names


def bare_cache(work):
    """The cache of a project of nothing but its languages."""
    folder = os.path.join(work, "bare")
    os.makedirs(folder)
    with open(os.path.join(folder, "CMakeLists.txt"), "w") as lists:
        lists.write("cmake_minimum_required(VERSION 3.25)\nproject(bare LANGUAGES CXX)\n")
    run(["cmake", "-S", folder, "-B", folder + "/build", "-G", "Ninja"], folder + ".log")
    return cache_names(folder + "/build")


def archive_of_the_tree(work):
    """The tree's files (as git sees them, changes included) as a release's
    source archive, taken by a file:// URL: no network."""
    listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "-z"], cwd=SOURCE,
                            stdout=subprocess.PIPE, check=True).stdout.decode().split("\0")
    path = os.path.join(work, "console-runtime.tar.gz")
    with tarfile.open(path, "w:gz") as archive:
        for name in filter(None, listed):
            if os.path.exists(os.path.join(SOURCE, name)):
                archive.add(os.path.join(SOURCE, name), arcname=f"console-runtime/{name}", recursive=False)
    return "file://" + path


def programs_run(build):
    table = os.path.join(SOURCE, "tests", "packages", "monthly_savings_cases.py")
    for program in ("savings", "savings_by_library"):
        done = subprocess.run([sys.executable, os.path.join(SOURCE, "tests", "e2e", "run_e2e.py"), "--table", table,
                               "--program", os.path.join(build, program)], stdout=subprocess.PIPE, text=True)
        yield f"{program}: monthly_savings's table", "" if done.returncode == 0 else done.stdout
    done = subprocess.run([sys.executable, os.path.join(SOURCE, "tests", "locations", "check_locations.py"),
                           "--program", os.path.join(build, "savings_by_library"),
                           "--debug-file", os.path.join(build, "libsavings_dialogue.so"),
                           "--source", os.path.join(SOURCE, "examples", "monthly_savings", "monthly_savings.cpp"),
                           "--after", "readReal(deposit);", "--lines", "abc", "--addr2line", "addr2line",
                           # The report lists the library's frames alone: the last is its call of the dialogue.
                           "--caller", "runSavings()=" + os.path.join(PARENT, "savings_library.cpp")],
                          stdout=subprocess.PIPE, text=True)
    yield "the library's report resolves with addr2line on the library", "" if done.returncode == 0 else done.stdout


def installed(build, prefix):
    run(["cmake", "--install", build, "--prefix", prefix], build + "-install.log")
    return files_below(prefix)


def checks(work):
    by = {"add_subdirectory": SOURCE, "FetchContent": archive_of_the_tree(work)}
    bare = bare_cache(work)
    for how, source in by.items():
        build = os.path.join(work, how)
        configure(build, how, source)
        build_tree(build)
        yield from ((f"{how}: {name}", differs) for name, differs in programs_run(build))
        yield f"{how}: the parent's install holds the parent's files alone", difference(
            installed(build, os.path.join(work, how + "-installed")), PARENT_INSTALL)
        strangers = sorted(name for name in cache_names(build) - bare if not OURS.match(name)
                           and not PARENTS.match(name))
        yield f"{how}: the parent's cache holds no variable of ours but our options", (
            "" if not strangers else "  more: " + " ".join(strangers) + "\n")

    build = os.path.join(work, "install")
    configure(build, "add_subdirectory", SOURCE, "-DCONSOLE_RUNTIME_INSTALL=ON")
    build_tree(build)
    yield "CONSOLE_RUNTIME_INSTALL: the parent's install holds the runtime's development files, no program", difference(
        installed(build, os.path.join(work, "install-installed")),
        PARENT_INSTALL + development_component(windows=False))

    # The parent fails to configure where a target of ours lacks the prefix.
    build = os.path.join(work, "everything")
    configure(build, "add_subdirectory", SOURCE, "-DCONSOLE_RUNTIME_PROGRAMS=ON", "-DCONSOLE_RUNTIME_TESTS=ON")
    yield "with the programs and the tests on, every target of ours carries the prefix console_", ""


def main():
    work = tempfile.mkdtemp()
    try:
        passed = failed = 0
        for name, differs in checks(work):
            if differs:
                print(f"FAIL {name}\n{differs}", end="")
                failed += 1
            else:
                print(f"PASS {name}")
                passed += 1
        print(f"{passed} passed, {failed} failed")
        sys.exit(1 if failed else 0)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
