#!/usr/bin/env python3
"""The system calls of a dialogue, traced with strace: exactly one write per
write statement, one read per fetch, a fetch only when the input buffer is
used up, and none at all by a program that never reads.

A dialogue is the exact list of reads of standard input and writes to
standard output the program makes, and the input it leaves unread. How the
input arrives decides its reads:
  console  each read brings one typed line: the line is typed only once
           everything written before it has appeared, as a user would;
           unread input is typed ahead, before the program starts
  file     standard input is a file holding every read's bytes, then the
           unread ones; each read asks for 256 bytes and brings what is
           left, up to that
What the program leaves on standard input must be the unread input. Every
call of the read and write families counts (readv, pread64 and so on), and
so does a failed one.
Exits with 77 (skipped) when strace is missing or may not trace.
"""
import argparse
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile

TIMEOUT = 30


def read(data):
    return ("read", data)


def write(data):
    return ("write", data)


def unread(data):
    """Input waiting on standard input that the program leaves to whoever reads next."""
    return ("unread", data)


KIMURA_PROMPT = b"Enter the name to search for\r\n"
KIMURA_DIALOGUE = [
    write(KIMURA_PROMPT),
    read(b"Kimura\r\n"),
    write(b"The name Kimura is in the book\r\n"),
    write(b"The number is 555-2377\r\n"),
]

FIGURES = [b"100", b"200", b"150.5", b"0", b"75.25", b"300", b"80"]


def day_prompt(day):
    return b"What is the total sales for %d day: " % day


WEEK_RESULT = [write(b"The total sales for the week is 905.7500\r\n"), write(b"Press enter key to close\r\n")]
ALL_FIGURES = b"".join(figure + b"\r\n" for figure in FIGURES)
BLANKS = b" " * 300

# An answer and every byte value, waiting for programs that never read.
WAITING = b"5\r\n" + bytes(range(256))

ARRAY_UPDATE_LINES = [
    b"Before modificaiton\r\n",
    b"Element  is 1000\r\n",
    b"Element  is 2\r\n",
    b"Element  is 3\r\n",
    b"Element  is 17\r\n",
    b"Element  is 50\r\n",
    b"After modificaiton\r\n",
    b"Element 0 is 1000\r\n",
    b"Element 1 is 2\r\n",
    b"Element 2 is 3\r\n",
    b"Element 3 is 17\r\n",
    b"Element 4 is 1949\r\n",
]


def never_reads(lines):
    """A program that writes `lines` and reads nothing, with input waiting on a
    console and in a file."""
    dialogue = [unread(WAITING)] + [write(line) for line in lines]
    return [(f"input waiting {where}: not a single read, a write per line", delivery, dialogue)
            for where, delivery in (("on a console", "console"), ("in a file", "file"))]


DIALOGUES = {
    "bisect_lookup": [
        ("the Kimura dialogue typed on a console", "console", KIMURA_DIALOGUE),
        ("the Kimura dialogue from a file", "file", KIMURA_DIALOGUE),
        ("a 600-character name from a file: a fetch each time the buffer is used up", "file", [
            write(KIMURA_PROMPT),
            read(b"x" * 256),
            read(b"x" * 256),
            read(b"x" * 88 + b"\r\n"),
        ]),
    ],
    "weekly_sales": [
        ("the week typed on a console: a read per typed line, the Enter key's included", "console",
         [call for day, figure in enumerate(FIGURES, 1) for call in (write(day_prompt(day)), read(figure + b"\r\n"))]
         + WEEK_RESULT + [read(b"\r\n")]),
        ("the week from a file: one read brings every answer and the Enter key", "file",
         [write(day_prompt(1)), read(ALL_FIGURES + b"\r\n")] + [write(day_prompt(day)) for day in range(2, 8)]
         + WEEK_RESULT),
        ("a file that ends after the last answer: the closing wait reads once more and finds the end", "file",
         [write(day_prompt(1)), read(ALL_FIGURES)] + [write(day_prompt(day)) for day in range(2, 8)]
         + WEEK_RESULT + [read(b"")]),
        ("300 blanks before the first answer in a file: the blanks are passed over across two fetches", "file",
         [write(day_prompt(1)), read(BLANKS[:256]), read(BLANKS[256:] + ALL_FIGURES + b"\r\n")]
         + [write(day_prompt(day)) for day in range(2, 8)] + WEEK_RESULT),
    ],
    "array_update": never_reads(ARRAY_UPDATE_LINES),
    "array_highest": never_reads([b"The highest value in the array is 12\r\n"]),
}

