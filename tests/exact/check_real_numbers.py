#!/usr/bin/env python3
"""writeFixed and readReal against an exact model in rational arithmetic.

Usage: check_real_numbers.py DRIVER [--seed N] [--emulator COMMAND]

Writing: the rule applied exactly to the double's own value. The runtime
derives its digits in the x87 extended format, so where the rule's decision
(the rounding of the last computed decimal, or the 16th digit of a long
integer part) lies within the extended format's own error of a boundary,
the neighbouring outcome is accepted as well; everywhere else the text must
be the exact one.

Reading: the correctly rounded double of the token's exact value. The value
goes through the extended format first (digits accumulated, a power of ten
built by repeated multiplication, then stored), so a result one unit in the
last place away is accepted where the exact value lies within that
computation's own error bound of the midpoint between the two doubles;
everywhere else the result must be the correctly rounded one. For tokens of
ordinary size the result must moreover be exactly that of the extended
computation itself, replayed here step by step in exact arithmetic.

Everything is generated from fixed seeds; one run of the driver answers all.
"""
import argparse
import math
import random
import re
import struct
import subprocess
import sys
from fractions import Fraction

U = Fraction(1, 2**64)  # unit roundoff of the extended format (64-bit mantissa)
ROUND_CORR = Fraction(1, 2**52)
BUDGET = 15
DBL_MAX = Fraction(2**1024 - 2**971)
OVERFLOW_THRESHOLD = Fraction(2**1024 - 2**970)  # from here on a value rounds beyond the double range


