"""monthly_savings, the example built on an installed runtime: the year's
savings, and the stops: 106 for a deposit that is no number or is missing,
205 for savings beyond the double range, 101 for output that cannot be
written."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from fault_matrix import output_faults  # noqa: E402
from reports import runtime_error_report  # noqa: E402

PROMPT = b"How much do you save each month: "


def year(*savings):
    """The prompt, then one line per month with the savings written as given."""
    return PROMPT + b"".join(b"After month %2d you have %s\r\n" % (month, text)
                             for month, text in enumerate(savings, start=1))


HUNDREDS = year(b"  100.00", b"  200.00", b"  300.00", b"  400.00", b"  500.00", b"  600.00",
                b"  700.00", b"  800.00", b"  900.00", b" 1000.00", b" 1100.00", b" 1200.00")

CASES = [
    dict(name="a hundred a month", input=b"100\n", output=HUNDREDS, exit=0),
    dict(name="the line ends with CR LF", input=b"100\r\n", output=HUNDREDS, exit=0),
    dict(name="input that ends on the figure's line", input=b"100", output=HUNDREDS, exit=0),
    dict(name="empty and blank lines before the figure are passed over", input=b"\n  \n\t100\n",
         output=HUNDREDS, exit=0),
    dict(name="the rest of the figure's line is discarded", input=b"100 and more\n", output=HUNDREDS, exit=0),
    dict(name="each month's sum is rounded to two decimals only when written", input=b"0.125\n",
         output=year(b"    0.13", b"    0.25", b"    0.38", b"    0.50", b"    0.63", b"    0.75",
                     b"    0.88", b"    1.00", b"    1.13", b"    1.25", b"    1.38", b"    1.50"), exit=0),
    dict(name="a negative deposit", input=b"-2.5\n",
         output=year(b"   -2.50", b"   -5.00", b"   -7.50", b"  -10.00", b"  -12.50", b"  -15.00",
                     b"  -17.50", b"  -20.00", b"  -22.50", b"  -25.00", b"  -27.50", b"  -30.00"), exit=0),
    dict(name="a sum wider than its field widens it", input=b"123456.789\n",
         output=year(b"123456.79", b"246913.58", b"370370.37", b"493827.16", b"617283.95", b"740740.73",
                     b"864197.52", b"987654.31", b"1111111.10", b"1234567.89", b"1358024.68", b"1481481.47"),
         exit=0),

    dict(name="a deposit that is no number", input=b"abc\n", output=PROMPT + runtime_error_report(106), exit=106),
    dict(name="a comma is no decimal point", input=b"1,5\n", output=PROMPT + runtime_error_report(106), exit=106),
    dict(name="input that ends before the figure", input=b"", output=PROMPT + runtime_error_report(106),
         exit=106),
    dict(name="savings beyond the double range stop the program in the second month", input=b"1e308\n",
         output=PROMPT + b"After month  1 you have  1.00000000000000E+308\r\n" + runtime_error_report(205),
         exit=205),
    dict(name="a deposit beyond the double range", input=b"1e400\n", output=PROMPT + runtime_error_report(205),
         exit=205),
]

CASES += output_faults(exit=101)
