#!/usr/bin/env python3
"""weekly_sales of every build prints the same bytes for the same week.

Runs each build's weekly_sales on the same weeks of figures chosen at random
(from a fixed seed): ordinary amounts, long fractions, exponents near both
ends of the double range, the decimal midpoints between two doubles written
out to many digits (where the rounding is decided), digit strings of up to
255 characters, and a few weeks that stop with 205 or 106. Every build must
answer each week with the same bytes and the same exit code; in a run-time
error report only the addresses and how many frame lines there are may
differ, as each build has its own code and its own start-up.

Usage: compare_weeks.py --program NAME=COMMAND [--program NAME=COMMAND ...]
COMMAND is the program, or an emulator and its options and the program,
separated by ";" (e.g. "qemu-aarch64-static;-L;/usr/aarch64-linux-gnu;bin/weekly_sales").
"""
import argparse
import concurrent.futures
import random
import re
import struct
import subprocess
import sys
from decimal import Decimal, getcontext

import builds

getcontext().prec = 1200
REPORT = re.compile(rb"(Runtime error \d+ at )\$[0-9A-F]{8}\r\n(?:  \$[0-9A-F]{8}\r\n)+")


def double_of(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def midpoint(rng):
    """The exact decimal halfway between a random positive double and the
    next one up, cut (or not) after some digit, in exponent form."""
    bits = rng.choice([rng.getrandbits(63) % 0x7FEFFFFFFFFFFFFF, rng.randrange(1, 1 << 52),
                       rng.randrange(0x3FF0000000000000, 0x4330000000000000)])
    low, high = Decimal(double_of(bits)), Decimal(double_of(bits + 1))
    digits, exponent = ((low + high) / 2).normalize().as_tuple()[1:]
    text = "".join(map(str, digits))[:rng.choice([17, 20, 40, 120, 240])]
    return f"{text[0]}.{text[1:]}e{exponent + len(digits) - 1}" if len(text) > 1 else f"{text}e{exponent}"


def digits(rng, count):
    return "".join(rng.choice("0123456789") for _ in range(count))


def figure(rng):
    kind = rng.randrange(9)
    sign = rng.choice(["", "", "-", "+"])
    if kind == 0:
        return sign + str(rng.randrange(0, 10**rng.randrange(1, 20)))
    if kind == 1:
        return sign + f"{rng.randrange(0, 100000)}.{rng.randrange(0, 100):02d}"
    if kind == 2:
        return sign + digits(rng, rng.randrange(0, 25)) + "." + digits(rng, rng.randrange(1, 25))
    if kind == 3:
        return sign + digits(rng, rng.randrange(1, 18)) + rng.choice("eE") + rng.choice(["", "+", "-"]) + \
            str(rng.randrange(0, 40))
    if kind == 4:
        return sign + "1." + digits(rng, 15) + "e" + str(rng.choice([rng.randrange(290, 309), -rng.randrange(290, 330)]))
    if kind == 5:
        return sign + midpoint(rng)
    if kind == 6:
        count = rng.randrange(20, 255)
        point = rng.randrange(0, count)
        return sign + digits(rng, point) + "." + digits(rng, count - point - 1)
    if kind == 7:
        return sign + rng.choice([".5", "5.", "0.1", "0.00005", "9.99995", "0.00004999", "1234567890123.4567"])
    return sign + str(rng.randrange(0, 1000)) + "." + rng.choice(["5", "05", "005", "0005", "00005", "99995"])


def small_figure(rng):
    """An amount as a shop would have it: what the total's 4 decimals show."""
    whole = rng.randrange(0, 10**rng.randrange(1, 7))
    return rng.choice(["", "", "-"]) + rng.choice([
        str(whole),
        f"{whole}.{digits(rng, 2)}",
        f"{whole}.{digits(rng, rng.randrange(1, 12))}",
        f"0.{'0' * rng.randrange(0, 5)}{digits(rng, rng.randrange(1, 6))}",
        f"{whole}.{rng.choice(['5', '05', '005', '0005', '00005', '99995', '00004999'])}",
    ])


def cancelling_pair(rng):
    """A figure near the midpoint between two doubles of 2^40 to 2^80 and the
    lower double negated: the total is 0 or one unit in the last place
    (0.0002 to 2.6e8), so how the figure was rounded shows in the total."""
    bits = rng.randrange(0x4270000000000000, 0x44F0000000000000)
    low, high = Decimal(double_of(bits)), Decimal(double_of(bits + 1))
    near = (low + high) / 2 + (high - low) * Decimal(rng.choice([0, 0, 1, -1])) / 2**rng.randrange(10, 40)
    text = format(near, "f")
    if rng.random() < 0.5:
        text = text.replace(".", "")
        text = f"{text[0]}.{text[1:]}e{len(format(near.to_integral_value(rounding='ROUND_FLOOR'), 'f')) - 1}"
    return [text, "-" + format(low, "f")]


def week(rng, number):
    """Seven figures and the line that closes the program: a shop's amounts
    (the total's decimals), a single figure among zeros (its reading shows
    in the total), figures of every kind, or a figure that the lower double
    near it cancels; every 50th week overflows (a
    figure or the total) and every 77th has a malformed figure."""
    kind = number % 4
    if kind == 3:
        figures = ["0"] * 5 + cancelling_pair(rng)
        rng.shuffle(figures)
    elif kind == 0:
        figures = [small_figure(rng) for _ in range(7)]
    elif kind == 1:
        figures = ["0"] * 7
        figures[rng.randrange(7)] = figure(rng)
    else:
        figures = [figure(rng) for _ in range(7)]
    if number % 50 == 49:
        figures[rng.randrange(7)] = rng.choice(["1e400", "1.7976931348623159e308", "-1e309"])
        if rng.random() < 0.5:
            figures = ["1.7e308", "1.7e308"] + figures[2:]
    if number % 77 == 76:
        figures[rng.randrange(7)] = rng.choice(["12abc", "1,5", "e5", "."])
    lines = []
    for text in figures:
        lines.append(rng.choice(["", "", " ", "\t", "\n"]) + text + rng.choice(["", "", " 34", "  "]))
    return ("\n".join(lines) + "\n\n").encode()


def run(command, data):
    result = subprocess.run(command, input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    return REPORT.sub(rb"\1$ADDR\r\nFRAMES\r\n", result.stdout), result.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", action="append", required=True, help="NAME=COMMAND")
    parser.add_argument("--weeks", type=int, default=600)
    parser.add_argument("--seed", type=int, default=1949)
    args = parser.parse_args()
    programs = builds.parse(args.program)
    rng = random.Random(args.seed)
    weeks = [week(rng, number) for number in range(args.weeks)]

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        answers = {name: list(pool.map(lambda data, c=command: run(c, data), weeks)) for name, command in programs}

    passed, failed = builds.compare(weeks, programs, answers, lambda number, data: f"week {number}: {data!r}",
                                    lambda answer: f"exit {answer[1]}, {answer[0][-200:]!r}")
    stops = sum(1 for output, code in answers[programs[0][0]] if code != 0)
    print(f"{len(weeks)} weeks on {', '.join(name for name, _ in programs)}; {stops} of them stop with an error")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
