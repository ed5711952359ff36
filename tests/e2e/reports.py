"""The shapes of the two run-time error reports, for the tables' expectations.
ADDR and FRAMES are the placeholders run_e2e.py matches addresses with."""

import os

PROGRAMS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "programs")


def runtime_error_report(number):
    return b"Runtime error " + str(number).encode() + b" at $ADDR\r\n  $ADDR\r\nFRAMES\r\n"


def exception_report(class_name, message, position=b""):
    """`position`, where the failing check is known, follows the location."""
    return (b"An unhandled exception occurred at $ADDR :\r\n" + class_name + b" : " + message + b"\r\n"
            b"  $ADDR" + position + b"\r\nFRAMES\r\n")


def source_line(program, statement, check=False):
    """The line of `statement` in the program's source, or with `check` the
    line of the checkIO that follows it."""
    with open(os.path.join(PROGRAMS, program, program + ".cpp")) as source:
        lines = [line.strip() for line in source]
    number = next(at for at, line in enumerate(lines) if line.startswith(statement))
    if check:
        number = lines.index("checkIO();", number)
    return number + 1


def position(program, statement, check=True):
    """How the exception report names where `statement` (by default the check
    after it) stands: "  main, line 23 of bisect_lookup.cpp"."""
    line = source_line(program, statement, check)
    return b"  main, line %d of %s.cpp" % (line, program.encode())
