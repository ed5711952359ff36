#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into seeds/<target>/: the inputs of
the runtime's documented edge cases, in each target's input format. Run it
again after changing a case; the seeds are kept in the repository."""
import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Operations of channel_fuzzer.
READ_TEXT, READ_BOUNDED, SKIP_LINE, READ_REAL, WRITE_TEXT, WRITE_INTEGER, END_WRITE, END_LINE, \
    WRITES_FAIL, WRITES_SHORT, TAKE_IO_RESULT = range(11)


def channel(operations, fetches, data):
    """operations: kinds or (kind, a, b); fetches: sizes (0 nothing, 255 a failure)."""
    encoded = bytes([len(operations)])
    for operation in operations:
        kind, a, b = operation if isinstance(operation, tuple) else (operation, 0, 0)
        encoded += bytes([kind, a, b])
    return encoded + bytes([len(fetches)] + list(fetches)) + data


def lines(data):
    """Fetch sizes that deliver data a line at a time, as a console does."""
    sizes, start = [], 0
    while start < len(data):
        end = data.find(b"\n", start)
        end = len(data) if end < 0 else end + 1
        size = end - start
        while size > 254:
            sizes.append(254)
            size -= 254
        sizes.append(size)
        start = end
    return sizes


LINE_THEN_NEXT = [READ_TEXT, SKIP_LINE, READ_TEXT, SKIP_LINE]
BOUNDED_THEN_NEXT = [READ_BOUNDED, SKIP_LINE, READ_TEXT, SKIP_LINE]
SEVEN_FIGURES = [READ_REAL, SKIP_LINE] * 7 + [SKIP_LINE]

CHANNEL = [
    channel(LINE_THEN_NEXT, lines(b"\r\nHall\r\n"), b"\r\nHall\r\n"),
    channel(LINE_THEN_NEXT, [], b"  Hall  \r\n"),
    channel(LINE_THEN_NEXT, [], b"Hall\rPike\r"),
    channel(LINE_THEN_NEXT, [5, 0, 3], b"Hall\r\nPike"),
    channel(LINE_THEN_NEXT, [], b"Lopez\x1aPike\n"),
    channel(LINE_THEN_NEXT, [], b"x" * 600 + b"\nPike\n"),
    channel(LINE_THEN_NEXT, [], b"y" * 255 + b"\nPike\n"),
    channel(BOUNDED_THEN_NEXT, lines(b"a" * 255 + b"b" * 45 + b"\r\nHall\r\n"), b"a" * 255 + b"b" * 45 + b"\r\nHall\r\n"),
    channel(LINE_THEN_NEXT, [0, 0], b"Kimura\n"),
    channel([READ_TEXT, SKIP_LINE], [255], b"Hall\n"),
    channel(SEVEN_FIGURES, lines(b"100\n200\n150.5\n0\n75.25\n300\n80\n\n"), b"100\n200\n150.5\n0\n75.25\n300\n80\n\n"),
    channel([READ_REAL, SKIP_LINE, READ_REAL, TAKE_IO_RESULT, SKIP_LINE, READ_REAL], [], b"12 34\n12abc\n\n\n  \t5\n"),
    channel([READ_REAL, READ_REAL], [1, 0], b" \x1a7\n"),
    channel([READ_REAL, SKIP_LINE, READ_TEXT], [], b"1" * 300 + b"\nnext\n"),
    channel([(WRITE_TEXT, 21, 2), (WRITE_INTEGER, 4, 1), END_WRITE, (WRITE_TEXT, 0, 6), END_LINE], [], b""),
    channel([(WRITES_FAIL, 1, 0), (WRITE_TEXT, 16, 1), END_LINE, TAKE_IO_RESULT, (WRITES_FAIL, 0, 0), END_LINE], [], b""),
    channel([(WRITES_SHORT, 1, 0), (WRITE_TEXT, 255, 6), (WRITE_TEXT, 255, 6), END_WRITE], [], b""),
]

READ_REAL_TOKENS = [
    b"12", b"+12", b"-7.5", b".5", b"5.", b"1e3", b"1E+03", b"2.5e-1", b"12abc", b"1,5", b"$10", b"e5", b".", b"+",
    b"1e", b"1e+", b"1e400", b"1e-400", b"1" * 300, b"1e99999", b"1e-99999", b"1e2000000000", b"1e-2000000000",
    b"0e99999", b"1.7976931348623157e308", b"1.7976931348623159e308", b"4.9406564584124654e-324",
    b"2.4703282292062328e-324", b"2.2250738585072014e-308", b" \t12.5", b"-0", b"0.1", b"9007199254740993",
]
# Midpoints: "#", a double, a digit count. Above the largest double the midpoint is the overflow threshold.
MIDPOINTS = [(1.0, 40), (0.1, 60), (1e308, 100), (5e-324, 20), (2.2250738585072014e-308, 90),
             (1.7976931348623157e308, 4), (1.7976931348623157e308, 30), (1.7976931348623157e308, 74)]
READ_REAL_MIDPOINTS = [b"#" + struct.pack("<d", value) + bytes([count]) for value, count in MIDPOINTS]

# One byte of decimals, then the value as text.
WRITE_FIXED = [bytes([4]) + text for text in [
    b"0", b"150", b"0.00005", b"0.00004", b"2.5", b"-3.25", b"9.99996", b"1234567890123.456",
    b"12345678901234567", b"1e36", b"9.99999999999999e35", b"999999999999999.5", b"1.7976931348623157e308",
    b"4.9406564584124654e-324", b"-0", b"inf", b"-inf", b"nan", b"905.75", b"-12.5"]]
WRITE_FIXED += [bytes([decimals]) + b"0.1" for decimals in (0, 15, 20)]
WRITE_FIXED += [bytes([15]) + struct.pack("<d", 1 / 3)]


def near_decision(decimals, number, count, nudged=False, steps=0, negative=False):
    """One byte of decimals, "#", then the value near the rounding of the last of them: the double nearest
    number's digits with that many decimals and a 5 after them, the fraction nudged down or not, moved by steps."""
    flags = (steps + 8) << 2 | (2 if negative else 0) | (1 if nudged else 0)
    return bytes([decimals]) + b"#" + bytes([count, flags]) + struct.pack("<Q", number)


