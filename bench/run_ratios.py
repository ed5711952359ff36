#!/usr/bin/env python3
"""Each program against its floor, and bisect_lookup against a long line.

A floor (bench/floors/) is the cheapest C program, linked the same way as
its program (static, or with the C library dynamic like the phone book
programs), that makes exactly the system calls its program makes on its
normal input; this script first checks that with strace, then times both
with hyperfine and prints the ratio beside its goal. hyperfine gives its commands no standard input, so every
command runs under with_input, which opens the input file and executes the
program in its own process; the cost of with_input alone is subtracted.

The long line: bisect_lookup reading one line of 16, 32 and 64 MiB, against
a floor that only reads standard input 256 bytes at a time; peak memory
(the process's maximum resident set) against the line's length; time and
memory per MiB of the line at 32 and 64 MiB against those at 16 MiB.

Usage: bench/run_ratios.py [--build-dir DIR] [--rounds N] [--runs N] [--cpu N]
Builds the bench preset first unless --build-dir is given. Exits with 1 when
a ratio misses its goal.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1 << 20

START_GOAL = 1.15
LONG_LINE_TIME_GOAL = 1.3
LONG_LINE_MEMORY_GOAL = 2.5
LINEARITY_GOAL = 1.15
LONG_LINE_SIZES = (16, 32, 64)  # MiB

# Each program's normal input.
KIMURA = b"Kimura\r\n"
WEEK = b"100\r\n200\r\n150.5\r\n0\r\n75.25\r\n300\r\n80\r\n\r\n"
NORMAL_INPUT = {
    "bisect_lookup": KIMURA,
    "scan_lookup": KIMURA,
    "weekly_sales": WEEK,
    "array_update": b"",
    "array_highest": b"",
}


def system_calls(command, input_path):
    """The system calls of a run, as (name, result) pairs; results are kept
    only for reads and writes, where they are byte counts."""
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as trace:
        with open(input_path, "rb") as stdin:
            subprocess.run(["strace", "-f", "-qq", "-o", trace.name] + command, stdin=stdin,
                           stdout=subprocess.DEVNULL, check=False)
        calls = []
        for line in trace.read().splitlines():
            match = re.match(r"(?:\d+\s+)?(\w+)\(.*\)\s+=\s+(-?\d+|\?)", line)
            if match:
                name, result = match.groups()
                calls.append((name, result if name in ("read", "write") else ""))
        return calls


def check_floor(program, floor, input_path):
    mine, its = system_calls([program], input_path), system_calls([floor], input_path)
    if mine != its:
        sys.exit(f"{os.path.basename(floor)} does not make the system calls of "
                 f"{os.path.basename(program)}:\n  program: {mine}\n  floor:   {its}")


def medians(commands, runs, warmup):
    """hyperfine's median wall-clock time of each command, in seconds."""
    with tempfile.NamedTemporaryFile("r", suffix=".json") as export:
        run = subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
                              "--export-json", export.name] + commands,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit(run.stderr)
        results = json.load(export)["results"]
    return [statistics.median(result["times"]) for result in results]


class Timing:
    def __init__(self, ratio, spread, program_time, floor_time):
        self.ratio, self.spread, self.program_time, self.floor_time = ratio, spread, program_time, floor_time


def spread(values):
    """The middle half of the values, as "low-high"."""
    low, _, high = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return f"{low:.2f}-{high:.2f}"


def timed_ratio(bin_dir, program, floor, input_path, rounds, runs, warmup):
    """Median over rounds of (program − launcher) / (floor − launcher); the
    order of the commands alternates from round to round."""
    launcher = os.path.join(bin_dir, "with_input")
    alone = f"{launcher} {input_path}"
    pair = [f"{alone} {program}", f"{alone} {floor}"]
    ratios, program_times, floor_times = [], [], []
    for round_number in range(rounds):
        order = pair if round_number % 2 == 0 else pair[::-1]
        times = dict(zip([alone] + order, medians([alone] + order, runs, warmup)))
        program_time = times[pair[0]] - times[alone]
        floor_time = times[pair[1]] - times[alone]
        ratios.append(program_time / floor_time)
        program_times.append(program_time)
        floor_times.append(floor_time)
    return Timing(statistics.median(ratios), spread(ratios), statistics.median(program_times),
                  statistics.median(floor_times))


def write_long_line(path, size):
    """A line of `size` MiB, written a MiB at a time: the kernel hands a
    child the largest resident set its parent had, so this process stays
    small."""
    with open(path, "wb") as file:
        for _ in range(size):
            file.write(b"x" * MIB)
        file.write(b"\r\n")


def peak_memory(command, input_path):
    """The maximum resident set of one run, in bytes."""
    with open(input_path, "rb") as stdin:
        process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL)
        _, _, usage = os.wait4(process.pid, 0)
    return usage.ru_maxrss * 1024


