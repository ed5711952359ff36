"""bisect_lookup: the dialogue, every name, line ends, names not in the book,
and the console failures that stop it with exit code 217."""

from fault_matrix import EIGHT_MIB_LINE, LINE_BEYOND_MEMORY, LINE_FITTING_ONCE, beyond_memory
from phone_book import PROMPT, console_faults, each_name, not_found
from reports import exception_report, position


def found(name, phone):
    return PROMPT + b"The name " + name + b" is in the book\r\nThe number is " + phone + b"\r\n"


CASES = [
    dict(name="the Kimura dialogue", input=b"Kimura\r\n", output=found(b"Kimura", b"555-2377"), exit=0),
]

CASES += each_name(found)

CASES += [
    dict(name="line ended by LF", input=b"Lopez\nrest", output=found(b"Lopez", b"555-7772"), exit=0),
    dict(name="line ended by CR LF", input=b"Lopez\r\n", output=found(b"Lopez", b"555-7772"), exit=0),
    dict(name="line ended by a lone CR", input=b"Lopez\rPike\r", output=found(b"Lopez", b"555-7772"), exit=0),
    dict(name="no line end", input=b"Pike", output=found(b"Pike", b"555-1716"), exit=0),
    dict(name="the byte 26 ends the name", input=b"Lopez\x1aPike\n", output=found(b"Lopez", b"555-7772"), exit=0),
    dict(name="the byte 26 before any name", input=b"\x1aHall\n", output=PROMPT, exit=0),
]

CASES += not_found([
    ("lower case", b"hall\n"),
    ("upper case", b"HALL\n"),
    ("a blank before", b" Hall\n"),
    ("a blank after", b"Hall \n"),
    ("two blanks each side", b"  Hall  \n"),
    ("a tab after", b"Hall\t\n"),
    ("between Hoyle and Kimura", b"Jones\n"),
    ("after the last name", b"Zed\n"),
    ("before the first name", b"Abel\n"),
    ("an empty line", b"\n"),
    ("empty input", b""),
    ("a NUL after the name", b"Hall\x00\n"),
    ("a 300-character name", b"Kimura" * 50 + b"\n"),
    ("a name of 255 characters", b"K" * 255 + b"\n"),
    ("a name of 256 characters", b"K" * 256 + b"\n"),
    ("a multi-megabyte line", b"Hoyle" * 1_000_000 + b"\n"),
    ("binary garbage", bytes(range(256)) * 64),
])

CASES += [
    dict(name="a long name that ends with a book name is not found",
         input=b"x" * 299 + b"Pike\n", output=PROMPT, exit=0),
    dict(name="the prompt is readable before any input", stdin="held-open", prompt=PROMPT,
         input=b"Hoyle\n", output=found(b"Hoyle", b"555-9974"), exit=0),
]

# The fault matrix.
# The line that does not fit stops at readLine itself, which the report
# names.
OUT_OF_MEMORY = PROMPT + exception_report(b"EOutOfMemory", b"Out of memory",
                                          position("bisect_lookup", "readLine(searchName);", check=False))

CASES += console_faults("bisect_lookup", answer=b"Kimura\n")
CASES += [
    dict(name="an 8 MiB line is read whole and not found", input=EIGHT_MIB_LINE, output=PROMPT, exit=0),
]

# Byte order and a locale's collation alike compare the line where it
# stands: one that fits in memory once is answered, one that does not fit
# stops the read.
for locale in ("C", "en_US.UTF-8"):
    CASES += [
        dict(beyond_memory(f"a line that fits in memory once is compared in place ({locale})", LINE_FITTING_ONCE,
                           PROMPT, 0), env={"LC_ALL": locale}),
        dict(beyond_memory(f"a line larger than the memory the process may use ({locale})", LINE_BEYOND_MEMORY,
                           OUT_OF_MEMORY, 217), env={"LC_ALL": locale}),
    ]

# A name and a pasted run of what the locale weighs at its last level only
# (dashes, blanks, zero-width spaces): answered as quickly as any line, where
# the C library's collation alone would take hours over it.
for run_name, run in (("dashes", b"-"), ("blanks", b" "), ("zero-width spaces", "\u200b".encode())):
    CASES.append(dict(name=f"a name followed by 4 MiB of {run_name} is not found (en_US.UTF-8)",
                      input=b"Hoyle" + run * ((4 << 20) // len(run)) + b"\r\n", output=PROMPT, exit=0,
                      env={"LC_ALL": "en_US.UTF-8"}))

# Handles that make the program wait, or cut a write short.
from phone_book import waiting_and_limited_output

CASES += waiting_and_limited_output(found)
