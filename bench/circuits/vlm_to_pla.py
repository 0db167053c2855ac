#!/usr/bin/env python3
"""Writes each .vlm truth table (make_circuits.py) as a .type fr PLA file beside it or into OUTDIR:
its 1 and 0 lines, one output column per function ('-' where a function is unspecified, lines
unspecified in every function left out), for minimizers that read PLA files.

    python3 bench/circuits/vlm_to_pla.py OUTDIR FILE.vlm...

The input columns of line r are the bits of r, the most significant first: velmor-cli reads the
.vlm and the .pla alike, to the same formulas."""
import os
import sys


def convert(src, dst):
    lines = open(src, "rb").read().decode().split("\r\n")
    n, m = int(lines[0]), int(lines[1])
    out = [".i %d" % n, ".o %d" % m, ".type fr"]
    for r in range(1 << n):
        row = lines[2 + r]
        if set(row) == {"3"}:
            continue
        inputs = "".join(str((r >> (n - 1 - k)) & 1) for k in range(n))
        out.append(inputs + " " + "".join({"0": "0", "1": "1", "3": "-"}[c] for c in row))
    out.append(".e")
    with open(dst, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for src in sys.argv[2:]:
        convert(src, os.path.join(outdir, os.path.splitext(os.path.basename(src))[0] + ".pla"))
