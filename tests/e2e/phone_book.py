"""What both lookup programs share: their prompt, the book they answer from,
names they do not find, and the console faults that stop both alike."""

from fault_matrix import (closed_input, directory_input, full_output_pipe, garbage, input_in_parts, output_faults,
                          size_limit_cut)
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


def not_found(inputs):
    """A case per (label, input): the prompt and nothing after it."""
    return [dict(name=f"not found: {label}", input=data, output=PROMPT, exit=0) for label, data in inputs]


def console_faults(program, answer):
    """The faults both programs meet alike, `answer` being the name typed while
    standard output fails: every console failure is an unhandled exception
    (217), and garbage is no name in the book. A failed read stops at the
    check after readLine, which the report names."""
    def failure(message):
        return PROMPT + exception_report(b"EInOutError", message, position(program, "readLine(searchName);"))

    return (output_faults(exit=217, input=answer)
            + [closed_input(output=failure(b"Bad file descriptor"), exit=217)]
            + directory_input(linux=(failure(b"Is a directory"), 217), windows=(failure(b"Invalid function"), 217))
            + garbage(lambda data: PROMPT, lambda data: 0))


def waiting_and_limited_output(found):
    """Kimura's number through handles that make the program wait, and the
    file-size limit cutting the prompt short."""
    kimura = found(b"Kimura", b"555-2377")
    return [
        size_limit_cut(PROMPT, exit=217),
        full_output_pipe(b"Kimura\n", kimura, exit=0),
        input_in_parts("a name typed in two parts on a non-blocking input", [b"Kim", b"ura\n"], kimura, exit=0),
    ]