WRITE_FIXED += [
    near_decision(0, 2, 1),  # 2.5: the tie rounds up
    near_decision(2, 12, 2),  # 0.125 with 2 decimals
    near_decision(0, 0, 0, nudged=True, steps=1),  # 0.5 - 2^-54: the nudge lifts it past the half
    near_decision(0, 0, 0, nudged=True, steps=-1),  # 0.5 - 3 * 2^-54: clearly below, rounds down
    near_decision(0, 0, 0, nudged=True),  # 0.5 - 2^-53: nudged 2^-105 short of the half, which it rounds to
    near_decision(13, 0, 0, nudged=True),  # the same at 13 decimals
    near_decision(1, 99, 2, steps=1, negative=True),  # just past -9.95: the rounding carries into the integer part
    near_decision(4, 999999999999999, 15),  # 99999999999.99995
    near_decision(15, 123456789012345, 15, nudged=True, steps=2),  # two units above the nudged threshold
]

# Operations of soft_extended_fuzzer, each with two operands in the x87's
# ten-byte format (a double's bits in the first eight).
MULTIPLY, DIVIDE, ADD, SUBTRACT, STORE, LOAD, FUNCTIONS, POWER_CHAIN, DIGIT_STEP, DOUBLE_SUM = range(10)
BIAS = 16383


def ext(significand, exponent=0, negative=False, field=None):
    """significand * 2^(exponent - 63); `field` gives the biased exponent as is."""
    field = exponent + BIAS if field is None else field
    return struct.pack("<QH", significand, field | (0x8000 if negative else 0))


