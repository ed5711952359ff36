#!/usr/bin/env python3
"""The number conversions against their goals: writeFixed beside snprintf
with the same text's format, readReal beside strtold, and each beside the
best a library does without these rules (std::to_chars, std::from_chars).

Runs the micro-benchmarks (build/bench/bin/micro_benchmarks, from the bench
preset) pinned to one processor, five repetitions, and prints each ratio of
medians against its goal. Exits with 1 when a goal is missed.

Usage: bench/micro_ratios.py [--benchmarks PATH] [--cpu N] [--repetitions N]"""
import argparse
import json
import os
import statistics
import subprocess
import sys

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WRITE_GOAL = 1.0  # writeFixed at most snprintf's time
READ_GOAL = 2.0   # readReal at most twice strtold's


def medians(benchmarks, cpu, repetitions):
    command = ["taskset", "-c", str(cpu), benchmarks, "--benchmark_filter=Value|Token", "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}", "--benchmark_min_time=0.2"]
    report = json.loads(subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout)
    times, labels = {}, {}
    for run in report["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        times.setdefault(run["run_name"], []).append(run["real_time"])
        labels[run["run_name"]] = run.get("label", "")
    return {name: statistics.median(values) for name, values in times.items()}, labels


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--benchmarks", default=os.path.join(SOURCE_DIR, "build/bench/bin/micro_benchmarks"))
    parser.add_argument("--cpu", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    times, labels = medians(args.benchmarks, args.cpu, args.repetitions)

    rows, missed = [], 0
    for name in sorted(times):
        kind, _, case = name.partition("/")
        if kind == "writeFixedValue":
            peer, best, goal, what = f"snprintfValue/{case}", f"toCharsValue/{case}", WRITE_GOAL, labels[name]
        elif kind in ("readRealToken", "convertTokenAlone"):
            peer, best, goal = f"strtoldToken/{case}", f"fromCharsToken/{case}", READ_GOAL
            what = "1e-4999" if case == "0" else f"a token of {case} digits"
            if kind == "convertTokenAlone":
                what += ", the conversion alone"
        else:
            continue
        ratio = times[name] / times[peer]
        missed += ratio > goal
        label = {"writeFixedValue": "writeFixed", "readRealToken": "readReal", "convertTokenAlone": "readReal"}[kind]
        rows.append((f"{label} {what}", times[name], times[peer],
                     ratio, times[name] / times[best], goal))
    print(f"{'measure':58} {'ours':>9} {'C library':>10} {'ratio':>7} {'best':>7}  goal")
    for what, ours, peer, ratio, best, goal in rows:
        mark = "" if ratio <= goal else "  MISSED"
        print(f"{what:58} {ours:7.1f}ns {peer:8.1f}ns {ratio:6.2f}x {best:6.1f}x  <= {goal}{mark}")
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
