#!/usr/bin/env python3
"""Runs a program's table of end-to-end cases: exact input bytes in, exact
output bytes and exit code out.

A case is a dict:
  name     what the case shows
  input    bytes on standard input (default: none, at its end)
  parts    the input in parts instead, each written after a pause
  output   the exact bytes expected on standard output; ADDR stands for eight
           upper-case hexadecimal digits, FRAMES for one or more frame lines
  exit     the exit code
  stdin    "bytes" (default), "directory", "closed", "held-open" or
           "non-blocking": a non-blocking pipe, empty when the program starts
  stdout   "capture" (default), "/dev/full", "broken-pipe", "closed",
           "size-limit": a file with `room` bytes (default 0) left below the
           file-size limit the program runs under, its output what the program
           appended, or "full-non-blocking": a non-blocking pipe the program
           finds full, read only after a pause
  env      extra environment variables
  memory_limit  bytes of address space the program may use
  unchecked     why the case cannot run under the --checker, when it cannot
  only     "posix" when the case cannot be reproduced under wine, "windows"
           when it shows the Windows build alone (run under wine), with
  reason   why
"""
import argparse
import importlib.util
import os
import re
import select
import subprocess
import sys
import tempfile
import time

ADDR = b"ADDR"
FRAMES = b"FRAMES"
TIMEOUT = 60

# How long the harness leaves the program waiting, for input that is not
# there yet or for room in a full pipe; what it shows does not depend on it.
PAUSE = 0.5

# The file-size limit of the "size-limit" cases: one block, as `ulimit -f 1`.
FILE_SIZE_LIMIT = 1024


def pattern_of(expected):
    """Exact bytes, with the address placeholders as patterns."""
    parts = re.split(b"(ADDR|FRAMES)", expected)
    regex = b""
    for part in parts:
        if part == ADDR:
            regex += b"[0-9A-F]{8}"
        elif part == FRAMES:
            regex += b"(?:  \\$[0-9A-F]{8}[^\\r\\n]*\\r\\n)+"
        else:
            regex += re.escape(part)
    return re.compile(regex + b"\\Z", re.DOTALL)


def open_stdin(case):
    kind = case.get("stdin", "bytes")
    if kind == "directory":
        return os.open("/", os.O_RDONLY), None
    if kind == "closed":
        return None, None
    read_end, write_end = os.pipe()
    if kind == "non-blocking":
        os.set_blocking(read_end, False)
    return read_end, write_end


def fill_pipe(write_end):
    """Writes into a non-blocking pipe until it is full; returns how much."""
    filled = 0
    for size in (65536, 1):
        try:
            while True:
                filled += os.write(write_end, b"f" * size)
        except BlockingIOError:
            pass
    return filled


def run_case(command, case, env, limit_by_address_space=True):
    """Returns (output bytes, exit code, what the program or its checker
    wrote to standard error). A case's memory limit is the process's
    address-space limit unless `limit_by_address_space` is false (the limit
    is then in the environment for the program's host)."""
    stdin_fd, feeder = open_stdin(case)
    stdout_kind = case.get("stdout", "capture")
    reader = None
    filler = 0  # bytes ahead of the program's output on standard output
    if stdout_kind == "capture":
        reader, stdout_fd = os.pipe()
    elif stdout_kind == "full-non-blocking":
        reader, stdout_fd = os.pipe()
        os.set_blocking(stdout_fd, False)
        filler = fill_pipe(stdout_fd)
    elif stdout_kind == "broken-pipe":
        gone, stdout_fd = os.pipe()
        os.close(gone)
    elif stdout_kind == "/dev/full":
        stdout_fd = os.open("/dev/full", os.O_WRONLY)
    elif stdout_kind == "size-limit":
        output_file = tempfile.TemporaryFile()
        filler = FILE_SIZE_LIMIT - case.get("room", 0)
        output_file.write(b"f" * filler)
        output_file.flush()
        stdout_fd = os.open(f"/proc/self/fd/{output_file.fileno()}", os.O_WRONLY | os.O_APPEND)
    else:
        stdout_fd = None

    def child_setup():
        # Closed standard handles stay closed in the child.
        if stdin_fd is None:
            os.close(0)
        if stdout_fd is None:
            os.close(1)
        import resource
        limit = case.get("memory_limit")
        if limit and limit_by_address_space:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        if stdout_kind == "size-limit":
            resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMIT, FILE_SIZE_LIMIT))

    errors = tempfile.TemporaryFile()
    process = subprocess.Popen(
        command,
        stdin=stdin_fd if stdin_fd is not None else subprocess.DEVNULL,
        stdout=stdout_fd if stdout_fd is not None else subprocess.DEVNULL,
        stderr=errors,
        env=env,
        preexec_fn=child_setup,
        close_fds=True,
    )
    for fd in (stdin_fd, stdout_fd):
        if fd is not None:
            os.close(fd)

    output = b""
    if stdout_kind == "full-non-blocking":
        time.sleep(PAUSE)
    if case.get("stdin") == "held-open":
        # The prompt must be readable before any input is given.
        deadline = time.time() + TIMEOUT
        while case["prompt"] not in output and time.time() < deadline:
            ready, _, _ = select.select([reader], [], [], 1)
            if ready:
                chunk = os.read(reader, 65536)
                if not chunk:
                    break
                output += chunk
        if case["prompt"] not in output:
            process.kill()
            return output + b"<prompt not seen while input was held open>", process.wait(), read_all(errors)

    if feeder is not None:
        try:
            for part in case.get("parts", [case.get("input", b"")]):
                if "parts" in case:
                    time.sleep(PAUSE)
                data = memoryview(part)  # slices without copies: inputs reach 100 MiB
                while data:
                    _, writable, _ = select.select([], [feeder], [], TIMEOUT)
                    if not writable:
                        break
                    written = os.write(feeder, data[:65536])
                    data = data[written:]
                    if reader is not None:
                        output += drain(reader)
        except BrokenPipeError:
            pass  # the program stopped reading; what it had is what counts
        os.close(feeder)

    if reader is not None:
        while True:
            chunk = os.read(reader, 65536)
            if not chunk:
                break
            output += chunk
        os.close(reader)
    try:
        code = process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        return output[filler:] + b"<timed out>", process.wait(), read_all(errors)
    if stdout_kind == "size-limit":
        output = read_all(output_file)
    return output[filler:], code, read_all(errors)


