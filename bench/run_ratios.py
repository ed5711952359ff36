#!/usr/bin/env python3
"""Each program against its floor, and bisect_lookup against long lines.

A floor (bench/floors/) is the cheapest C program, linked the same way as
its program (static, or with the C library dynamic like the phone book
programs), that makes exactly the system calls its program makes on its
normal input; this script first checks that with strace, then times both
with hyperfine and prints the ratio beside its goal. hyperfine gives its
commands no standard input, so every command runs under with_input, which
opens the input file and executes the program in its own process; the cost
of with_input alone is subtracted.

Whole runs: the five programs on their normal input, and weekly_sales on a
week with a figure of 1e-4999, in the C.UTF-8 locale.

Long lines, in C.UTF-8 and in en_US.UTF-8 (generated where it is missing):
bisect_lookup reading one line of 16, 64 and 256 MiB against a floor that
only reads standard input 256 bytes at a time, and its peak memory (the
process's maximum resident set) against the line's length; a line of 1 MiB
against that floor linked like bisect_lookup, and against one that keeps the
line in a buffer realloc doubles. A name followed by a run of what the
locale ignores at its first levels (en_US.UTF-8, zh_CN.GBK), and two long
lines that tie at the first level compared by compare_lines (en_US.UTF-8,
fr_CA.UTF-8, zh_CN.GBK), at two lengths: the collation must stay within
three times the read-only floor and linear in the line. The same for a
combining mark of a long list of sequences (GB18030's acute, the Devanagari
nukta) and for two and three marks alternating; and compare_lines on a
megabyte of ordinary Hindi, Thai, Tibetan and GB18030 Chinese text against
the same with another last letter, with and without a zero-width space
before it, within 10 ns a byte of the two lines (and the same of Latin
letters, beside them).

Under wine (the bench-windows-x86 preset): bisect_lookup.exe reading a line
of 64 MiB against a mingw floor that only reads with ReadFile, whose reads
are checked against the program's with wine's relay trace.

Usage: bench/run_ratios.py [--build-dir DIR] [--windows-build-dir DIR] [--rounds N] [--runs N] [--cpu N]
Builds the bench presets first unless the directories are given. Exits with
1 when a ratio misses its goal.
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
TINY_FIGURE_GOAL = 1.10
LONG_LINE_TIME_GOAL = 1.25
LONG_LINE_MEMORY_GOAL = 1.10  # from 64 MiB on; a smaller line is shown beside its start-up memory
LONG_LINE_MEMORY_FROM = 64
LONG_LINE_SIZES = (16, 64, 256)  # MiB
LOCALES = ("C.UTF-8", "en_US.UTF-8")
COLLATION_LOCALES = ("en_US.UTF-8", "fr_CA.UTF-8", "zh_CN.GBK", "zh_CN.GB18030", "hi_IN.UTF-8", "th_TH.UTF-8",
                     "dz_BT.UTF-8")
MEGABYTE_LINE_GOAL = 1.25  # against the floor that only reads
MEGABYTE_LINE_REALLOC_GOAL = 1.05  # or against the floor that keeps the line with realloc
# A name and then a run of what the locale weighs at its later levels only,
# in its own encoding, of these lengths (MiB): linear means the largest
# costs at most 17/16 as much per byte as the smallest. Blanks and dashes;
# a byte that starts no UTF-8 character (weighed at the last level only)
# between dashes; GBK's full-width space; a combining mark, weighed at the
# second level, between dashes; a combining mark of a long list: the acute
# in GB18030, the Devanagari nukta; two and three marks alternating.
IGNORED_RUNS = (
    ("en_US.UTF-8", b"-"),
    ("en_US.UTF-8", b" "),
    ("en_US.UTF-8", b"\x80" + b"-" * 63),
    ("zh_CN.GBK", b"\xa1\xa1"),
    ("en_US.UTF-8", "\u0301".encode() + b"-" * 64),
    ("zh_CN.GB18030", "\u0301".encode("gb18030")),
    ("hi_IN.UTF-8", "\u093c".encode()),
    ("en_US.UTF-8", "\u0301\u0300".encode()),
    ("en_US.UTF-8", "\u0301\u0300\u0302".encode()),
)
IGNORED_RUN_SIZES = (1, 16)
IGNORED_RUN_LINEARITY_GOAL = 17 / 16
IGNORED_RUN_TIME_GOAL = 3.0
# Two lines of these lengths (MiB) that tie at the first level, compared by
# compare_lines: a unit repeated, against the same plus a blank or against
# another unit, which differs at a later level only.
TIED_LINES = (
    ("en_US.UTF-8", b"- 1", b"- 1", b" "),
    ("fr_CA.UTF-8", b"a-", b"A-", b""),
    ("zh_CN.GBK", b"\xd6\xd01-", b"\xd6\xd01-", b" "),
)
# A line of ordinary text in a script whose lists of sequences are long,
# against the same with another last letter, and against it after a
# zero-width space, which leaves the two no common start: letters, vowel
# signs and marks drawn at random (the same each run), words between
# blanks. The time of compare_lines per byte of the two lines, their
# reading included.
ORDINARY_TEXT_SIZE = MIB
ORDINARY_TEXT_GOAL = 10.0  # ns per byte
ORDINARY_TEXTS = (
    ("hi_IN.UTF-8", "utf-8", (0x0915, 0x0939), (0x093E, 0x094D)),
    ("th_TH.UTF-8", "utf-8", (0x0E01, 0x0E2E), (0x0E31, 0x0E3A)),
    ("dz_BT.UTF-8", "utf-8", (0x0F40, 0x0F6A), (0x0F90, 0x0FB8)),
    ("zh_CN.GB18030", "gb18030", (0x4E00, 0x9FA5), None),
)
# The same of Latin letters, every one a byte that is an element on its
# own: shown beside the others, with no goal.
LATIN_TEXT = ("en_US.UTF-8", "utf-8", (0x61, 0x7A), None)
WINE_LINE_SIZE = 64  # MiB
WINE_TIME_GOAL = 1.5
WINE_MEMORY_GOAL = 3.1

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
# The same week with a figure whose power of ten is the lowest applied: the
# same answer, the same system calls.
TINY_FIGURE_WEEK = WEEK.replace(b"\r\n0\r\n", b"\r\n1e-4999\r\n")


def system_calls(command, input_path):
    """The system calls of a run, as (name, result) pairs; results are kept
    only for reads and writes, where they are byte counts."""
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as trace:
        with open(input_path, "rb") as stdin:
            subprocess.run(["strace", "-f", "-qq", "-o", trace.name] + command, stdin=stdin,
                           stdout=subprocess.DEVNULL, check=False, env=ENVIRONMENT)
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


# The environment of every measured run; the locale is set per measure.
ENVIRONMENT = dict(os.environ)


def use_locale(locale):
    ENVIRONMENT.pop("LANG", None)
    ENVIRONMENT["LC_ALL"] = locale


def ensure_locale(locale):
    """Generates `locale` where it is missing (Debian's locales package, as root)."""
    installed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    if locale.lower().replace("utf-8", "utf8") in installed:
        return
    with open("/etc/locale.gen", "a") as generated:
        generated.write(f"{locale} {locale.split('.')[1]}\n")
    subprocess.run(["locale-gen"], check=True, stdout=subprocess.DEVNULL)


def medians(commands, runs, warmup):
    """hyperfine's median wall-clock time of each command, in seconds."""
    with tempfile.NamedTemporaryFile("r", suffix=".json") as export:
        run = subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
                              "--export-json", export.name] + commands,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=ENVIRONMENT)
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


