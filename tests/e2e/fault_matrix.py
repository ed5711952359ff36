"""The fault matrix: what a console program meets besides well-formed answers.
Standard output that cannot be written, standard input that cannot be read,
bytes that are no text, lines longer than any buffer or than the memory the
process may use. Each program's table appends the faults that apply to it,
with that program's exact answer."""

import random

MIB = 1 << 20

# The address space a process gets in the memory-limit cases: comfortably
# more than a program needs to start, far less than the line it is given.
MEMORY_LIMIT = 64 * MIB

# A line larger than MEMORY_LIMIT.
LINE_BEYOND_MEMORY = b"x" * (96 * MIB) + b"\n"

# A line that fits into MEMORY_LIMIT once, but not twice.
LINE_FITTING_ONCE = b"x" * (31 * MIB) + b"\n"

EIGHT_MIB_LINE = b"Hoyle" + b"x" * (8 * MIB - 5) + b"\n"

# Garbage on standard input: (label, bytes).
GARBAGE = [
    ("every byte value, from 255 down", bytes(range(255, -1, -1)) * 64),
    ("random bytes", random.Random(26).randbytes(64 * 1024)),
    ("high bytes and NULs without a line end", bytes([0] + list(range(128, 256))) * 512),
    ("control bytes but no line end", bytes(b for b in range(1, 32) if b not in (10, 13, 26)) * 1024),
]

# The harness sets the file-size limit and non-blocking pipes up the POSIX way.
POSIX_SETUP = "a POSIX file-size limit or non-blocking pipe, which the Windows build does not meet"

# Bytes left below the file-size limit in the case that cuts a write short;
# fewer than any program's first write.
ROOM_BELOW_LIMIT = 10


def output_faults(exit, input=b""):
    """Every way a write can fail: the program ends with `exit` and nothing
    reaches the reader. The user answers `input` while writes fail on
    /dev/full or a broken pipe; with standard output closed there is no
    answer at all."""
    return [
        dict(name="standard output is /dev/full", stdout="/dev/full", input=input, output=b"", exit=exit),
        dict(name="standard output is a pipe whose reader has gone", stdout="broken-pipe", input=input,
             output=b"", exit=exit),
        dict(name="standard output is closed", stdout="closed", output=b"", exit=exit),
        dict(name="standard output is a file at the file-size limit", stdout="size-limit", input=input, output=b"",
             exit=exit, only="posix", reason=POSIX_SETUP),
    ]


def size_limit_cut(output, exit):
    """Standard output a file with room for the start of the first write
    below the file-size limit: what fits is kept, the rest of the write fails,
    and so does the report. `output` is what the program writes first."""
    return dict(name="standard output is a file that reaches the file-size limit within the first write",
                stdout="size-limit", room=ROOM_BELOW_LIMIT, output=output[:ROOM_BELOW_LIMIT], exit=exit,
                only="posix", reason=POSIX_SETUP)


def full_output_pipe(input, output, exit):
    """Standard output a non-blocking pipe that is full when the program
    first writes: it waits for room, and nothing is lost."""
    return dict(name="standard output is a non-blocking pipe that is full at first", stdout="full-non-blocking",
                input=input, output=output, exit=exit, only="posix", reason=POSIX_SETUP)


def input_in_parts(name, parts, output, exit):
    """Standard input a non-blocking pipe, empty at first, its parts arriving
    one after the other: each read waits for the next part and takes what
    has come, as a blocking one would."""
    return dict(name=name, stdin="non-blocking", parts=parts, output=output, exit=exit, only="posix",
                reason=POSIX_SETUP)


def closed_input(output, exit):
    """Standard input closed before the program starts: the first read fails."""
    return dict(name="standard input is closed", stdin="closed", output=output, exit=exit, only="posix",
                reason="the failure's number and message are the platform's")


def directory_input(linux, windows):
    """Standard input a directory: the read fails in each system's own words.
    `linux` and `windows` are each the (output, exit) there."""
    case = dict(name="standard input is a directory", stdin="directory")
    return [
        dict(case, output=linux[0], exit=linux[1], only="posix",
             reason="the Linux words for the failure; the Windows build has its own"),
        dict(case, output=windows[0], exit=windows[1], only="windows",
             reason="wine fails the read of a directory with ERROR_INVALID_FUNCTION (1)"),
    ]


def garbage(output_of, exit_of):
    """One case per blob of GARBAGE; output_of and exit_of take the blob."""
    return [dict(name=f"binary garbage: {label}", input=data, output=output_of(data), exit=exit_of(data))
            for label, data in GARBAGE]


def beyond_memory(name, input, output, exit):
    """A case run with only MEMORY_LIMIT of address space."""
    return dict(name=name, input=input, output=output, exit=exit, memory_limit=MEMORY_LIMIT,
                only="posix", reason="wine needs more address space than the limit")


def ignored_input(output):
    """A program that never reads its input answers the same with input
    waiting; system_calls.<program> shows that it makes no read at all."""
    return dict(name="input is ignored", input=b"5\n", output=output, exit=0)
