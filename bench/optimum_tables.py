#!/usr/bin/env python3
"""Writes the benchmark tables of the exact minimum as PLA files (.type fdr, every line listed),
readable by velmor-cli and by other two-level minimizers alike.

usage: optimum_tables.py DIR
"""
import random
import sys


def write(path, n, m, value):
    """value(line, k) -> '1', '0' or '-'."""
    with open(path, "w") as f:
        f.write(f".i {n}\n.o {m}\n.type fdr\n.p {1 << n}\n")
        for line in range(1 << n):
            f.write(format(line, f"0{n}b") + " " + "".join(value(line, k) for k in range(m)) + "\n")
        f.write(".e\n")


def symmetric(lo, hi):
    return lambda line, k: "1" if lo <= bin(line).count("1") <= hi else "0"


def main():
    out = sys.argv[1]
    write(f"{out}/sym9_3_6.pla", 9, 1, symmetric(3, 6))
    write(f"{out}/sym10_3_7.pla", 10, 1, symmetric(3, 7))
    write(f"{out}/sym10_4_6.pla", 10, 1, symmetric(4, 6))
    write(f"{out}/parity16.pla", 16, 1, lambda line, k: "1" if bin(line).count("1") % 2 else "0")

    # 8 + 8 bit adder: 9 outputs (sum bits and carry), inputs a (high 8 bits) and b.
    def adder(line, k):
        a, b = line >> 8, line & 255
        return "1" if ((a + b) >> k) & 1 else "0"
    write(f"{out}/adder8.pla", 16, 9, adder)

    # Sparse, many outputs: 16 inputs, 32 outputs, each 1 on 40 seeded lines and 0 elsewhere.
    rng = random.Random(16)
    ons = [set(rng.sample(range(1 << 16), 40)) for _ in range(32)]
    write(f"{out}/sparse16x32.pla", 16, 32, lambda line, k: "1" if line in ons[k] else "0")

    # Sparse, 64 outputs, with unspecified cells: each 1 on 60 seeded lines, unspecified on 400.
    rng = random.Random(64)
    marks = [rng.sample(range(1 << 16), 460) for _ in range(64)]
    ons64 = [set(s[:60]) for s in marks]
    frees64 = [set(s[60:]) for s in marks]
    write(f"{out}/sparse16x64dc.pla", 16, 64,
          lambda line, k: "1" if line in ons64[k] else "-" if line in frees64[k] else "0")

    # Random 4-output tables, 30 % of the cells unspecified, the rest 1 or 0 with equal odds.
    for n in (10, 12):
        for seed in range(1, 5):
            rng = random.Random(1000 * n + seed)
            cells = [[rng.randrange(100) for _ in range(4)] for _ in range(1 << n)]
            write(f"{out}/random{n}_{seed}.pla", n, 4,
                  lambda line, k: "-" if cells[line][k] < 30 else "1" if cells[line][k] % 2 == 0 else "0")


main()