READS = ("read", "readv", "pread64", "preadv", "preadv2")
WRITES = ("write", "writev", "pwrite64", "pwritev", "pwritev2")


def traced_calls(trace_path):
    """The reads of standard input and writes to standard output in an strace
    log, as (call, byte count) pairs: "read" for any of READS, "write" for
    any of WRITES. A failed call counts too, as -1."""
    calls = []
    with open(trace_path) as trace:
        for line in trace:
            match = re.match(r"(?:\d+ +)?(\w+)\(([01]), .*\) += (-?\d+)(?: [A-Z]\w* \(.*\))?$", line.strip())
            if not match:
                continue
            name, fd, count = match.group(1), match.group(2), int(match.group(3))
            if name in READS and fd == "0":
                calls.append(("read", count))
            elif name in WRITES and fd == "1":
                calls.append(("write", count))
    return calls


def read_output(reader, output, until=None):
    """Reads standard output until it holds `until` bytes, or to its end."""
    while until is None or len(output) < until:
        ready, _, _ = select.select([reader], [], [], TIMEOUT)
        chunk = os.read(reader, 65536) if ready else b""
        if not chunk:
            break
        output += chunk
    return output


def bytes_of(dialogue, kind):
    return b"".join(data for call, data in dialogue if call == kind)


def run_on_console(command, dialogue):
    """Types the unread input ahead, then each read's line once everything
    written before it has appeared. Returns the output, the exit code and
    what is left on standard input."""
    stdin_read, stdin_write = os.pipe()
    stdout_read, stdout_write = os.pipe()
    os.write(stdin_write, bytes_of(dialogue, "unread"))
    process = subprocess.Popen(command, stdin=stdin_read, stdout=stdout_write)
    os.close(stdout_write)
    output, expected = b"", b""
    for call, data in dialogue:
        if call == "write":
            expected += data
        elif call == "read":
            output = read_output(stdout_read, output, until=len(expected))
            if output != expected:
                break
            os.write(stdin_write, data)
    os.close(stdin_write)
    output = read_output(stdout_read, output)
    os.close(stdout_read)
    code = process.wait(timeout=TIMEOUT)
    # Read only once the program has ended, so nothing is taken from it.
    left = read_output(stdin_read, b"")
    os.close(stdin_read)
    return output, code, left


def run_from_file(command, dialogue, work):
    """Returns the output, the exit code and the rest of the file after the
    program's reads."""
    path = os.path.join(work, "input")
    with open(path, "wb") as file:
        file.write(bytes_of(dialogue, "read") + bytes_of(dialogue, "unread"))
    with open(path, "rb") as stdin:
        finished = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, timeout=TIMEOUT)
        left = stdin.read()  # the program moved the offset it shares with this file object
    return finished.stdout, finished.returncode, left


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    if not shutil.which("strace"):
        print("SKIP: strace is missing")
        return 77
    if subprocess.run(["strace", "-qq", "-o", os.devnull, "true"], stderr=subprocess.DEVNULL).returncode != 0:
        print("SKIP: strace may not trace here (no ptrace)")
        return 77

    failed = 0
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace")
        command = ["strace", "-f", "-qq", "-s", "0", "-e", "trace=" + ",".join(READS + WRITES), "-o", trace,
                   args.program]
        for name, delivery, dialogue in DIALOGUES[os.path.basename(args.program)]:
            if delivery == "console":
                output, code, left = run_on_console(command, dialogue)
            else:
                output, code, left = run_from_file(command, dialogue, work)
            expected_calls = [(call, len(data)) for call, data in dialogue if call != "unread"]
            expected_output = bytes_of(dialogue, "write")
            expected_left = bytes_of(dialogue, "unread")
            calls = traced_calls(trace)
            if calls == expected_calls and output == expected_output and left == expected_left and code == 0:
                print(f"PASS {name}")
            else:
                failed += 1
                print(f"FAIL {name}\n  expected calls {expected_calls}\n  traced calls   {calls}\n"
                      f"  expected output {expected_output!r}\n  output          {output!r}\n"
                      f"  expected left on standard input {expected_left!r}\n  left            {left!r}\n"
                      f"  exit code {code}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
