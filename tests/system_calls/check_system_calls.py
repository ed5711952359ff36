#!/usr/bin/env python3
"""The system calls of a dialogue, traced with strace: exactly one write per
write statement, one read per fetch, and a fetch only when the input buffer
is used up.

A dialogue is the exact list of reads of standard input and writes to
standard output the program makes. How the input arrives decides its reads:
  console  each read brings one typed line: the line is typed only once
           everything written before it has appeared, as a user would
  file     standard input is a file holding every read's bytes; each read
           asks for 256 bytes and brings what is left, up to that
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
}


def traced_calls(trace_path):
    """The reads of standard input and writes to standard output in an strace
    log, as (call, byte count) pairs."""
    calls = []
    with open(trace_path) as trace:
        for line in trace:
            match = re.match(r"(?:\d+ +)?(read|write)\(([01]), .*\) += (-?\d+)$", line.strip())
            if match and (match.group(1), match.group(2)) in (("read", "0"), ("write", "1")):
                calls.append((match.group(1), int(match.group(3))))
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


def run_on_console(command, dialogue):
    """Types each read's line once everything written before it has appeared."""
    stdin_read, stdin_write = os.pipe()
    stdout_read, stdout_write = os.pipe()
    process = subprocess.Popen(command, stdin=stdin_read, stdout=stdout_write)
    os.close(stdin_read)
    os.close(stdout_write)
    output, expected = b"", b""
    for call, data in dialogue:
        if call == "write":
            expected += data
        else:
            output = read_output(stdout_read, output, until=len(expected))
            if output != expected:
                break
            os.write(stdin_write, data)
    os.close(stdin_write)
    output = read_output(stdout_read, output)
    os.close(stdout_read)
    return output, process.wait(timeout=TIMEOUT)


def run_from_file(command, dialogue, work):
    path = os.path.join(work, "input")
    with open(path, "wb") as file:
        file.write(b"".join(data for call, data in dialogue if call == "read"))
    with open(path, "rb") as stdin:
        finished = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, timeout=TIMEOUT)
    return finished.stdout, finished.returncode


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
        command = ["strace", "-f", "-qq", "-s", "0", "-e", "trace=read,write", "-o", trace, args.program]
        for name, delivery, dialogue in DIALOGUES[os.path.basename(args.program)]:
            if delivery == "console":
                output, code = run_on_console(command, dialogue)
            else:
                output, code = run_from_file(command, dialogue, work)
            expected_calls = [(call, len(data)) for call, data in dialogue]
            expected_output = b"".join(data for call, data in dialogue if call == "write")
            calls = traced_calls(trace)
            if calls == expected_calls and output == expected_output and code == 0:
                print(f"PASS {name}")
            else:
                failed += 1
                print(f"FAIL {name}\n  expected calls {expected_calls}\n  traced calls   {calls}\n"
                      f"  expected output {expected_output!r}\n  output          {output!r}\n  exit code {code}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
