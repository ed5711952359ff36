"""array_update: the listing before and after element 4 becomes 1949."""

from fault_matrix import ignored_input, output_faults

OUTPUT = (b"Before modificaiton\r\n"
          b"Element  is 1000\r\n"
          b"Element  is 2\r\n"
          b"Element  is 3\r\n"
          b"Element  is 17\r\n"
          b"Element  is 50\r\n"
          b"After modificaiton\r\n"
          b"Element 0 is 1000\r\n"
          b"Element 1 is 2\r\n"
          b"Element 2 is 3\r\n"
          b"Element 3 is 17\r\n"
          b"Element 4 is 1949\r\n")

CASES = [
    dict(name="the twelve lines", output=OUTPUT, exit=0),
]

# The fault matrix: output that cannot be written; input, never read.
CASES += output_faults(exit=101)
CASES += [ignored_input(OUTPUT)]

# Handles that make the program wait, or cut a write short.
from fault_matrix import full_output_pipe, size_limit_cut

CASES += [size_limit_cut(OUTPUT, exit=101), full_output_pipe(b"", OUTPUT, exit=0)]
