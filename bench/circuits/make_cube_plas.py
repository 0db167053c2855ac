#!/usr/bin/env python3
"""Writes PLA files of real-circuit shapes given as a few cubes over many inputs (.type fd: an
output's 1 is on, '-' unspecified, every line no cube puts on is off), as control logic is
usually described: the table has 2^n lines, its description tens or hundreds of cubes.

    python3 bench/circuits/make_cube_plas.py OUTDIR

Each cube has a seeded number of literals in its shape's range and puts a seeded few outputs
on; every table is deterministic. velmor-cli reads the files as they are; Espresso reads the
same cubes."""
import os
import random
import sys


def cubes(n, m, count, seed, lits, outs, dc=0.0):
    """count cubes of lits[0]..lits[1] literals over n inputs, each on for 1..outs outputs;
    a share dc of the cubes is unspecified instead of on."""
    rng = random.Random(seed)
    rows = []
    for _ in range(count):
        places = set(rng.sample(range(n), rng.randint(lits[0], min(lits[1], n))))
        inputs = "".join((str(rng.randint(0, 1)) if p in places else "-") for p in range(n))
        on = set(rng.sample(range(m), rng.randint(1, min(outs, m))))
        mark = "-" if rng.random() < dc else "1"
        rows.append(inputs + " " + "".join(mark if k in on else "0" for k in range(m)))
    return rows


# name, inputs, outputs, cubes, seed, literals per cube (least, most), outputs per cube (most),
# share of unspecified cubes
SHAPES = [
    ("cubes16x13", 16, 13, 37, 1613, (2, 12), 4, 0.0),
    ("cubes16x5", 16, 5, 45, 1605, (3, 13), 2, 0.0),
    ("cubes16x46", 16, 46, 2307, 1646, (6, 16), 3, 0.0),
    ("cubes16x1", 16, 1, 481, 1601, (8, 16), 1, 0.0),
    ("cubes15x11", 15, 11, 107, 1511, (3, 14), 3, 0.05),
    ("cubes14x11", 14, 11, 22, 1411, (2, 10), 4, 0.0),
    ("cubes9x19", 9, 19, 438, 919, (5, 9), 3, 0.0),
    ("cubes16x4", 16, 4, 54, 1604, (3, 12), 2, 0.0),
]


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, n, m, count, seed, lits, outs, dc in SHAPES:
        rows = cubes(n, m, count, seed, lits, outs, dc)
        text = [".i %d" % n, ".o %d" % m, ".type fd", ".p %d" % len(rows)] + rows + [".e"]
        with open(os.path.join(outdir, name + ".pla"), "w") as f:
            f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
