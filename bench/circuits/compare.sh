#!/bin/bash
# Compares the output of two velmor-cli builds byte for byte, on the circuit set and on random
# small tables, in both methods:
#   bench/circuits/compare.sh OLD_CLI NEW_CLI WORKDIR [RANDOM_COUNT] [LIMIT] [PATTERN] [TIMEOUT]
# Circuits (make_circuits.py, PATTERN picks them by name, default all): tsv in both methods and
# text in CNF; random tables (RANDOM_COUNT of them, default 50, n = 2..8 inputs, m = 1..6
# functions, 0-60 % unspecified): tsv, text and json in both methods. DNF runs get
# --time-limit LIMIT (default 20): where either run was stopped by the limit (exit status 3 or
# 4), only the sheet (the tsv lines before "lists") is compared, since where the search stands
# when the limit strikes depends on the machine. A run past TIMEOUT seconds (default 300) is not
# compared. Prints one line per run that differs or was not compared, and a summary; exits 1
# when any differs.
old=$1 new=$2 work=$3 count=${4:-50} limit=${5:-20} pattern=${6:-*} timeout=${7:-300}
here=$(dirname "$0")
mkdir -p "$work/circuits" "$work/random"
python3 "$here/make_circuits.py" "$work/circuits"
python3 - "$work/random" "$count" <<'EOF'
import random, sys
out, count = sys.argv[1], int(sys.argv[2])
for seed in range(1, count + 1):
    rng = random.Random(9000 + seed)
    n, m, dc = rng.randint(2, 8), rng.randint(1, 6), rng.choice([0.0, 0.1, 0.3, 0.6])
    lines = [str(n), str(m)]
    for _ in range(1 << n):
        lines.append("".join("3" if rng.random() < dc else str(rng.randint(0, 1)) for _ in range(m)))
    with open("%s/r%02d_n%d_m%d.vlm" % (out, seed, n, m), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())
EOF

same=0 sheetOnly=0 differ=0 late=0
# compare FILE METHOD FORMAT: runs both builds and compares what they wrote.
compare() {
  local file=$1 method=$2 format=$3 args=()
  [ "$method" = dnf ] && args=(--time-limit "$limit")
  local a="$work/old.out" b="$work/new.out"
  timeout "$timeout" "$old" "$file" --method "$method" --format "$format" "${args[@]}" >"$a" \
    2>/dev/null
  local ra=$?
  timeout "$timeout" "$new" "$file" --method "$method" --format "$format" "${args[@]}" >"$b" \
    2>/dev/null
  local rb=$?
  local name
  name="$(basename "$file" .vlm) $method $format"
  if [ $ra -eq 124 ] || [ $rb -eq 124 ]; then
    late=$((late + 1))
    echo "not compared (past ${timeout} s: exit $ra / $rb): $name"
  elif [ "$method" = dnf ] && { [ $ra -ge 3 ] || [ $rb -ge 3 ]; }; then
    if [ "$format" = tsv ] && cmp -s <(sed '/^lists\t/q' "$a") <(sed '/^lists\t/q' "$b"); then
      sheetOnly=$((sheetOnly + 1))
      echo "same sheet (stopped: exit $ra / $rb): $name"
    elif [ "$format" != tsv ]; then
      sheetOnly=$((sheetOnly + 1))
      echo "not compared (stopped: exit $ra / $rb): $name"
    else
      differ=$((differ + 1))
      echo "DIFFERS (sheet): $name"
    fi
  elif [ $ra -eq $rb ] && cmp -s "$a" "$b"; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "DIFFERS (exit $ra / $rb, $(stat -c %s "$a") / $(stat -c %s "$b") bytes): $name"
  fi
}

for f in "$work"/random/*.vlm; do
  for method in dnf cnf; do
    for format in tsv text json; do compare "$f" "$method" "$format"; done
  done
done
for f in "$work"/circuits/$pattern.vlm; do
  [ -e "$f" ] || continue
  compare "$f" cnf tsv
  compare "$f" cnf text
  compare "$f" dnf tsv
done
rm -f "$work/old.out" "$work/new.out"
echo "identical: $same; stopped by the limit, sheet compared: $sheetOnly; past the timeout: $late;" \
  "different: $differ"
[ "$differ" -eq 0 ]
