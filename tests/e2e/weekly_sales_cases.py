"""weekly_sales: the dialogue, the figures it accepts and how it adds and
writes them, and the stops: 106 for a figure that is no number or is
missing, 205 for one or a total beyond the double range, 101 for output that
cannot be written. The program does not echo its input, so each prompt is
followed directly by the next one."""

import re

from fault_matrix import MIB, beyond_memory, closed_input, directory_input, garbage, output_faults
from reports import runtime_error_report


def prompts(days):
    return b"".join(b"What is the total sales for %d day: " % day for day in range(1, days + 1))


def total(text):
    return prompts(7) + b"The total sales for the week is " + text + b"\r\nPress enter key to close\r\n"


def stopped(day, number):
    """The prompts up to `day`'s, then the report of run-time error `number`."""
    return prompts(day) + runtime_error_report(number)


def week(*figures):
    return b"".join(figure + b"\n" for figure in figures)


DIALOGUE = week(b"100", b"200", b"150.5", b"0", b"75.25", b"300", b"80")
SIX_ZEROS = (b"0",) * 6

# Weeks read to their end: (what the case shows, input, the total as written).
WEEKS = [
    ("the dialogue", DIALOGUE + b"\n", b"905.7500"),
    ("lines ended by CR LF", DIALOGUE.replace(b"\n", b"\r\n") + b"\r\n", b"905.7500"),
    ("lines ended by a lone CR", DIALOGUE.replace(b"\n", b"\r") + b"\r", b"905.7500"),
    ("seven zeros", week(b"0", *SIX_ZEROS) + b"\n", b"0.0000"),
    ("more decimals are rounded only in the total", week(b"1.23456", *SIX_ZEROS), b"1.2346"),
    ("a negative total", week(b"-20", b"7.5", b"0", b"0", b"0", b"0", b"0"), b"-12.5000"),
    ("the rest of an answer's line is discarded", week(b"12 34", *SIX_ZEROS), b"12.0000"),
    ("empty and blank lines before a figure are passed over", b"\n   \n\t\n100\n" + week(*SIX_ZEROS), b"100.0000"),
    ("every accepted form of a number", week(b"+12", b"-7.5", b".5", b"5.", b"1e3", b"1E+03", b"2.5e-1"),
     b"2010.2500"),
    ("a total of 18 digits keeps 15 of them", week(b"123456789012345678", *SIX_ZEROS), b"123456789012346000.0000"),
    ("a 300-digit figure is read from its first 255 digits, and a total from 1e36 on has an exponent",
     week(b"1" * 300, *SIX_ZEROS), b" 1.11111111111111E+254"),
    ("figures too small for a double read as 0, whatever the exponent",
     week(b"1e-400", b"0e99999", b"1e-99999", b"1e-2000000000", b"-1e-99999999999999999999", b"0", b"0"),
     b"0.0000"),
    ("a negative figure too small for a double reads as 0", week(b"-1e-99999", *SIX_ZEROS), b"0.0000"),
    ("text typed at the closing prompt is discarded", DIALOGUE + b"goodbye\n", b"905.7500"),
    ("input that ends right after the last answer", week(b"1", b"2", b"3", b"4", b"5", b"6", b"7"), b"28.0000"),
    ("input that ends on the last answer's line", b"1\n2\n3\n4\n5\n6\n7", b"28.0000"),
    ("8 MiB of blanks before a figure", b" " * (8 * MIB) + week(b"5", *SIX_ZEROS), b"5.0000"),
    ("8 MiB after a figure on its line", b"5 " + b"x" * (8 * MIB) + b"\n" + week(*SIX_ZEROS), b"5.0000"),
    ("an 8 MiB figure is read from its first 255 digits", week(b"1" * (8 * MIB), *SIX_ZEROS),
     b" 1.11111111111111E+254"),
]
CASES = [dict(name=name, input=data, output=total(text), exit=0) for name, data, text in WEEKS]

CASES += [
    dict(name="the prompt is readable before any input", stdin="held-open", prompt=prompts(1),
         input=DIALOGUE + b"\n", output=total(b"905.7500"), exit=0),
    beyond_memory("blanks beyond the memory the process may use are passed over in constant memory",
                  b" " * (96 * MIB) + week(b"5", *SIX_ZEROS), total(b"5.0000"), 0),
]

# A figure that is no number, or missing: (what the case shows, input, the
# day whose prompt is the last one written).
NOT_A_NUMBER = [
    ("input that ends after blanks reads that figure as 0; the next one is missing", week(b"1", b"2") + b"  ", 4),
    ("a figure that is no number", week(b"100", b"200", b"abc", b"400", b"500", b"600", b"700"), 3),
    ("a comma is no decimal point", week(b"1,5", *SIX_ZEROS), 1),
    ("input that ends at the prompt for day 5", week(b"1", b"2", b"3", b"4"), 5),
    ("no input at all", b"", 1),
    ("the byte 26 where a figure should begin", b"5\n  \x1a7\n", 2),
]
CASES += [dict(name=name, input=data, output=stopped(day, 106), exit=106) for name, data, day in NOT_A_NUMBER]

# A figure beyond the double range: (what it is, the answers up to and
# including it). The rest of the week is zeros the program never reaches.
BEYOND_THE_RANGE = [
    ("1e400", (b"1e400",)),
    ("1.8e308, just past the largest double", (b"1.8e308",)),
    ("-1e400, a negative one", (b"-1e400",)),
    ("-1e99999 on day 2, far beyond it", (b"5", b"-1e99999")),
    ("1e99999", (b"1e99999",)),
    ("1e2000000000, an exponent beyond 32 bits", (b"1e2000000000",)),
    ("1e99999999999999999999, an exponent beyond 64 bits", (b"1e99999999999999999999",)),
]
CASES += [dict(name=f"a figure beyond the double range: {what}", input=week(*answers, *SIX_ZEROS[len(answers) - 1:]),
               output=stopped(len(answers), 205), exit=205) for what, answers in BEYOND_THE_RANGE]

CASES += [
    dict(name="a total beyond the double range", input=week(b"1e308", b"1e308", *SIX_ZEROS[1:]),
         output=stopped(7, 205), exit=205),
]

# The fault matrix.
CASES += output_faults(exit=101, input=DIALOGUE)
CASES += [closed_input(output=stopped(1, 9), exit=9)]
CASES += directory_input(linux=(stopped(1, 21), 21), windows=(stopped(1, 1), 1))
# Garbage that is all blanks to the reader reads as 0 for day 1 and leaves
# nothing for day 2; any other garbage is no number for day 1.
CASES += garbage(lambda data: stopped(2 if max(data) <= 32 else 1, 106), lambda data: 106)

# Under valgrind the x87 computes with a double's range and raises no traps:
# a figure whose exponent has three digits or more reaches beyond that range
# (on its way to a tiny value, or to the overflow stop), so it is checked
# natively only.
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
