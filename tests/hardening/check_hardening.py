#!/usr/bin/env python3
"""The release build hardened as Debian hardens its packages.

    check_hardening.py --dynamic PROGRAM... --static PROGRAM... --runtime LIBRARY

Each dynamically linked program passes Debian's hardening-check. The
statically linked ones pass it with the exceptions a static program takes
on purpose (it starts as fast as the system starts a process, and is
linked at a fixed address, as the lintian override says):
position-independence, and immediate binding, which only a dynamic link
has; the stack protector too, as hardening-check looks for it among the
dynamic symbols alone. Their protection comes with the runtime they are
built on, whose code calls the stack protector's check and fortified
C library functions.

Control-flow protection is left out everywhere: Debian 12's start files on
x86-64 lack its note, so no program of the system has it. Exits with 77
(skipped) where hardening-check is missing."""
import argparse
import shutil
import subprocess
import sys

STATIC_EXCEPTIONS = ["--nopie", "--nobindnow", "--nostackprotector"]


def hardening_check(program, exceptions):
    result = subprocess.run(["hardening-check", "--nocfprotection", *exceptions, program],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return "" if result.returncode == 0 else result.stdout


def undefined_symbols(library):
    listing = subprocess.run(["nm", "--undefined-only", library], stdout=subprocess.PIPE, check=True, text=True).stdout
    return {line.split()[-1] for line in listing.splitlines() if line.strip().startswith("U ")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dynamic", nargs="*", default=[])
    parser.add_argument("--static", nargs="*", default=[])
    parser.add_argument("--runtime", required=True, help="the runtime's static library")
    args = parser.parse_args()
    if shutil.which("hardening-check") is None:
        print("SKIP: hardening-check (devscripts) is missing")
        sys.exit(77)

    def checks():
        for program in args.dynamic:
            yield f"{program} passes hardening-check", hardening_check(program, [])
        for program in args.static:
            yield f"{program} passes hardening-check but for a static program's exceptions", hardening_check(
                program, STATIC_EXCEPTIONS)
        symbols = undefined_symbols(args.runtime)
        yield "the runtime's code checks its stack", "" if "__stack_chk_fail" in symbols else "  no __stack_chk_fail\n"
        fortified = sorted(name for name in symbols if name.startswith("__") and name.endswith("_chk")
                           and name != "__stack_chk_fail")
        yield "the runtime's C library calls are fortified", "" if fortified else "  no __*_chk call\n"

    failed = 0
    for name, differs in checks():
        if differs:
            print(f"FAIL {name}\n{differs}", end="")
            failed += 1
        else:
            print(f"PASS {name}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
