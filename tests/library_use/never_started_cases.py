"""never_started: a program without startProgram stops at an overflow all the same."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from reports import runtime_error_report  # noqa: E402

CASES = [
    dict(name="a sum beyond the double range stops it with 205",
         output=b"Started by its first statement\r\n" + runtime_error_report(205), exit=205,
         unchecked="valgrind's x87 has no floating-point traps"),
]
