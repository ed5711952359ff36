#!/usr/bin/env python3
"""What the README and the manual pages show a program print is what it prints.

Each checked block of README.md (an indented code block, or a fenced one)
follows a comment line that says how to make it:

  <!-- console: PROGRAM | LINE | LINE ... -->
      the program on a terminal, each LINE typed when it waits for input;
      the block is the screen, typed lines echoed where they were typed
  <!-- report: PROGRAM | LINE ... -->
      the program given the LINEs as its standard input (or "<PATH", the
      file or folder PATH); the block is its report, from its first line
  <!-- resolves: PROGRAM | LINE ... -->
      the block's first line is a command given the report's addresses
      (each 0x######## in it stands for the next address line of the report,
      and a path ending in the program's name for the program given); the
      rest is what the command prints
  <!-- file: PATH -->
      the block stands in the file PATH (of the source tree), line for line

In a report, an address $######## stands for any address. The addresses
shown are the release build's: for a program built as the release is
(--shown-addresses), each must point where this build's report points (it
resolves with addr2line to the line its counterpart does), and a resolves
block's command is also run as shown; the addresses change with any change
of the code. "..." stands
for any text, and a line of it alone for any lines; everything else must
be as shown, line for line. PROGRAM is a name given with --program
NAME=PATH; a block naming another program is not checked here.
Exits with 1 when a block differs, or when no block was checked."""
import argparse
import os
import pty
import re
import select
import subprocess
import sys
import termios
import time

MARK = re.compile(r"^\s*<!-- (console|report|resolves|file): (.*?) -->$")
MANUAL_MARK = re.compile(r'^\.\\" (report): (.*)$')
ADDRESS = re.compile(r"\$[0-9A-F]{8}")
REPORT_START = re.compile(r"Runtime error |An unhandled exception occurred at ")
READ_SYSCALL = {"x86_64": "0", "aarch64": "63"}.get(os.uname().machine)  # elsewhere: the quiet-time test


def blocks(readme):
    """(kind, program, lines of input, block lines, README line number) of each marked block."""
    lines = readme.splitlines()
    for number, line in enumerate(lines):
        mark = MARK.match(line)
        if not mark:
            continue
        program, *given = [part.strip() for part in mark.group(2).split("|")]
        at = number + 1
        while at < len(lines) and not lines[at].strip():
            at += 1
        block = []
        if at < len(lines) and lines[at].lstrip().startswith("```"):
            at += 1
            while at < len(lines) and not lines[at].lstrip().startswith("```"):
                block.append(lines[at])
                at += 1
        else:
            indent = len(lines[at]) - len(lines[at].lstrip()) if at < len(lines) else 0
            while at < len(lines) and (lines[at].startswith(" " * indent) or not lines[at].strip()):
                block.append(lines[at][indent:])
                at += 1
        while block and not block[-1].strip():
            block.pop()
        yield mark.group(1), program, given, block, number + 1


def waits_for_input(pid, quiet):
    """Whether the process is blocked in a read (of its terminal); where the
    system does not say, whether it has been quiet for a while."""
    try:
        if READ_SYSCALL is not None:
            with open(f"/proc/{pid}/syscall") as state:
                return state.read().split(" ")[0] == READ_SYSCALL
    except OSError:
        pass
    return quiet > 0.5


def on_terminal(path, typed):
    """The screen of a terminal the program runs on, each line typed once it
    waits for input; the terminal echoes what is typed."""
    pid, terminal = pty.fork()
    if pid == 0:
        attributes = termios.tcgetattr(0)
        attributes[1] &= ~termios.OPOST  # the program's own line ends, as written
        termios.tcsetattr(0, termios.TCSANOW, attributes)
        os.execv(path, [path])
    screen = b""
    pending = [line.encode() + b"\n" for line in typed]
    deadline = time.monotonic() + 60
    last = time.monotonic()
    while time.monotonic() < deadline:
        ready, _, _ = select.select([terminal], [], [], 0.02)
        if ready:
            try:
                data = os.read(terminal, 4096)
            except OSError:  # the program has ended and closed the terminal
                break
            if not data:
                break
            screen += data
            last = time.monotonic()
        elif pending and waits_for_input(pid, time.monotonic() - last):
            os.write(terminal, pending.pop(0))
            last = time.monotonic()
    os.waitpid(pid, 0)
    os.close(terminal)
    return screen.decode(errors="replace").replace("\r\n", "\n").replace("\r", "")


def run(path, given, emulator):
    if given and given[0].startswith("<"):
        source = os.open(given[0][1:].strip(), os.O_RDONLY)  # a folder too
        try:
            return subprocess.run([*emulator, path], stdin=source, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  timeout=60).stdout.decode()
        finally:
            os.close(source)
    data = "".join(line + "\n" for line in given).encode()
    # (Not the program's errors: what wine starts beside a program would hold them open.)
    return subprocess.run([*emulator, path], input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=60).stdout.decode()


