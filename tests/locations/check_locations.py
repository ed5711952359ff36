#!/usr/bin/env python3
"""Every address a report prints resolves with the platform's addr2line as
printed: the location names the check that stopped the program, and the
frame line after it is `main`'s call of the program's own main (for a stop
the runtime detects itself, the location is the runtime function where it
stopped, and a frame line the program's statement, followed by that call);
each frame line is a function of the executable.

Runs the program once (standard input the given bytes, or a directory),
takes the addresses from its report and asks addr2line where they are: in
the program, or in its debug file where it is shipped stripped."""
import argparse
import os
import re
import subprocess
import sys

ADDRESS = re.compile(rb"^  \$([0-9A-F]{8})", re.MULTILINE)
LOCATION = re.compile(rb"(?:Runtime error \d+ at|An unhandled exception occurred at) \$([0-9A-F]{8})")


def failures(args):
    command = args.emulator.split(";") + [args.program] if args.emulator else [args.program]
    if args.directory_input:
        given = dict(stdin=os.open("/", os.O_RDONLY))
    else:
        given = dict(input=b"".join(line.encode() + b"\n" for line in args.lines))
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60, **given)
    report = run.stdout
    location = LOCATION.search(report)
    if not location:
        yield f"no report in {report!r}"
        return
    lines = ADDRESS.findall(report)
    if not lines or lines[0] != location.group(1):
        yield f"the location line does not repeat the location: {report!r}"
        return
    symbols = args.debug_file or args.program
    addr2line = args.addr2line.split(";")  # the tool, and options of its own
    if not any(option.startswith("--functions") for option in addr2line):
        addr2line += ["-f", "-C"]
    answer = subprocess.run(addr2line + ["-e", symbols] + ["0x" + a.decode() for a in lines],
                            stdout=subprocess.PIPE, check=True, text=True).stdout.splitlines()
    places = list(zip(answer[0::2], answer[1::2]))  # (function, file:line) per address

    with open(args.source) as source:
        statements = [line.strip() for line in source]
    after = next(at for at, line in enumerate(statements) if line.startswith(args.after))
    if args.stop_in:
        yield from stop_in_runtime(args, places, lines, statements, after + 1)
        return
    check_line = statements.index("checkIO();", after) + 1
    function, place = places[0]
    expected = f"{os.path.basename(args.source)}:{check_line}"
    if source_line(place) != expected:
        yield f"the location ${lines[0].decode()} is {function} at {place}, not the check at {expected}"
    frames = [(function, source_line(place)) for function, place in places[1:]]
    if frames[:1] != [main_call(args, statements)]:
        yield f"the frame line after the location is {frames[:1]}, not {main_call(args, statements)}"
    for address, (function, place) in zip(lines[1:], places[1:]):
        if function == "??":
            yield f"the frame line ${address.decode()} resolves to no function of the executable ({place})"


def source_line(place):
    """"file:line" of addr2line's "folders/file:line (discriminator 1)"."""
    file, _, line = place.partition(":")
    return f"{os.path.basename(file)}:{line.split(' ')[0]}"


def main_call(args, statements):
    """The program's `main` and the line where it calls the program's own
    main; or, where a library holds the dialogue, the library's function
    that calls it, at its line."""
    if not args.caller:
        line = next(at for at, text in enumerate(statements) if text.startswith("int main()")) + 1
        return ("main", f"{os.path.basename(args.source)}:{line}")
    function, _, source = args.caller.partition("=")
    with open(source) as caller:
        line = next(at for at, text in enumerate(caller, 1) if "::main();" in text)
    return (function, f"{os.path.basename(source)}:{line}")


def stop_in_runtime(args, places, lines, statements, statement_line):
    """A stop the runtime detects itself (a store beyond the double range):
    the location is in the named runtime function, and a frame line is the
    program's statement that called into the runtime, the next one `main`'s
    call of the program's own main."""
    function, place = places[0]
    if args.stop_in not in function:
        yield f"the location ${lines[0].decode()} is {function} at {place}, not in {args.stop_in}"
    expected = f"{os.path.basename(args.source)}:{statement_line}"
    frames = [(function, source_line(place)) for function, place in places[1:]]
    at = next((i for i, (_, line) in enumerate(frames) if line == expected), None)
    if at is None:
        yield f"no frame line is the statement at {expected}: {frames}"
    elif frames[at + 1:at + 2] != [main_call(args, statements)]:
        yield f"the frame line after the statement is {frames[at + 1:at + 2]}, not {main_call(args, statements)}"
    for address, (function, place) in zip(lines[1:], places[1:]):
        if function == "??":
            yield f"the frame line ${address.decode()} resolves to no function of the executable ({place})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True, help="the program's source file")
    parser.add_argument("--after", required=True, help="the statement whose check stops the program")
    parser.add_argument("--lines", nargs="*", default=[], help="the lines of standard input")
    parser.add_argument("--directory-input", action="store_true", help="standard input a directory")
    parser.add_argument("--stop-in", default="",
                        help="the runtime function the stop lies in; a frame line is then the statement itself")
    parser.add_argument("--addr2line", required=True, help="the tool, and options of its own after \";\"")
    parser.add_argument("--debug-file", default="", help="the stripped program's debug information")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--caller", default="",
                        help="FUNCTION=SOURCE: the library's function that calls the program's own main, "
                             "in place of the program's `main`")
    args = parser.parse_args()
    found = list(failures(args))
    for failure in found:
        print(f"FAIL {failure}")
    print(f"{0 if found else 1} passed, {1 if found else 0} failed")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