def write_long_line(path, size, unit=MIB, start=b"", fill=b"x"):
    """A line of `start` and `size` units of `fill`, written a unit at a
    time: the kernel hands a child the largest resident set its parent had,
    so this process stays small."""
    with open(path, "wb") as file:
        file.write(start)
        for _ in range(size):
            file.write(fill * (unit // len(fill)))
        file.write(b"\r\n")


def peak_memory(command, input_path):
    """The maximum resident set of one run, in bytes."""
    with open(input_path, "rb") as stdin:
        process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL, env=ENVIRONMENT)
        _, _, usage = os.wait4(process.pid, 0)
    return usage.ru_maxrss * 1024


class Report:
    """One line per measure: what the program took, what its floor took, the
    ratio (with the middle half of the rounds' ratios when timed) and the goal."""

    def __init__(self):
        self.missed = 0
        print(f"{'measure':<60} {'program':>12} {'floor':>12} {'ratio':>7} {'rounds':>11} {'goal':>7}")

    def row(self, measure, program, floor, ratio, goal, spread="", unit="x"):
        """A `goal` of None: the ratio is shown, and nothing is asked of it.
        `unit`: what follows the figure, a ratio's x or another's name."""
        missed = goal is not None and ratio > goal
        self.missed += missed
        shown_goal = "-" if goal is None else f"<= {goal:.4g}"
        print(f"{measure:<60} {program:>12} {floor:>12} {ratio:>6.2f}{unit} {spread:>11} {shown_goal:>7}"
              f"{'  MISSED' if missed else ''}", flush=True)

    def timing(self, measure, timing, goal, alternative=None):
        """`alternative`: (timing, goal, floor name), a second floor whose goal
        met is enough; both rows are printed."""
        if alternative is None:
            self.row(measure, milliseconds(timing.program_time), milliseconds(timing.floor_time), timing.ratio, goal,
                     timing.spread)
            return
        other, other_goal, other_name = alternative
        met = timing.ratio <= goal or other.ratio <= other_goal
        for label, this, this_goal in ((measure, timing, goal), (f"  or against the {other_name} floor", other,
                                                                 other_goal)):
            verdict = "" if met else "  MISSED"
            print(f"{label:<60} {milliseconds(this.program_time):>12} {milliseconds(this.floor_time):>12} "
                  f"{this.ratio:>6.2f}x {this.spread:>11} {'<= ' + str(this_goal):>7}{verdict}", flush=True)
        self.missed += not met


def milliseconds(seconds):
    return f"{seconds * 1e3:.3f} ms"


def fresh_copies(bin_dir, work, name="bin"):
    """A copy of every built executable in `work`, each written in one
    piece. How the page cache holds an executable's file changes how fast it
    starts: here one written in pieces of 512 bytes (as the linker may write
    it) starts about 50 microseconds later than the same bytes written at
    once, a fifth of a whole run. Written alike, a program and its floor
    start alike."""
    copies = os.path.join(work, name)
    os.mkdir(copies)
    for name in os.listdir(bin_dir):
        with open(os.path.join(bin_dir, name), "rb") as original:
            contents = original.read()
        with open(os.path.join(copies, name), "wb", buffering=0) as copy:
            copy.write(contents)
        os.chmod(os.path.join(copies, name), 0o755)
    return copies


def whole_run(report, bin_dir, work, args, name, input, label, goal):
    program, floor = os.path.join(bin_dir, name), os.path.join(bin_dir, f"floor_{name}")
    if not (os.path.exists(program) and os.path.exists(floor)):
        print(f"{name}: not built, skipped")
        return
    input_path = os.path.join(work, f"{name}.input")
    with open(input_path, "wb") as file:
        file.write(input)
    check_floor(program, floor, input_path)
    timing = timed_ratio(bin_dir, program, floor, input_path, args.rounds, args.runs, warmup=20)
    report.timing(f"{name}, {label}", timing, goal)


def whole_runs(report, bin_dir, work, args):
    use_locale("C.UTF-8")
    for name, input in NORMAL_INPUT.items():
        whole_run(report, bin_dir, work, args, name, input, "whole run", START_GOAL)
    whole_run(report, bin_dir, work, args, "weekly_sales", TINY_FIGURE_WEEK, "whole run, a figure 1e-4999",
              TINY_FIGURE_GOAL)


def runs_for_line(args, size):
    """Runs per command and round for a line of `size` MiB: as many as take
    about as long as the runs of a 128 MiB line, so that a shorter line's
    median is not one of three runs that a busy machine disturbs."""
    return args.long_line_runs * max(1, 128 // size)


def long_lines(report, bin_dir, work, args):
    program, floor = os.path.join(bin_dir, "bisect_lookup"), os.path.join(bin_dir, "floor_read_only")
    for locale in LOCALES:
        use_locale(locale)
        for size in LONG_LINE_SIZES:
            input_path = os.path.join(work, f"line{size}.input")
            write_long_line(input_path, size)
            timing = timed_ratio(bin_dir, program, floor, input_path, args.long_line_rounds,
                                 runs_for_line(args, size), warmup=1)
            memory = peak_memory([program], input_path)
            os.remove(input_path)
            report.timing(f"bisect_lookup, {locale}, {size} MiB line: time", timing, LONG_LINE_TIME_GOAL)
            report.row(f"bisect_lookup, {locale}, {size} MiB line: memory", f"{memory / MIB:.1f} MiB",
                       f"{size} MiB line", memory / (size * MIB),
                       LONG_LINE_MEMORY_GOAL if size >= LONG_LINE_MEMORY_FROM else None)

        # A megabyte: beside floors linked like the program, the C library's
        # start is a large part of the run.
        input_path = os.path.join(work, "line1.input")
        write_long_line(input_path, 1)
        reading = timed_ratio(bin_dir, program, os.path.join(bin_dir, "floor_read_only_dynamic"), input_path,
                              args.rounds, args.runs // 2, warmup=5)
        keeping = timed_ratio(bin_dir, program, os.path.join(bin_dir, "floor_realloc_line"), input_path, args.rounds,
                              args.runs // 2, warmup=5)
        os.remove(input_path)
        report.timing(f"bisect_lookup, {locale}, 1 MiB line: time", reading, MEGABYTE_LINE_GOAL,
                      alternative=(keeping, MEGABYTE_LINE_REALLOC_GOAL, "realloc"))


def shown_bytes(unit):
    """A short name for a unit of a line: printable ASCII as it is, other
    bytes in hex, a long repeat of one byte counted."""
    shown, at = "", 0
    while at < len(unit):
        repeat = len(unit[at:]) - len(unit[at:].lstrip(unit[at:at + 1]))
        piece = chr(unit[at]) if 0x20 <= unit[at] < 0x7F else f"\\x{unit[at]:02x}"
        shown += f"{piece}x{repeat}" if repeat > 3 else piece * repeat
        at += repeat
    return repr(shown)


def linearity_row(report, shown, per_mib):
    smallest, largest = IGNORED_RUN_SIZES[0], IGNORED_RUN_SIZES[-1]
    report.row(f"time per MiB of {shown}, {largest} MiB against {smallest} MiB", milliseconds(per_mib[largest]),
               milliseconds(per_mib[smallest]), per_mib[largest] / per_mib[smallest], IGNORED_RUN_LINEARITY_GOAL)


def sized_rows(report, bin_dir, program, floor, work, args, shown, label, write_input):
    """`program` against `floor` on the input `write_input` writes for each
    size, then whether the time per MiB stays."""
    per_mib = {}
    for size in IGNORED_RUN_SIZES:
        input_path = os.path.join(work, f"sized{size}.input")
        write_input(input_path, size)
        timing = timed_ratio(bin_dir, program, floor, input_path, args.long_line_rounds, 2, warmup=0)
        os.remove(input_path)
        per_mib[size] = timing.program_time / size
        report.timing(label(size), timing, IGNORED_RUN_TIME_GOAL)
    linearity_row(report, shown, per_mib)


def ignored_runs(report, bin_dir, work, args):
    """A name and a long run of what the collation weighs at its later levels
    only; two long lines that tie at the first level."""
    program, floor = os.path.join(bin_dir, "bisect_lookup"), os.path.join(bin_dir, "floor_read_only")
    for locale, fill in IGNORED_RUNS:
        use_locale(locale)
        shown = shown_bytes(fill)
        sized_rows(report, bin_dir, program, floor, work, args, shown,
                   lambda size: f"bisect_lookup, {locale}, Hoyle and {size} MiB of {shown}: time",
                   lambda path, size: write_long_line(path, size, start=b"Hoyle", fill=fill))

    program = os.path.join(bin_dir, "compare_lines")
    for locale, first, second, tail in TIED_LINES:
        use_locale(locale)
        shown = f"{shown_bytes(first)} and {shown_bytes(second + tail if tail else second)}"

        def write_tied(path, size):
            write_long_line(path, size, fill=first)
            with open(path, "ab") as file:
                for _ in range(size):
                    file.write(second * (MIB // len(second)))
                file.write(tail + b"\r\n")

        sized_rows(report, bin_dir, program, floor, work, args, shown,
                   lambda size: f"compare_lines, {locale}, two {size} MiB lines of {shown}: time", write_tied)


def ordinary_text(encoding, letters, signs, size, seed=1):
    """About `size` bytes of words of random letters, each followed by a
    sign now and then, in `encoding`."""
    import random
    draw = random.Random(seed)
    pieces, length = [], 0
    while length < size:
        word = ""
        for _ in range(draw.randint(2, 7)):
            word += chr(draw.randint(*letters))
            if signs and draw.random() < 0.4:
                word += chr(draw.randint(*signs))
        piece = (word + " ").encode(encoding)
        pieces.append(piece)
        length += len(piece)
    return b"".join(pieces)


def ordinary_texts(report, bin_dir, work, args):
    """compare_lines on a line of ordinary text and another that differs in
    its last letter, with and without a zero-width space before it."""
    program, floor = os.path.join(bin_dir, "compare_lines"), os.path.join(bin_dir, "floor_read_only")
    for (locale, encoding, letters, signs), goal in [(text, ORDINARY_TEXT_GOAL) for text in ORDINARY_TEXTS] + [
            (LATIN_TEXT, None)]:
        use_locale(locale)
        text = ordinary_text(encoding, letters, signs, ORDINARY_TEXT_SIZE)
        last, other = chr(letters[0]).encode(encoding), chr(letters[0] + 1).encode(encoding)
        for start, shown in ((b"", "the same"), ("\u200b".encode(encoding), "a zero-width space and the same")):
            input_path = os.path.join(work, "ordinary.input")
            with open(input_path, "wb") as file:
                file.write(text + last + b"\r\n" + start + text + other + b"\r\n")
            timing = timed_ratio(bin_dir, program, floor, input_path, args.long_line_rounds, 5, warmup=1)
            os.remove(input_path)
            per_byte = timing.program_time * 1e9 / (2 * len(text) + len(start) + len(last) + len(other))
            report.row(f"compare_lines, {locale}, 1 MiB of text against {shown}", milliseconds(timing.program_time),
                       milliseconds(timing.floor_time), per_byte, goal, unit=" ns/B")


def wine_calls(command, input_path, prefix):
    """The ReadFile calls of a run under wine, from its relay trace: their
    sizes and what each returned."""
    with open(input_path, "rb") as stdin:
        trace = subprocess.run(["wine"] + command, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env=dict(wine_environment(prefix), WINEDEBUG="+relay"), check=False).stderr
    return re.findall(rb"Call KERNEL32\.ReadFile\([0-9a-f]+,[0-9a-f]+,([0-9a-f]+),", trace)


def wine_environment(prefix):
    return dict(ENVIRONMENT, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY="")


def under_wine(report, bin_dir, windows_bin_dir, work, args):
    global ENVIRONMENT
    program, floor = os.path.join(windows_bin_dir, "bisect_lookup.exe"), os.path.join(windows_bin_dir,
                                                                                      "floor_read_only.exe")
    use_locale("C.UTF-8")
    prefix = os.path.join(work, "wine-prefix")
    plain = ENVIRONMENT
    ENVIRONMENT = wine_environment(prefix)
    try:
        os.makedirs(prefix)
        # One wine server for every run, as a desktop session has.
        subprocess.run(["wineserver", "--persistent"], env=ENVIRONMENT, check=True)
        subprocess.run(["wineboot", "--init"], env=ENVIRONMENT, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        input_path = os.path.join(work, "wine-check.input")
        write_long_line(input_path, 4, unit=1024)
        mine, its = wine_calls([program], input_path, prefix), wine_calls([floor], input_path, prefix)
        if not mine or mine != its:
            sys.exit(f"floor_read_only.exe does not read as bisect_lookup.exe does:\n  program: {mine}\n"
                     f"  floor:   {its}")
        wine = shutil.which("wine")
        input_path = os.path.join(work, f"wine{WINE_LINE_SIZE}.input")
        write_long_line(input_path, WINE_LINE_SIZE)
        timing = timed_ratio(bin_dir, f"{wine} {program}", f"{wine} {floor}", input_path, args.long_line_rounds,
                             runs_for_line(args, WINE_LINE_SIZE), warmup=1)
        memory = peak_memory([wine, program], input_path)
        os.remove(input_path)
        report.timing(f"bisect_lookup.exe under wine, {WINE_LINE_SIZE} MiB line: time", timing, WINE_TIME_GOAL)
        report.row(f"bisect_lookup.exe under wine, {WINE_LINE_SIZE} MiB line: memory", f"{memory / MIB:.1f} MiB",
                   f"{WINE_LINE_SIZE} MiB line", memory / (WINE_LINE_SIZE * MIB), WINE_MEMORY_GOAL)
    finally:
        subprocess.run(["wineserver", "--kill"], env=ENVIRONMENT, check=False)
        ENVIRONMENT = plain


def built(preset, build_dir):
    """The bin folder of `build_dir`, or of the preset's own build, which is
    brought up to date first."""
    if not build_dir:
        subprocess.run(["cmake", "--workflow", "--preset", preset], cwd=SOURCE_DIR, check=True,
                       stdout=subprocess.DEVNULL)
        build_dir = os.path.join(SOURCE_DIR, "build", preset)
    return os.path.join(os.path.abspath(build_dir), "bin")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", help="a built bench tree (default: build the bench preset)")
    parser.add_argument("--windows-build-dir",
                        help="a built bench-windows-x86 tree (default: build that preset where wine is installed)")
    parser.add_argument("--rounds", type=int, default=21, help="rounds of hyperfine per program")
    parser.add_argument("--runs", type=int, default=100, help="hyperfine runs per command and round")
    parser.add_argument("--long-line-rounds", type=int, default=7)
    parser.add_argument("--cpu", type=int, help="the processor to run on (default: the last one this may use)")
    parser.add_argument("--long-line-runs", type=int, default=3,
                        help="runs per command and round of the longest lines; shorter ones get more")
    parser.add_argument("--only", choices=("whole", "long", "ignored", "ordinary", "wine"), action="append",
                        help="only these groups of measures (default: all)")
    args = parser.parse_args()
    groups = set(args.only or ("whole", "long", "ignored", "ordinary", "wine"))

    for tool in ("hyperfine", "strace"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (Debian package {tool})")
    for locale in LOCALES + COLLATION_LOCALES:
        ensure_locale(locale)
    bin_dir = built("bench", args.build_dir)
    wine = "wine" in groups and shutil.which("wine") and shutil.which("wineserver")
    windows_bin_dir = built("bench-windows-x86", args.windows_build_dir) if wine else None

    # One processor for every run: no migrations, and far steadier times on a
    # machine that is busy with other work.
    cpu = args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})
    print(f"timing on processor {cpu}, {args.rounds} rounds of {args.runs} runs per program")

    report = Report()
    with tempfile.TemporaryDirectory() as work:
        bin_dir = fresh_copies(bin_dir, work)
        if "whole" in groups:
            whole_runs(report, bin_dir, work, args)
        if "long" in groups:
            long_lines(report, bin_dir, work, args)
        if "ignored" in groups:
            ignored_runs(report, bin_dir, work, args)
        if "ordinary" in groups:
            ordinary_texts(report, bin_dir, work, args)
        if wine:
            under_wine(report, bin_dir, fresh_copies(windows_bin_dir, work, "windows"), work, args)
        elif "wine" in groups:
            print("under wine: wine is missing (Debian packages wine and wine32:i386), skipped")
    return 1 if report.missed else 0


if __name__ == "__main__":
    sys.exit(main())
