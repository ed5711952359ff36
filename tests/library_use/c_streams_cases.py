"""c_streams: text written with printf and std::cout is not lost at the
program's end or stop. Standard output is a pipe here, where the C library
holds what it is given until the program ends; on Windows it writes a line
end as carriage return and line feed."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from reports import runtime_error_report  # noqa: E402

PROMPT = b"A number: "


def c_text(line_end):
    return b"printf, before the statements" + line_end + b"std::cout, before the statements" + line_end


CASES = []
for system, line_end in (("posix", b"\n"), ("windows", b"\r\n")):
    reason = "the C library's line ends are the system's own"
    CASES += [
        dict(name=f"written out at the end ({system})", input=b"12\n", only=system, reason=reason,
             output=PROMPT + c_text(line_end) + b"printf, after them" + line_end, exit=0),
        dict(name=f"written out before the report of a stop ({system})", input=b"abc\n", only=system,
             reason=reason, output=PROMPT + c_text(line_end) + runtime_error_report(106), exit=106),
    ]
