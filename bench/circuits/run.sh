#!/bin/bash
# Times whole velmor-cli runs on the .vlm files of a folder (see make_circuits.py):
#   bench/circuits/run.sh CLI DIR LIMIT TIMEOUT [PATTERN]
# One line per file: name, wall seconds, CPU seconds (user + system), exit status (0 proven,
# 3 not proven, 4 the limit struck before a variant, 124 past TIMEOUT), cost, lower bound (when
# not proven), gap in per cent of the cost.
cli=$1 dir=$2 limit=$3 timeout=$4 pattern=${5:-*}
printf "%-14s %8s %7s %4s %7s %7s %6s\n" file wall cpu exit cost bound gap
for f in "$dir"/$pattern.vlm; do
  name=$(basename "$f" .vlm)
  out=$(mktemp) times=$(mktemp)
  /usr/bin/time -o "$times" -f "%e %U %S" timeout "$timeout" "$cli" "$f" --time-limit "$limit" \
    >"$out" 2>/dev/null
  rc=$?
  read -r wall user sys < <(tail -1 "$times")
  cost=$(grep -a -o "Стоимость (пар «терм — функция»): [0-9]*" "$out" | grep -o "[0-9]*$")
  bound=$(grep -a -o "Нижняя граница стоимости: [0-9]*" "$out" | grep -o "[0-9]*$")
  gap=""
  [ -n "$bound" ] && [ -n "$cost" ] && gap=$(awk "BEGIN{printf \"%.0f%%\", 100*($cost-$bound)/$cost}")
  printf "%-14s %8s %7s %4s %7s %7s %6s\n" "$name" "$wall" "$(awk "BEGIN{print $user + $sys}")" \
    "$rc" "${cost:--}" "${bound:--}" "${gap:--}"
  rm -f "$out" "$times"
done