class Report:
    """One line per measure: what the program took, what its floor took, the
    ratio (with the middle half of the rounds' ratios when timed) and the goal."""

    def __init__(self):
        self.missed = 0
        print(f"{'measure':<44} {'program':>12} {'floor':>12} {'ratio':>7} {'rounds':>11} {'goal':>7}")

    def row(self, measure, program, floor, ratio, goal, spread=""):
        verdict = "" if ratio <= goal else "  MISSED"
        self.missed += ratio > goal
        print(f"{measure:<44} {program:>12} {floor:>12} {ratio:>6.2f}x {spread:>11} {'<= ' + str(goal):>7}{verdict}",
              flush=True)

    def timing(self, measure, timing, goal):
        self.row(measure, milliseconds(timing.program_time), milliseconds(timing.floor_time), timing.ratio, goal,
                 timing.spread)


def milliseconds(seconds):
    return f"{seconds * 1e3:.3f} ms"


def fresh_copies(bin_dir, work):
    """A copy of every built executable in `work`, each written in one
    piece. How the page cache holds an executable's file changes how fast it
    starts: here one written in pieces of 512 bytes (as the linker may write
    it) starts about 50 microseconds later than the same bytes written at
    once, a fifth of a whole run. Written alike, a program and its floor
    start alike."""
    copies = os.path.join(work, "bin")
    os.mkdir(copies)
    for name in os.listdir(bin_dir):
        with open(os.path.join(bin_dir, name), "rb") as original:
            contents = original.read()
        with open(os.path.join(copies, name), "wb", buffering=0) as copy:
            copy.write(contents)
        os.chmod(os.path.join(copies, name), 0o755)
    return copies


def whole_runs(report, bin_dir, work, args):
    for name, input in NORMAL_INPUT.items():
        program, floor = os.path.join(bin_dir, name), os.path.join(bin_dir, f"floor_{name}")
        if not (os.path.exists(program) and os.path.exists(floor)):
            print(f"{name}: not built, skipped")
            continue
        input_path = os.path.join(work, f"{name}.input")
        with open(input_path, "wb") as file:
            file.write(input)
        check_floor(program, floor, input_path)
        timing = timed_ratio(bin_dir, program, floor, input_path, args.rounds, args.runs, warmup=20)
        report.timing(f"{name}, whole run", timing, START_GOAL)


def long_lines(report, bin_dir, work, args):
    program, floor = os.path.join(bin_dir, "bisect_lookup"), os.path.join(bin_dir, "floor_read_only")
    per_mib = {}
    for size in LONG_LINE_SIZES:
        input_path = os.path.join(work, f"line{size}.input")
        write_long_line(input_path, size)
        timing = timed_ratio(bin_dir, program, floor, input_path, args.long_line_rounds, args.long_line_runs,
                             warmup=1)
        memory = peak_memory([program], input_path)
        os.remove(input_path)
        per_mib[size] = (timing.program_time / size, memory / size)
        report.timing(f"bisect_lookup, a {size} MiB line: time", timing, LONG_LINE_TIME_GOAL)
        report.row(f"bisect_lookup, a {size} MiB line: peak memory", f"{memory / MIB:.1f} MiB", f"{size} MiB line",
                   memory / (size * MIB), LONG_LINE_MEMORY_GOAL)
    smallest = LONG_LINE_SIZES[0]
    for size in LONG_LINE_SIZES[1:]:
        time, memory = per_mib[size]
        time_then, memory_then = per_mib[smallest]
        report.row(f"time per MiB, {size} MiB against {smallest} MiB", milliseconds(time), milliseconds(time_then),
                   time / time_then, LINEARITY_GOAL)
        report.row(f"memory per MiB, {size} MiB against {smallest} MiB", f"{memory / MIB:.2f} MiB",
                   f"{memory_then / MIB:.2f} MiB", memory / memory_then, LINEARITY_GOAL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", help="a built bench tree (default: build the bench preset)")
    parser.add_argument("--rounds", type=int, default=21, help="rounds of hyperfine per program")
    parser.add_argument("--runs", type=int, default=100, help="hyperfine runs per command and round")
    parser.add_argument("--long-line-rounds", type=int, default=3)
    parser.add_argument("--cpu", type=int, help="the processor to run on (default: the last one this may use)")
    parser.add_argument("--long-line-runs", type=int, default=5)
    args = parser.parse_args()

    for tool in ("hyperfine", "strace"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (Debian package {tool})")
    build_dir = args.build_dir
    if not build_dir:
        subprocess.run(["cmake", "--workflow", "--preset", "bench"], cwd=SOURCE_DIR, check=True,
                       stdout=subprocess.DEVNULL)
        build_dir = os.path.join(SOURCE_DIR, "build", "bench")
    bin_dir = os.path.join(os.path.abspath(build_dir), "bin")

    # One processor for every run: no migrations, and far steadier times on a
    # machine that is busy with other work.
    cpu = args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})
    print(f"timing on processor {cpu}, {args.rounds} rounds of {args.runs} runs per program")

    report = Report()
    with tempfile.TemporaryDirectory() as work:
        bin_dir = fresh_copies(bin_dir, work)
        whole_runs(report, bin_dir, work, args)
        long_lines(report, bin_dir, work, args)
    return 1 if report.missed else 0


if __name__ == "__main__":
    sys.exit(main())
