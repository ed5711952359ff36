"""c_streams: text written with printf and std::cout is not lost at the
program's end or stop, and comes before the report. On Windows the C
library writes a line end as carriage return and line feed."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from reports import runtime_error_report  # noqa: E402

PROMPT = b"Two numbers: "

CASES = []
for system, line_end in (("posix", b"\n"), ("windows", b"\r\n")):
    c_text = b"printf, between the statements" + line_end + b"std::cout, between them" + line_end
    reason = "the C library's line ends are the system's own"
    CASES += [
        dict(name=f"written out at the end ({system})", input=b"12\n13\n", only=system, reason=reason,
             output=PROMPT + c_text, exit=0),
        dict(name=f"written out before the report of a stop ({system})", input=b"12\nabc\n", only=system,
             reason=reason, output=PROMPT + c_text + runtime_error_report(106), exit=106),
    ]
