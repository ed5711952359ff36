"""array_highest: the one line with the largest value."""

CASES = [
    dict(name="the highest value", output=b"The highest value in the array is 12\r\n", exit=0),
    dict(name="standard output is /dev/full", stdout="/dev/full", output=b"", exit=101),
    dict(name="standard output is a pipe whose reader has gone", stdout="broken-pipe", output=b"", exit=101),
]