def dbl(value):
    return struct.pack("<d", value) + b"\0\0"


def soft(operation, a=ext(0), b=ext(0)):
    return bytes([operation]) + a + b


TOP = 1 << 63
ONES = (1 << 64) - 1
SOFT_EXTENDED = [
    # Ties at the 64th bit, to even either way, and just beside them.
    soft(ADD, ext(TOP), ext(TOP, -64)),
    soft(ADD, ext(TOP | 1), ext(TOP, -64)),
    soft(ADD, ext(TOP), ext(TOP | 1, -64)),
    soft(SUBTRACT, ext(TOP), ext(TOP, -65)),
    soft(SUBTRACT, ext(TOP), ext(TOP | 1, -130)),
    soft(MULTIPLY, ext(TOP | 1), ext(TOP | 1)),
    soft(MULTIPLY, ext(ONES), ext(ONES)),
    soft(MULTIPLY, ext(TOP | (1 << 31)), ext(TOP | (1 << 32))),
    soft(DIVIDE, ext(TOP), ext(ONES)),
    soft(DIVIDE, ext(TOP | 3), ext(0xC000000000000000)),
    soft(DIGIT_STEP, ext(0xCCCCCCCCCCCCCCCC, -3), ext(5)),
    soft(DIGIT_STEP, ext(ONES, 59), ext(9)),
    # The store's second rounding: halfway between two doubles, and beside.
    soft(STORE, ext(TOP | 0x400)),
    soft(STORE, ext(TOP | 0xC00)),
    soft(STORE, ext(TOP | 0x401)),
    soft(STORE, ext(TOP | 0x3FF)),
    soft(STORE, ext(ONES)),
    soft(DOUBLE_SUM, dbl(1.0), dbl(2.0**-53)),
    soft(DOUBLE_SUM, dbl(1.0), dbl(2.0**-53 + 2.0**-105)),
    soft(DOUBLE_SUM, dbl(0.1), dbl(0.2)),
    # Subnormal results, in the extended format and at the store.
    soft(MULTIPLY, ext(TOP, -8000), ext(TOP, -8400)),
    soft(MULTIPLY, ext(ONES, -16382), ext(TOP | 1, -1)),
    soft(DIVIDE, ext(TOP, -16382), ext(0xC000000000000000, 5)),
    soft(ADD, ext(0x4000000000000000, field=0), ext(0x4000000000000000, field=0)),
    soft(SUBTRACT, ext(TOP, -16382), ext(0xC000000000000001, -16382)),
    soft(STORE, ext(TOP, -1023)),
    soft(STORE, ext(TOP | (1 << 11), -1074)),
    soft(STORE, ext(TOP, -1075)),
    soft(STORE, ext(TOP | 1, -1075)),
    soft(STORE, ext(ONES, -1023)),
    soft(STORE, ext(0x1234, field=0)),
    soft(LOAD, dbl(5e-324)),
    soft(LOAD, dbl(2.2250738585072009e-308)),
    # The edges of both ranges: the store beyond the double's, an operation
    # beyond the extended format's, and the powers of ten up to it.
    soft(STORE, ext(ONES << 11 & ONES, 1023)),
    soft(STORE, ext(0xFFFFFFFFFFFFFC00, 1023)),
    soft(STORE, ext(0xFFFFFFFFFFFFFBFF, 1023)),
    soft(STORE, ext(TOP, 1024)),
    soft(DOUBLE_SUM, dbl(1.7976931348623157e308), dbl(1.7976931348623157e308)),
    soft(DOUBLE_SUM, dbl(1.7976931348623157e308), dbl(2.0**970)),
    soft(DOUBLE_SUM, dbl(1.7976931348623157e308), dbl(2.0**969)),
    soft(MULTIPLY, ext(ONES, 16383), ext(TOP | 1)),
    soft(MULTIPLY, ext(ONES, 16383), ext(TOP)),
    soft(ADD, ext(ONES, 16383), ext(TOP, 16320)),
    soft(ADD, ext(ONES, 16383), ext(TOP, 16319)),
    soft(DIVIDE, ext(TOP, 16383), ext(TOP, -2)),
    soft(DIVIDE, ext(TOP, 1), ext(0, field=0)),
    soft(POWER_CHAIN, ext(TOP | 12345, 40), ext(309)),
    soft(POWER_CHAIN, ext(ONES, 800), ext(4930)),
    soft(POWER_CHAIN, ext(TOP), ext(4933)),
    soft(FUNCTIONS, ext(0xFFFFFFFFFFFFFFFF, 52, True), ext(TOP, 53)),
    soft(FUNCTIONS, ext(TOP, -1, True), ext(TOP, -1)),
    soft(FUNCTIONS, ext(0x8000000000000001, 62), ext(0, field=0, negative=True)),
    # Infinities, NaNs and zeros.
    soft(ADD, ext(TOP, field=0x7FFF), ext(TOP, field=0x7FFF, negative=True)),
    soft(MULTIPLY, ext(TOP, field=0x7FFF), ext(0, field=0)),
    soft(DIVIDE, ext(0, field=0), ext(0, field=0, negative=True)),
    soft(ADD, ext(0xC000000000000001, field=0x7FFF), ext(TOP)),
    soft(ADD, ext(0x8000000000000001, field=0x7FFF), ext(TOP)),
    soft(STORE, ext(0x8000000000000801, field=0x7FFF)),
    soft(LOAD, struct.pack("<Q", 0x7FF0000000000001) + b"\0\0"),
    soft(SUBTRACT, ext(TOP, 5), ext(TOP, 5)),
    soft(ADD, ext(0, field=0, negative=True), ext(0, field=0, negative=True)),
]