def report_of(output):
    start = REPORT_START.search(output)
    return output[start.start():].replace("\r\n", "\n") if start else ""


def pattern_of(lines):
    """A block as a pattern: any address for an address, any text for "...",
    any lines for a line of "..." alone."""
    parts = []
    for line in lines:
        if line.strip() == "...":
            parts.append(r"(?:[^\n]*\n)*?")
            continue
        text = re.escape(line).replace(re.escape("..."), r"[^\n]*")
        parts.append(re.sub(r"\\\$[0-9A-F]{8}", r"\\$[0-9A-F]{8}", text) + r"\n")
    return re.compile("".join(parts))


def matches(lines, text):
    return pattern_of(lines).fullmatch(text.rstrip("\n") + "\n") is not None


def places(addr2line, path, addresses):
    """The source lines addresses like $00401F5B resolve to in the program."""
    answer = subprocess.run([addr2line, "-e", path, *["0x" + address[1:] for address in addresses]],
                            stdout=subprocess.PIPE, text=True, check=True).stdout
    return re.sub(r" \(discriminator \d+\)", "", answer).splitlines()


def differences(kind, path, given, block, emulator, addr2line, shown_addresses):
    if kind == "console":
        screen = on_terminal(path, given)
        if not matches(block, screen):
            yield f"the terminal shows\n{screen}"
        return
    report = report_of(run(path, given, emulator))
    if kind == "report":
        if not matches(block, report):
            yield f"the report is\n{report}"
        elif shown_addresses and places(addr2line, path, ADDRESS.findall("\n".join(block))) != places(
                addr2line, path, ADDRESS.findall(report)):
            yield f"the addresses shown are not where this build's report points\n{report}"
        return
    # The report's lines of addresses: the location, then each caller's call.
    addresses = iter("0x" + line[3:11] for line in report.split("\n") if line.startswith("  $"))
    commands = [block[0]] if shown_addresses else []
    for shown in commands + [re.sub(r"0x[0-9A-F]{8}", lambda _: next(addresses, "0x0"), block[0])]:
        # The program as the README names it (build/default/bin/NAME) is the one given.
        command = [path if word.endswith("/" + os.path.basename(path)) else word for word in shown.split()]
        answer = subprocess.run(command, stdout=subprocess.PIPE, text=True, check=True).stdout
        answer = re.sub(r" \(discriminator \d+\)", "", answer)  # which of a line's blocks: not shown
        answer = re.sub(r"^(?:\./)+", "./", answer, flags=re.MULTILINE)  # clang's "././" for the mapped folders
        if not matches(block[1:], answer):
            yield f"`{' '.join(command)}` prints\n{answer}"


def manual_blocks(text):
    """The same of a manual page's example blocks (.EX to .EE), each after a
    comment line `.\\" report: PROGRAM | LINE ...`."""
    lines = text.splitlines()
    for number, line in enumerate(lines):
        mark = MANUAL_MARK.match(line)
        if not mark:
            continue
        program, *given = [part.strip() for part in mark.group(2).split("|")]
        start = lines.index(".EX", number) + 1
        yield mark.group(1), program, given, lines[start:lines.index(".EE", start)], number + 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--readme", required=True)
    parser.add_argument("--manual", action="append", default=[], help="a manual page whose reports to check too")
    parser.add_argument("--program", action="append", default=[], help="NAME=PATH")
    parser.add_argument("--emulator", default="", help="what runs the programs, e.g. wine (not for console blocks)")
    parser.add_argument("--addr2line", default="addr2line", help="the platform's addr2line, for the reports' addresses")
    parser.add_argument("--shown-addresses", action="store_true",
                        help="the programs are built as the release is, whose addresses the blocks show")
    args = parser.parse_args()
    programs = dict(program.split("=", 1) for program in args.program)
    source = os.path.dirname(os.path.abspath(args.readme))
    documents = []
    for path, parse in [(args.readme, blocks)] + [(manual, manual_blocks) for manual in args.manual]:
        with open(path) as document:
            documents += [(os.path.relpath(path, source), found) for found in parse(document.read())]
    passed = failed = 0
    for name, (kind, program, given, block, line) in documents:
        if kind == "file":
            with open(os.path.join(source, program)) as file:
                found = [] if "\n".join(block) in file.read() else [f"{program} holds no such lines"]
        elif program in programs:
            found = list(differences(kind, programs[program], given, block, args.emulator.split(), args.addr2line,
                                     args.shown_addresses))
        else:
            continue
        if found:
            failed += 1
            print(f"FAIL {name}:{line} ({kind} of {program}): shown\n" + "\n".join(block))
            for difference in found:
                print(difference)
        else:
            passed += 1
            print(f"PASS {name}:{line} ({kind} of {program})")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed or passed == 0 else 0)

if __name__ == "__main__":
    main()