def bits_of(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def double_of(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


# ---- writing ----

def floor_candidates(v, window):
    """floor(v), and its neighbour when v lies within `window` of an integer."""
    n = math.floor(v)
    candidates = [n]
    if v - n <= window:
        candidates.append(n - 1)
    if n + 1 - v <= window:
        candidates.append(n + 1)
    return candidates


def text_with_decimals(negative, integer, decimals_text, decimals):
    text = ("-" if negative else "") + str(integer)
    if decimals > 0:
        text += "." + decimals_text.ljust(decimals, "0")
    return text


def short_integer_text(negative, integer, rounded, computed, decimals):
    """Up to 15 integer digits: `rounded` is the fraction times 10^computed,
    rounded; a carry out of it goes into the integer part."""
    if rounded >= 10**computed:
        integer += 1
        rounded -= 10**computed
    digits = str(rounded).zfill(computed) if computed > 0 else ""
    return text_with_decimals(negative, integer, digits, decimals)


def long_integer_text(negative, leading16, integer_digits, decimals):
    """More than 15 integer digits: the first 15, rounded on the 16th."""
    first15 = leading16 // 10 + (1 if leading16 % 10 >= 5 else 0)
    if first15 == 10**15:
        first15 = 10**14
        integer_digits += 1
    exponent = integer_digits - 1
    if exponent > 35:
        digits = str(first15)
        return ("-" if negative else " ") + digits[0] + "." + digits[1:] + "E+" + str(exponent).zfill(3)
    return text_with_decimals(negative, first15 * 10**(integer_digits - 15), "", decimals)


def fixed_texts(decimals, x):
    """The texts writeFixed may give, the exact rule's first."""
    if math.isnan(x):
        return ["Nan"]
    if math.isinf(x):
        return ["+Inf" if x > 0 else "-Inf"]
    decimals = max(0, min(decimals, 15))
    negative = x < 0
    m = abs(Fraction(x))
    integer = math.floor(m)
    integer_digits = len(str(integer)) if integer > 0 else 0
    if integer_digits > BUDGET:
        q = m / 10**(integer_digits - 16)
        candidates = [c for c in floor_candidates(q, 32 * U * q) if 10**15 <= c < 10**16]
        texts = [long_integer_text(negative, c, integer_digits, decimals) for c in candidates]
    else:
        computed = min(BUDGET - integer_digits, decimals)
        t = (m - integer) * (1 + ROUND_CORR) * 10**computed + Fraction(1, 2)
        candidates = floor_candidates(t, 16 * U * 10**computed)
        texts = [short_integer_text(negative, integer, c, computed, decimals) for c in candidates]
    return list(dict.fromkeys(texts))


def near_ties(rng, count):
    """Doubles typed as decimals that sit on or near a rounding boundary:
    ...x5 ties, ...x4999... and ...x5000...1 near ties, 9.99996-style carries."""
    values = []
    for _ in range(count):
        decimals = rng.randrange(0, 16)
        integer_digits = rng.randrange(0, 16)
        computed = min(15 - integer_digits, decimals)
        integer = rng.randrange(10**(integer_digits - 1), 10**integer_digits) if integer_digits else 0
        kind = rng.randrange(4)
        if kind == 0:  # all nines up to the rounding position: the carry runs into the spare digit
            integer = 10**integer_digits - 1 if integer_digits else 0
            fraction = "9" * computed
        else:
            fraction = "".join(rng.choice("0123456789") for _ in range(computed))
        tail = ["5", "4" + "9" * rng.randrange(3, 12), "5" + "0" * rng.randrange(3, 12) + "1", "6"][kind]
        values.append((decimals, float(f"{integer}.{fraction}{tail}")))
    return values


def sample_writes(rng):
    cases = []
    # Spread over every magnitude the fixed and exponent forms meet.
    for _ in range(25000):
        mantissa = rng.getrandbits(53) | (1 << 52)
        exponent = rng.choice([rng.randrange(-80, 130), rng.randrange(-1074, 971)])
        cases.append((rng.randrange(0, 17), math.ldexp(mantissa, exponent - 52) * rng.choice([1, -1])))
    # Decimals as a user types them, and their neighbours a few units away.
    for decimals, value in near_ties(rng, 12000):
        cases.append((decimals, value))
        for steps in (1, 2, -1, -2):
            cases.append((decimals, double_of(bits_of(value) + steps)))
    # Exact binary ties: a fraction of odd/2^(p+1) is a tie at p decimals, which only the nudge rounds up.
    for _ in range(3000):
        computed = rng.randrange(0, 12)
        integer = rng.randrange(0, 10**rng.randrange(1, 15 - computed + 1))
        cases.append((computed, integer + (2 * rng.randrange(0, 2**computed) + 1) / 2**(computed + 1)))
    for value in (0.5, 1.5, 2.5, 0.125, 0.375, 1.0625, 1234.5, 999999999999999.5, 0.25):
        for decimals in range(0, 5):
            cases.append((decimals, value))
    # Integer parts of 13 to 20 digits, powers of ten and their neighbours.
    for digits in range(13, 21):
        for _ in range(800):
            cases.append((rng.randrange(0, 16), float(rng.randrange(10**(digits - 1), 10**digits))))
    for exponent in range(-20, 309):
        power = float(f"1e{exponent}")
        for steps in (-2, -1, 0, 1, 2):
            for decimals in (0, 4, 15):
                cases.append((decimals, double_of(bits_of(power) + steps)))
    for special in (0.0, -0.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9.99999999999999e35,
                    9.999999999999999e35, 1e36, 9.99996, 0.99996, 99.99995, float("inf"), float("-inf"),
                    float("nan")):
        for decimals in (0, 1, 4, 14, 15, 16, 99, -1):
            cases.append((decimals, special))
            cases.append((decimals, -special))
    return cases


# ---- reading ----

TOKEN = re.compile(r"[ \t]*([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?\Z")


def parse(token):
    """(negative, digit string, power of ten) or None when malformed."""
    match = TOKEN.match(token)
    if not match:
        return None
    sign, integer, fraction, exponent = match.group(1), match.group(2), match.group(3) or "", match.group(4)
    if not integer and not fraction:
        return None
    return sign == "-", integer + fraction, int(exponent or 0) - len(fraction)


def exact_value(digits, power):
    """The token's exact magnitude; None for one beyond any double, 0 for one
    below half the smallest. A digit string of at most 255 digits decides
    that by its power alone."""
    significant = digits.lstrip("0")
    if not significant:
        return Fraction(0)
    if power > 400:
        return None
    if power < -1000:
        return Fraction(0)
    return Fraction(int(significant)) * Fraction(10)**power


def rounded(v):
    """The correctly rounded double of an exact magnitude, or None beyond the range."""
    if v is None or v >= OVERFLOW_THRESHOLD:
        return None
    return float(v)


def error_bound(digits, power):
    """Relative error bound of the extended computation: accumulation is exact
    up to 19 digits and rounds twice per digit after that; the power of ten
    is exact up to 10^27 and rounds once per multiplication beyond; one
    rounding for the scaling itself, one for the store's own."""
    significant = len(digits.lstrip("0"))
    return (2 * max(0, significant - 19) + max(0, abs(power) - 27) + 2) * U * Fraction(11, 10)


def neighbour(x, towards_larger):
    """The next double in magnitude above or below x >= 0 (None for beyond DBL_MAX)."""
    bits = bits_of(x) + (1 if towards_larger else -1)
    if bits >= 0x7FF0000000000000:
        return None
    return double_of(bits)


def accepted_reads(token):
    """'106', or the bits (None for an overflow) readReal may give: the
    correctly rounded double first."""
    parsed = parse(token)
    if parsed is None:
        return ["106"]
    negative, digits, power = parsed
    v = exact_value(digits, power)
    correct = rounded(v)
    accepted = [correct]
    if v is not None and v != 0:
        # The double on the other side of v, if v lies near the midpoint.
        if correct is None:
            other, midpoint = float(DBL_MAX), OVERFLOW_THRESHOLD
        elif Fraction(correct) != v:
            other = neighbour(correct, v > Fraction(correct))
            midpoint = OVERFLOW_THRESHOLD if other is None else (Fraction(correct) + Fraction(other)) / 2
        else:
            other = None
            midpoint = None
        if midpoint is not None and abs(v - midpoint) <= error_bound(digits, power) * v:
            accepted.append(other)
    signed = []
    for value in accepted:
        if value is None:
            signed.append(None)
        else:
            signed.append("%016x" % bits_of(-value if negative else value))
    return signed


def to_extended(x):
    """x rounded to the extended format's 64-bit mantissa, ties to even."""
    if x == 0:
        return Fraction(0)
    n, d = abs(x.numerator), x.denominator
    e = n.bit_length() - d.bit_length()
    if (n << max(0, -e)) < (d << max(0, e)):
        e -= 1
    shift = 63 - e
    num, den = (n << shift, d) if shift >= 0 else (n, d << -shift)
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q & 1):
        q += 1
    result = Fraction(q) * Fraction(2)**-shift
    return result if x > 0 else -result


def integer_to_extended(n):
    """A whole number n >= 0 rounded to the extended format: a whole number again."""
    shift = n.bit_length() - 64
    if shift <= 0:
        return n
    q, r = divmod(n, 1 << shift)
    half = 1 << (shift - 1)
    if r > half or (r == half and q & 1):
        q += 1
    return q << shift


def extended_powers_of_ten(count):
    """10^0 .. 10^(count-1), each built from the one before by one
    multiplication by ten in the extended format."""
    powers = [Fraction(1)]
    while len(powers) < count:
        powers.append(to_extended(powers[-1] * 10))
    return powers


EXTENDED_POWERS = extended_powers_of_ten(401)


def replayed_read(token):
    """The extended computation replayed exactly: each digit times ten plus
    the digit, 10^|power| by repeated multiplication, one multiplication or
    division, the store's rounding. Bits, or None for an overflow."""
    negative, digits, power = parse(token)
    m = 0
    for digit in digits:
        m = integer_to_extended(integer_to_extended(m * 10) + int(digit))
    factor = EXTENDED_POWERS[abs(power)]
    v = to_extended(m * factor if power >= 0 else m / factor)
    if abs(v) >= OVERFLOW_THRESHOLD:
        return None
    return "%016x" % bits_of(-float(v) if negative else float(v))


def decimal_of(x):
    """The exact decimal text of a dyadic rational x = a / 2^s: a·5^s e-s."""
    shift = x.denominator.bit_length() - 1
    return f"{x.numerator * 5**shift}e-{shift}"


def random_digits(rng, count):
    return "".join(rng.choice("0123456789") for _ in range(count))


def sample_reads(rng):
    tokens = []
    # Ordinary numbers: a few digits, a point anywhere, an exponent or none.
    for _ in range(12000):
        digits = random_digits(rng, rng.randrange(1, 26))
        point = rng.randrange(0, len(digits) + 1)
        body = digits if rng.random() < 0.3 else digits[:point] + "." + digits[point:]
        exponent = rng.choice(["", "", f"e{rng.randrange(-40, 41)}", f"E+{rng.randrange(0, 30)}",
                               f"e-{rng.randrange(0, 30)}", f"e{rng.randrange(-330, 310)}"])
        tokens.append(rng.choice(["", "", "+", "-"]) + body + exponent)
    # Long digit strings, up to the 255-character limit.
    for _ in range(1500):
        digits = random_digits(rng, rng.randrange(26, 245))
        tokens.append(digits[:5] + "." + digits[5:] + f"e{rng.randrange(-300, 300)}")
    # Exact midpoints between neighbouring doubles, and the decimals just beside them.
    for _ in range(3000):
        x = math.ldexp(rng.getrandbits(52) | (1 << 52), rng.randrange(-150, 150) - 52)
        midpoint = (Fraction(x) + Fraction(neighbour(x, True))) / 2
        text = decimal_of(midpoint)
        digits, exponent = text.split("e")
        if len(digits) > 240:
            continue
        tokens.append(text)
        tokens.append(digits + "1e" + str(int(exponent) - 1))
        if len(digits) > 17:
            cut = rng.randrange(17, min(len(digits), 40))
            tokens.append(digits[:cut] + "e" + str(int(exponent) + len(digits) - cut))
    # Subnormal results, the ends of the range, exponents of every size.
    for _ in range(1500):
        tokens.append(f"{rng.randrange(1, 10**rng.randrange(1, 20))}e-{rng.randrange(300, 345)}")
    tokens += ["1e400", "1e-400", "1e308", "1.7976931348623157e308", "1.7976931348623158e308",
               "1.797693134862315807e308", "1.7976931348623159e308", "4.9406564584124654e-324",
               "2.4703282292062327e-324", "2.4703282292062328e-324", "2.2250738585072014e-308",
               "0e99999", "1e-99999", "1e99999", "1e-2000000000", "1e2000000000", "0e-2000000000",
               "1e99999999999999999999", "1e-99999999999999999999", "-1e400", "-0", "-0.0e5", "00000.00000",
               "0." + "0" * 250 + "1e250", "1" * 255, "9" * 255 + "e-255", "1e4930", "1e-4940", "1e-4951"]
    # Malformed tokens.
    tokens += ["", ".", "+", "-", "e5", "1e", "1e+", "1e-", "12abc", "1,5", "$10", "1.2.3", "1e5.5", "--1",
               "+-1", "1e++5", " ", "0x10", "1_000", ".e1", "5%", "١"]
    return tokens


def run_driver(driver, lines, emulator=""):
    command = emulator.split(";") + [driver] if emulator else [driver]
    result = subprocess.run(command, input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    answers = result.stdout.split("\n")[:-1]
    if len(answers) != len(lines):
        sys.exit(f"the driver answered {len(answers)} of {len(lines)} cases")
    return answers


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("--seed", type=int, default=1949)
    parser.add_argument("--emulator", default="", help="runs the driver, e.g. qemu for another CPU's build")
    args = parser.parse_args()
    rng = random.Random(args.seed)

    writes = sample_writes(rng)
    reads = sample_reads(rng)
    answers = run_driver(args.driver, [f"W {d} {bits_of(x):016x}" for d, x in writes] +
                         [f"R {token}" for token in reads], args.emulator)
    write_answers, read_answers = answers[:len(writes)], answers[len(writes):]

    failures = []
    near_boundary = differing = 0
    for (decimals, value), answer in zip(writes, write_answers):
        texts = fixed_texts(decimals, value)
        near_boundary += len(texts) > 1
        differing += answer != texts[0]
        if answer not in texts:
            failures.append(f"writeFixed(_, {decimals}, {value!r}) gave {answer!r}, expected {texts}")

    # Ordinary tokens: digits that accumulate exactly and a power of ten that is exact.
    read_counts = {kind: [0, 0, 0] for kind in ("ordinary", "other")}  # tokens, near a midpoint, differing
    replayed = 0
    for token, answer in zip(reads, read_answers):
        got = None if answer in ("7ff0000000000000", "fff0000000000000") else answer
        accepted = accepted_reads(token)
        parsed = parse(token)
        ordinary = parsed is not None and len(parsed[1].lstrip("0")) <= 19 and abs(parsed[2]) <= 27
        counts = read_counts["ordinary" if ordinary else "other"]
        counts[0] += 1
        counts[1] += len(accepted) > 1
        counts[2] += got != accepted[0]
        if got not in accepted:
            failures.append(f"readReal {token!r} gave {answer}, expected one of {accepted}")
            continue
        if parsed and len(parsed[1].lstrip("0")) <= 40 and abs(parsed[2]) <= 400:
            replayed += 1
            if got != replayed_read(token):
                failures.append(f"readReal {token!r} gave {answer}, the extended computation gives "
                                f"{replayed_read(token)}")

    print(f"writeFixed: {len(writes)} values, {near_boundary} within the extended format's error of a "
          f"rounding boundary, {differing} of those written the other way")
    for kind, (count, near, differing) in read_counts.items():
        print(f"readReal, {kind} tokens: {count}, {near} near a midpoint, {differing} of those one unit from "
              f"the correctly rounded double")
    print(f"readReal: {replayed} tokens replayed exactly through the extended computation")
    for failure in failures[:30]:
        print("FAIL", failure)
    print(f"{len(writes) + len(reads) - len(failures)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
