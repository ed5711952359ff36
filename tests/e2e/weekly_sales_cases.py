"""weekly_sales: the dialogue, the figures it accepts and how it adds and
writes them, and the stops: 106 for a figure that is no number or is
missing, 205 for one or a total beyond the double range, 101 for output that
cannot be written. The program does not echo its input, so each prompt is
followed directly by the next one."""

from reports import runtime_error_report


def prompts(days):
    return b"".join(b"What is the total sales for %d day: " % day for day in range(1, days + 1))


def total(text):
    return prompts(7) + b"The total sales for the week is " + text + b"\r\nPress enter key to close\r\n"


def week(*figures):
    return b"".join(figure + b"\n" for figure in figures)


DIALOGUE = week(b"100", b"200", b"150.5", b"0", b"75.25", b"300", b"80")
SIX_ZEROS = (b"0",) * 6

CASES = [
    dict(name="the dialogue", input=DIALOGUE + b"\n", output=total(b"905.7500"), exit=0),
    dict(name="lines ended by CR LF", input=DIALOGUE.replace(b"\n", b"\r\n") + b"\r\n", output=total(b"905.7500"),
         exit=0),
    dict(name="lines ended by a lone CR", input=DIALOGUE.replace(b"\n", b"\r") + b"\r", output=total(b"905.7500"),
         exit=0),
    dict(name="the prompt is readable before any input", stdin="held-open", prompt=prompts(1),
         input=DIALOGUE + b"\n", output=total(b"905.7500"), exit=0),
    dict(name="seven zeros", input=week(b"0", *SIX_ZEROS) + b"\n", output=total(b"0.0000"), exit=0),
    dict(name="more decimals are rounded only in the total", input=week(b"1.23456", *SIX_ZEROS),
         output=total(b"1.2346"), exit=0),
    dict(name="a negative total", input=week(b"-20", b"7.5", b"0", b"0", b"0", b"0", b"0"),
         output=total(b"-12.5000"), exit=0),
    dict(name="the rest of an answer's line is discarded", input=week(b"12 34", *SIX_ZEROS),
         output=total(b"12.0000"), exit=0),
    dict(name="empty and blank lines before a figure are passed over",
         input=b"\n   \n\t\n100\n" + week(*SIX_ZEROS), output=total(b"100.0000"), exit=0),
    dict(name="every accepted form of a number",
         input=week(b"+12", b"-7.5", b".5", b"5.", b"1e3", b"1E+03", b"2.5e-1"), output=total(b"2010.2500"), exit=0),
    dict(name="a total of 18 digits keeps 15 of them",
         input=week(b"123456789012345678", *SIX_ZEROS), output=total(b"123456789012346000.0000"), exit=0),
    dict(name="a 300-digit figure is read from its first 255 digits, and a total from 1e36 on has an exponent",
         input=week(b"1" * 300, *SIX_ZEROS), output=total(b" 1.11111111111111E+254"), exit=0),
    dict(name="figures too small for a double read as 0, whatever the exponent",
         input=week(b"1e-400", b"0e99999", b"1e-99999", b"1e-2000000000", b"-1e-99999999999999999999", b"0", b"0"),
         output=total(b"0.0000"), exit=0),
    dict(name="text typed at the closing prompt is discarded", input=DIALOGUE + b"goodbye\n",
         output=total(b"905.7500"), exit=0),
    dict(name="input that ends right after the last answer", input=week(b"1", b"2", b"3", b"4", b"5", b"6", b"7"),
         output=total(b"28.0000"), exit=0),
    dict(name="input that ends on the last answer's line", input=b"1\n2\n3\n4\n5\n6\n7",
         output=total(b"28.0000"), exit=0),
    dict(name="input that ends after blanks reads that figure as 0; the next one is missing", input=week(b"1", b"2") + b"  ",
         output=prompts(4) + runtime_error_report(106), exit=106),

    dict(name="a figure that is no number", input=week(b"100", b"200", b"abc", b"400", b"500", b"600", b"700"),
         output=prompts(3) + runtime_error_report(106), exit=106),
    dict(name="a comma is no decimal point", input=week(b"1,5", *SIX_ZEROS),
         output=prompts(1) + runtime_error_report(106), exit=106),
    dict(name="input that ends at the prompt for day 5", input=week(b"1", b"2", b"3", b"4"),
         output=prompts(5) + runtime_error_report(106), exit=106),
    dict(name="no input at all", output=prompts(1) + runtime_error_report(106), exit=106),
    dict(name="the byte 26 where a figure should begin", input=b"5\n  \x1a7\n",
         output=prompts(2) + runtime_error_report(106), exit=106),

    dict(name="a figure beyond the double range", input=week(b"1e400", *SIX_ZEROS),
         output=prompts(1) + runtime_error_report(205), exit=205),
    dict(name="a figure far beyond it", input=week(b"5", b"-1e99999", *SIX_ZEROS[1:]),
         output=prompts(2) + runtime_error_report(205), exit=205),
    dict(name="an exponent beyond 32 bits", input=week(b"1e2000000000", *SIX_ZEROS),
         output=prompts(1) + runtime_error_report(205), exit=205),
    dict(name="a total beyond the double range", input=week(b"1e308", b"1e308", *SIX_ZEROS[1:]),
         output=prompts(7) + runtime_error_report(205), exit=205),

    dict(name="standard output is /dev/full", stdout="/dev/full", input=DIALOGUE, output=b"", exit=101),
    dict(name="standard output is a pipe whose reader has gone", stdout="broken-pipe", input=DIALOGUE,
         output=b"", exit=101),
]