def read_all(file):
    file.seek(0)
    data = file.read()
    file.close()
    return data


def drain(fd):
    data = b""
    while select.select([fd], [], [], 0)[0]:
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        data += chunk
    return data


def shorten(data, limit=300):
    return repr(data if len(data) <= limit else data[:limit] + b"...")


def skip_reason(case, args):
    """Why this run cannot reproduce the case, or None."""
    if case.get("only", args.system) != args.system:
        return case.get("reason", "not reproducible on this platform")
    if case.get("memory_limit") and args.checker:
        return "the checker's own address space does not fit under the limit"
    if case.get("memory_limit") and args.no_memory_limits:
        return args.no_memory_limits
    if "closed" in (case.get("stdin"), case.get("stdout")) and args.no_closed_descriptors:
        return args.no_closed_descriptors
    if case.get("unchecked") and args.checker:
        return case["unchecked"]
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", required=True, help="file holding CASES")
    parser.add_argument("--program", required=True)
    parser.add_argument("--emulator", default="", help="e.g. wine for the Windows build, qemu for the ARM64 one")
    parser.add_argument("--system", choices=("posix", "windows"), default="posix",
                        help="the system the program is built for, which the cases' \"only\" names")
    parser.add_argument("--checker", default="",
                        help="a tool the native program runs under, e.g. valgrind;-q;--error-exitcode=99")
    parser.add_argument("--no-closed-descriptors", metavar="REASON", default="",
                        help="skip the cases with a closed standard handle, for this reason")
    parser.add_argument("--memory-limit-variable", metavar="NAME", default="",
                        help="give a case's memory limit in this environment variable, not as an address-space limit")
    parser.add_argument("--no-memory-limits", metavar="REASON", default="",
                        help="skip the cases with a memory limit, for this reason (sanitizers reserve address "
                             "space beyond any)")
    args = parser.parse_args()

    sys.path.insert(0, os.path.dirname(os.path.abspath(args.table)))  # tables share helpers
    spec = importlib.util.spec_from_file_location("cases", args.table)
    table = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(table)

    command = args.emulator.split(";") + [args.program] if args.emulator else [args.program]
    if args.checker:
        command = args.checker.split(";") + command
    env = dict(os.environ)
    passed = failed = skipped = 0
    for case in table.CASES:
        reason = skip_reason(case, args)
        if reason:
            print(f"SKIP {case['name']}: {reason}")
            skipped += 1
            continue
        case_env = dict(env, **case.get("env", {}))
        if case.get("memory_limit") and args.memory_limit_variable:
            case_env[args.memory_limit_variable] = str(case["memory_limit"])
        output, code, errors = run_case(command, case, case_env, not args.memory_limit_variable)
        expected = case["output"]
        if code == case["exit"] and pattern_of(expected).match(output):
            print(f"PASS {case['name']}")
            passed += 1
        else:
            print(f"FAIL {case['name']}")
            print(f"  exit code: {code}, expected {case['exit']}")
            print(f"  output:   {shorten(output)}")
            print(f"  expected: {shorten(expected)}")
            if errors:
                print(f"  standard error:\n{errors.decode(errors='replace')[-3000:]}")
            failed += 1
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
