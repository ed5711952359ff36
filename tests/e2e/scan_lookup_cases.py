"""scan_lookup: every name with its "got it!" line, names not in the book
(input is read into a text of at most 255 characters), and the console
failures that stop it with exit code 217."""

from fault_matrix import EIGHT_MIB_LINE, LINE_BEYOND_MEMORY, beyond_memory
from phone_book import PROMPT, console_faults, each_name, not_found


def found(name, phone):
    return PROMPT + b"got it!\r\nThe name " + name + b" is in the book\r\nThe number is " + phone + b"\r\n"


CASES = [
    dict(name="the Pike dialogue", input=b"Pike\r\n", output=found(b"Pike", b"555-1716"), exit=0),
]

CASES += each_name(found)

CASES += not_found([
    ("lower case", b"hall\n"),
    ("a blank after", b"Hall \n"),
    ("a blank before", b" Hall\n"),
    ("an empty line", b"\r\n"),
    ("empty input", b""),
    ("a 300-character line", b"Kimura" * 50 + b"\n"),
    ("a name padded with blanks past 255 characters", b"Hall" + b" " * 300 + b"\n"),
    ("a name after the 255th character", b"x" * 255 + b"Hall\n"),
    ("binary garbage", bytes(range(256)) * 64),
])

CASES += [
    dict(name="the rest of a long line is discarded, not read as the name",
         input=b"Hall" * 100 + b"\nPike\n", output=PROMPT, exit=0),
    dict(name="the byte 26 ends the name", input=b"Lopez\x1a\n", output=found(b"Lopez", b"555-7772"), exit=0),
]

# The fault matrix.
CASES += console_faults("scan_lookup", answer=b"Pike\n")
CASES += [
    dict(name="an 8 MiB line: its first 255 characters are compared", input=EIGHT_MIB_LINE, output=PROMPT, exit=0),
    beyond_memory("a line larger than the memory the process may use is read in constant memory",
                  LINE_BEYOND_MEMORY, PROMPT, 0),
]

# Handles that make the program wait, or cut a write short.
from phone_book import waiting_and_limited_output

CASES += waiting_and_limited_output(found)
