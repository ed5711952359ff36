"""array_highest: the one line with the largest value."""

from fault_matrix import ignored_input, output_faults

OUTPUT = b"The highest value in the array is 12\r\n"

CASES = [
    dict(name="the highest value", output=OUTPUT, exit=0),
]

# The fault matrix: output that cannot be written; input, never read.
CASES += output_faults(exit=101)
CASES += [ignored_input(OUTPUT)]

# Handles that make the program wait, or cut a write short.
from fault_matrix import full_output_pipe, size_limit_cut

CASES += [size_limit_cut(OUTPUT, exit=101), full_output_pipe(b"", OUTPUT, exit=0)]
