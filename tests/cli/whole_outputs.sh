#!/usr/bin/env bash
# velmor-cli reads a PLA file whole and writes its output whole:
# - byte 26 in a comment, and a line of 70000 blanks, cut nothing off: the cubes after them count;
# - -o FILE: two runs writing one name at once leave one run's output, never a mix (30 pairs).
#   whole_outputs.sh VELMOR_CLI EXAMPLES
set -uo pipefail
cli="$1" ex="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=$((failed + 1)); }

printf '.i 2\n.o 1\n.type fr\n# note \032\n11 1\n00 0\n01 0\n10 0\n.e\n' >"$work/z.pla"
pad_file() { printf '.i 2\n.o 1\n.type fr\n00 0\n'; head -c 70000 /dev/zero | tr '\0' ' '; printf '11 1\n01 0\n10 0\n.e\n'; }
pad_file >"$work/pad.pla"
for f in z pad; do
  out="$("$cli" "$work/$f.pla")" || fail "$f.pla: exit $?"
  grep -qx 'f1 = x2·x1' <<<"$out" || fail "$f.pla: $(grep '^f1' <<<"$out")"
done

"$cli" "$ex/xor.vlm" --format json >"$work/a.want" || fail "xor json"
"$cli" "$ex/seven_segment.vlm" --format json >"$work/b.want" || fail "seven_segment json"
mixed=0 a=0 b=0
for i in $(seq 30); do
  "$cli" "$ex/xor.vlm" --format json -o "$work/out.json" &
  p1=$!
  "$cli" "$ex/seven_segment.vlm" --format json -o "$work/out.json" &
  p2=$!
  wait "$p1" || fail "run $i: first writer exit $?"
  wait "$p2" || fail "run $i: second writer exit $?"
  if cmp -s "$work/out.json" "$work/a.want"; then a=$((a + 1))
  elif cmp -s "$work/out.json" "$work/b.want"; then b=$((b + 1))
  else mixed=$((mixed + 1)); fi
done
echo "30 pairs of writers: xor last $a, seven_segment last $b, mixed $mixed"
[ "$mixed" -eq 0 ] || fail "$mixed mixed outputs"
left="$(find "$work" -name '.velmor-*' | wc -l)"
[ "$left" -eq 0 ] || fail "$left temporary files left"
[ "$failed" -eq 0 ]
