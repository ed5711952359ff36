"""What both lookup programs share: their prompt, the book they answer from,
and how they fail on standard input that is a directory."""

from reports import exception_report, position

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


def read_failed(program, message):
    """The report of a failed read: the check after readLine is the place."""
    return PROMPT + exception_report(b"EInOutError", message, position(program, "readLine(searchName);"))


def directory_input(program):
    """Standard input a directory: the read fails in the platform's own words."""
    case = dict(name="standard input is a directory", stdin="directory", exit=217)
    return [
        dict(case, output=read_failed(program, b"Is a directory"),
             only="posix", reason="the Linux words for the failure; the Windows build has its own"),
        dict(case, output=read_failed(program, b"Invalid function"),
             only="windows", reason="wine fails the read of a directory with ERROR_INVALID_FUNCTION"),
    ]
