"""What both lookup programs share: their prompt, the book they answer from,
and how they fail on standard input that is a directory."""

from fault_matrix import full_output_pipe, input_in_parts, size_limit_cut
from reports import exception_report

PROMPT = b"Enter the name to search for\r\n"

BOOK = [
    (b"Hall", b"555-6783"),
    (b"Harrison", b"555-0199"),
    (b"Hoyle", b"555-9974"),
    (b"Kimura", b"555-2377"),
    (b"Lopez", b"555-7772"),
    (b"Pike", b"555-1716"),
]


def each_name(found):
    """A case per person, typed exactly: their own number."""
    return [dict(name=f"finds {name.decode()}", input=name + b"\n", output=found(name, phone), exit=0)
            for name, phone in BOOK]


def directory_input():
    """Standard input a directory: the read fails in the platform's own words."""
    case = dict(name="standard input is a directory", stdin="directory", exit=217)
    return [
        dict(case, output=PROMPT + exception_report(b"EInOutError", b"Is a directory"),
             only="posix", reason="the Linux words for the failure; the Windows build has its own"),
        dict(case, output=PROMPT + exception_report(b"EInOutError", b"Invalid function"),
             only="windows", reason="wine fails the read of a directory with ERROR_INVALID_FUNCTION"),
    ]


def waiting_and_limited_output(found):
    """Kimura's number through handles that make the program wait, and the
    file-size limit cutting the prompt short."""
    kimura = found(b"Kimura", b"555-2377")
    return [
        size_limit_cut(PROMPT, exit=217),
        full_output_pipe(b"Kimura\n", kimura, exit=0),
        input_in_parts("a name typed in two parts on a non-blocking input", [b"Kim", b"ura\n"], kimura, exit=0),
    ]