# collation_fuzzer: a locale's number, how the second text comes from the
# first, where, how much, then the first text. Pairs on which strcoll's runs
# differ from a textbook's, as two unrelated texts, and as a text and one
# derived from it.
def collation(locale, a, b):
    return bytes([locale, 224, 255 * len(a) // (len(a) + len(b)), 0]) + a + b


# kind: 0 an element changed, 1 one inserted (the piece numbered `amount`),
# 2 a few removed, 3 a letter's case, 4 an accent, 5 a run lengthened.
def derived(locale, kind, text, at, amount):
    return bytes([locale, kind, -(-255 * at // len(text)), amount]) + text


COLLATION = [
    collation(0, b"12a", b"1-2a"),
    collation(0, b"E", "\u0301-e".encode()),
    collation(0, "\u4e0012".encode(), "\u4e001-2".encode()),
    collation(1, "\u4e2dab".encode(), "\u4e2da-b".encode()),
    collation(2, b"chata", b"c-hata"),
    collation(5, b"12a", b"1-2a"),
    collation(6, b"\xd6\xd012", b"\xd6\xd01-2"),
    collation(0, b"Hoyle" + b"-" * 300, b"Hoyle"),
    derived(0, 1, b"12a", 1, 1),
    derived(1, 3, b"Hall-Hoyle", 5, 0),
    derived(1, 4, b"cote cote", 3, 0),
    derived(2, 5, b"Hoyle" + b"-" * 70 + b"x", 6, 40),
    derived(3, 2, b"a" + b" -." * 30 + b"b", 20, 1),
    derived(0, 1, b"K" + b"\xe2\x80\x8b" * 40 + b"imura", 1, 7),
]


def write(target, seeds):
    folder = os.path.join(HERE, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    for seed in seeds:
        with open(os.path.join(folder, hashlib.sha1(seed).hexdigest()[:16]), "wb") as file:
            file.write(seed)


write("channel_fuzzer", CHANNEL)
write("read_real_fuzzer", READ_REAL_TOKENS + READ_REAL_MIDPOINTS)
write("write_fixed_fuzzer", WRITE_FIXED)
write("soft_extended_fuzzer", SOFT_EXTENDED)
write("collation_fuzzer", COLLATION)
