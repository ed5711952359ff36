#!/usr/bin/env python3
"""writeFixed and readReal of every build give the same answers, bit for bit.

The exact model (tests/exact/) accepts a neighbouring double where the exact
value lies within the extended computation's own error of a midpoint, and a
neighbouring text where a rounding decision is that close; on those cases it
cannot tell two builds apart. Here each build's real_numbers_driver answers
the exact model's cases, and twice as many more of them, and every build must
give the first build's answer to every one: the x87 and the software
arithmetic must agree exactly, not just both within the bounds.

Usage: compare_conversions.py --driver NAME=COMMAND [--driver NAME=COMMAND ...]
COMMAND as in compare_weeks.py: the driver, or an emulator, its options and
the driver, separated by ";".
"""
import argparse
import os
import random
import sys

import builds

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "exact"))
import check_real_numbers as exact  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", action="append", required=True, help="NAME=COMMAND")
    parser.add_argument("--seeds", type=int, nargs="*", default=[1949, 1950, 1951])
    args = parser.parse_args()
    drivers = builds.parse(args.driver)

    cases = []
    for seed in args.seeds:
        rng = random.Random(seed)
        cases += [f"W {d} {exact.bits_of(x):016x}" for d, x in exact.sample_writes(rng)]
        cases += [f"R {token}" for token in exact.sample_reads(rng)]
    answers = {name: exact.run_driver(command[-1], cases, ";".join(command[:-1])) for name, command in drivers}

    passed, failed = builds.compare(cases, drivers, answers, lambda _, case: case[:120], str)
    print(f"{len(cases)} conversions on {', '.join(name for name, _ in drivers)}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