# The fault matrix.
from fault_matrix import MIB, beyond_memory, closed_input, closed_output, directory_input, garbage

CASES += [
    closed_output(exit=101),
    closed_input(output=prompts(1) + runtime_error_report(9), exit=9, reports_failure=True),
    directory_input(output=prompts(1) + runtime_error_report(21), exit=21, reports_failure=True),
    dict(name="standard input is a directory", stdin="directory", output=prompts(1) + runtime_error_report(1),
         exit=1, only="windows", reason="wine fails the read of a directory with ERROR_INVALID_FUNCTION (1)"),
    dict(name="8 MiB of blanks before a figure", input=b" " * (8 * MIB) + week(b"5", *SIX_ZEROS),
         output=total(b"5.0000"), exit=0),
    dict(name="8 MiB after a figure on its line", input=b"5 " + b"x" * (8 * MIB) + b"\n" + week(*SIX_ZEROS),
         output=total(b"5.0000"), exit=0),
    dict(name="an 8 MiB figure is read from its first 255 digits", input=week(b"1" * (8 * MIB), *SIX_ZEROS),
         output=total(b" 1.11111111111111E+254"), exit=0),
    beyond_memory("blanks beyond the memory the process may use are passed over in constant memory",
                  b" " * (96 * MIB) + week(b"5", *SIX_ZEROS), total(b"5.0000"), 0),
    dict(name="1e99999", input=week(b"1e99999", *SIX_ZEROS), output=prompts(1) + runtime_error_report(205),
         exit=205),
    dict(name="an exponent beyond 64 bits", input=week(b"1e99999999999999999999", *SIX_ZEROS),
         output=prompts(1) + runtime_error_report(205), exit=205),
]
# Garbage that is all blanks to the reader reads as 0 for day 1 and leaves
# nothing for day 2; any other garbage is no number for day 1.
CASES += garbage(lambda data: prompts(2 if max(data) <= 32 else 1) + runtime_error_report(106), lambda data: 106)

# Under valgrind the x87 computes with a double's range and raises no traps:
# a figure whose exponent has three digits or more reaches beyond that range
# (on its way to a tiny value, or to the overflow stop), so it is checked
# natively only.
import re

for case in CASES:
    if re.search(rb"(?m)^[+-]?[0-9.]+[eE][+-]?[0-9]{3,}$", case.get("input", b"")):
        case.setdefault("unchecked", "valgrind's x87 has neither the extended range nor floating-point traps")

# Handles that make the program wait, or cut a write short.
from fault_matrix import full_output_pipe, input_in_parts, size_limit_cut

CASES += [
    size_limit_cut(prompts(1), exit=101),
    full_output_pipe(DIALOGUE + b"\n", total(b"905.7500"), exit=0),
    input_in_parts("a week typed in two parts on a non-blocking input, the second starting within a figure",
                   [DIALOGUE[:9], DIALOGUE[9:] + b"\n"], total(b"905.7500"), exit=0),
]
