"""array_update: the listing before and after element 4 becomes 1949."""

from reports import runtime_error_report

OUTPUT = (b"Before modificaiton\r\n"
          b"Element  is 1000\r\n"
          b"Element  is 2\r\n"
          b"Element  is 3\r\n"
          b"Element  is 17\r\n"
          b"Element  is 50\r\n"
          b"After modificaiton\r\n"
          b"Element 0 is 1000\r\n"
          b"Element 1 is 2\r\n"
          b"Element 2 is 3\r\n"
          b"Element 3 is 17\r\n"
          b"Element 4 is 1949\r\n")

CASES = [
    dict(name="the twelve lines", output=OUTPUT, exit=0),
    dict(name="input is ignored", input=b"5\n", output=OUTPUT, exit=0),
    dict(name="standard output is /dev/full", stdout="/dev/full", output=b"", exit=101),
    dict(name="standard output is a pipe whose reader has gone", stdout="broken-pipe", output=b"", exit=101),
]

# The fault matrix: standard input is never read, whatever it is.
from fault_matrix import EIGHT_MIB_LINE, closed_input, closed_output, directory_input, garbage

CASES += [
    closed_output(exit=101),
    closed_input(output=OUTPUT, exit=0, reports_failure=False),
    directory_input(output=OUTPUT, exit=0, reports_failure=False),
    dict(name="an 8 MiB line on standard input", input=EIGHT_MIB_LINE, output=OUTPUT, exit=0),
]
CASES += garbage(lambda data: OUTPUT, lambda data: 0)
