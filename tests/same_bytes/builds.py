"""What the comparisons share: the builds named on the command line, and each
case's answers held to the first build's.

A build is NAME=COMMAND, COMMAND being the program, or an emulator and its
options and the program, separated by ";".
"""


def parse(values):
    """[(name, command as a list)] of NAME=COMMAND values."""
    return [(name, command.split(";")) for name, _, command in (value.partition("=") for value in values)]


def compare(cases, builds, answers, show_case, show_answer):
    """Counts the cases every build answers as the first does, and the others,
    printing the first ten of those with each build's answer. `answers` maps a
    build's name to its answers in the order of `cases`."""
    first = builds[0][0]
    passed = failed = 0
    for number, case in enumerate(cases):
        if all(answers[name][number] == answers[first][number] for name, _ in builds[1:]):
            passed += 1
            continue
        failed += 1
        if failed <= 10:
            print(f"FAIL {show_case(number, case)}")
            for name, _ in builds:
                print(f"  {name}: {show_answer(answers[name][number])}")
    return passed, failed
