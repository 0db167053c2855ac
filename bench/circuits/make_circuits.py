#!/usr/bin/env python3
"""Writes truth tables of real-circuit shapes as .vlm files (line 1 n, line 2 m, then 2^n lines
of m characters 0, 1 or 3, CR LF ends), for timing velmor-cli on them.

    python3 bench/circuits/make_circuits.py OUTDIR

Line r sets the variables to the bits of r, the most significant bit first: bit k of r (from the
least significant, k = 0) is variable x(k+1). Every table is deterministic (seeded)."""
import os
import random
import sys


def bits(value, width):
    return [(value >> k) & 1 for k in range(width)]


def word(bs):
    return sum(b << k for k, b in enumerate(bs))


def write(outdir, name, n, m, fn):
    """fn(r) -> list of m values (0, 1 or 3) for line r."""
    lines = [str(n), str(m)]
    for r in range(1 << n):
        lines.append("".join(str(v) for v in fn(r)))
    with open(os.path.join(outdir, name + ".vlm"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())


def symmetric(n, ones):
    return lambda r: [1 if bin(r).count("1") in ones else 0]


def count_bits(n):
    width = n.bit_length()
    return lambda r: bits(bin(r).count("1"), width)


def adder(w, carry_in):
    def fn(r):
        a, b = r & ((1 << w) - 1), (r >> w) & ((1 << w) - 1)
        c = (r >> (2 * w)) & 1 if carry_in else 0
        return bits(a + b + c, w + 1)
    return fn


def comparator(w):
    def fn(r):
        a, b = r & ((1 << w) - 1), (r >> w) & ((1 << w) - 1)
        return [int(a < b), int(a == b), int(a > b)]
    return fn


def alu(w, ops):
    """Inputs: a (w bits), b (w bits), op (ops bits); outputs: w result bits, carry, zero."""
    mask = (1 << w) - 1

    def fn(r):
        a, b, op = r & mask, (r >> w) & mask, r >> (2 * w)
        table = [a + b, a - b + (1 << w), a & b, a | b, a ^ b, (~a) & mask, a << 1, a >> 1]
        v = table[op % len(table)]
        res = v & mask
        return bits(res, w) + [(v >> w) & 1, int(res == 0)]
    return fn


def multiplier(w):
    def fn(r):
        a, b = r & ((1 << w) - 1), (r >> w) & ((1 << w) - 1)
        return bits(a * b, 2 * w)
    return fn


def compare_slice(w):
    """a, b of w bits: a < b, a == b, a > b, and a <= b with the lowest bits left unspecified
    when the upper halves differ (a comparator slice that a wider one cascades)."""
    half = w // 2

    def fn(r):
        a, b = r & ((1 << w) - 1), (r >> w) & ((1 << w) - 1)
        cascade = 3 if (a >> half) != (b >> half) else int(a <= b)
        return [int(a < b), int(a == b), int(a > b), cascade]
    return fn


def mux(select):
    def fn(r):
        s = r & ((1 << select) - 1)
        return [(r >> (select + s)) & 1]
    return fn


def decoder(w, enable):
    def fn(r):
        a = r & ((1 << w) - 1)
        en = (r >> w) & 1 if enable else 1
        return [int(en and a == k) for k in range(1 << w)]
    return fn


def sparse(n, m, cubes, seed, dc):
    """Each function: the OR of a few random cubes of 4 to 9 literals; a share dc of the lines off
    every cube is left unspecified."""
    rng = random.Random(seed)
    funcs = []
    for _ in range(m):
        fc = []
        for _ in range(rng.randint(1, cubes)):
            places = rng.sample(range(n), rng.randint(4, min(9, n)))
            care = sum(1 << p for p in places)
            fc.append((care, rng.getrandbits(n) & care))
        funcs.append(fc)
    unspec = [rng.random() < dc for _ in range(1 << n)]

    def fn(r):
        out = []
        for fc in funcs:
            on = any((r & care) == val for care, val in fc)
            out.append(1 if on else (3 if unspec[r] else 0))
        return out
    return fn


def random_table(n, m, seed, dc=0.3):
    rng = random.Random(seed)
    cells = [[3 if rng.random() < dc else rng.randint(0, 1) for _ in range(m)] for _ in range(1 << n)]
    return lambda r: cells[r]


CIRCUITS = [
    ("sym9_3to6", 9, 1, symmetric(9, {3, 4, 5, 6})),
    ("sym9_maj", 9, 1, symmetric(9, {5, 6, 7, 8, 9})),
    ("sym10_4to7", 10, 1, symmetric(10, {4, 5, 6, 7})),
    ("count9", 9, 4, count_bits(9)),
    ("add4", 8, 5, adder(4, False)),
    ("add5c", 11, 6, adder(5, True)),
    ("add6", 12, 7, adder(6, False)),
    ("cmp4", 8, 3, comparator(4)),
    ("cmp6", 12, 3, comparator(6)),
    ("alu4", 11, 6, alu(4, 3)),
    ("alu5", 13, 7, alu(5, 3)),
    ("alu6", 14, 8, alu(6, 2)),
    ("mux8", 11, 1, mux(3)),
    ("dec4e", 5, 16, decoder(4, True)),
    ("sparse12", 12, 8, sparse(12, 8, 3, 12, 0.0)),
    ("sparse14", 14, 12, sparse(14, 12, 3, 14, 0.2)),
    ("sparse16", 16, 10, sparse(16, 10, 2, 16, 0.0)),
    ("mul7", 14, 14, multiplier(7)),
    ("alu6x14", 14, 14, lambda r: alu(6, 2)(r) + [int(((r >> 12) & 3) == k) for k in range(4)]
     + [(r >> 12) & 1, (r >> 13) & 1]),
    ("sparse14x14", 14, 14, sparse(14, 14, 4, 1414, 0.1)),
    ("cmp8s", 16, 4, compare_slice(8)),
    ("add8hi", 16, 4, lambda r: adder(8, False)(r)[5:]),
    ("v16a", 16, 4, sparse(16, 4, 10, 1611, 0.0)),
    ("rand14x14dc", 14, 14, random_table(14, 14, 8, 0.9)),
    ("sparse16dc", 16, 4, sparse(16, 4, 10, 1616, 0.9)),
    # 9 inputs, 19 outputs: a 4 + 4-bit adder with carry in (5), a 4-bit comparator (3), a
    # 3-to-8 decoder of the low inputs (8), the parity, the majority and "exactly 4 ones" of all 9.
    ("mix9x19", 9, 19, lambda r: adder(4, True)(r) + comparator(4)(r) + decoder(3, False)(r)
     + [bin(r).count("1") % 2, int(bin(r).count("1") >= 5), int(bin(r).count("1") == 4)]),
]


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, n, m, fn in CIRCUITS:
        write(outdir, name, n, m, fn)
    if len(sys.argv) > 2:  # also the random tables: n = 8, m = 4, 30 % unspecified
        for seed in range(1, int(sys.argv[2]) + 1):
            write(outdir, "rand8x4_%02d" % seed, 8, 4, random_table(8, 4, seed))


if __name__ == "__main__":
    main()
