"""array_highest: the one line with the largest value."""

CASES = [
    dict(name="the highest value", output=b"The highest value in the array is 12\r\n", exit=0),
    dict(name="standard output is /dev/full", stdout="/dev/full", output=b"", exit=101),
    dict(name="standard output is a pipe whose reader has gone", stdout="broken-pipe", output=b"", exit=101),
]

# The fault matrix: standard input is never read, whatever it is.
from fault_matrix import EIGHT_MIB_LINE, closed_input, closed_output, directory_input, garbage

OUTPUT = CASES[0]["output"]

CASES += [
    closed_output(exit=101),
    closed_input(output=OUTPUT, exit=0, reports_failure=False),
    directory_input(output=OUTPUT, exit=0, reports_failure=False),
    dict(name="an 8 MiB line on standard input", input=EIGHT_MIB_LINE, output=OUTPUT, exit=0),
]
CASES += garbage(lambda data: OUTPUT, lambda data: 0)
