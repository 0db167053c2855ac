#!/bin/bash
# Checks that --time-limit holds: runs velmor-cli on each table with each limit, in both methods
# and for the exact minimum, and prints the wall and CPU time of each run and how far it ended
# past its limit. A run that ends more than MARGIN seconds past its limit (default 2: one second
# of the limit's promise, one for process start, reading the table and writing the result on a
# loaded machine) is marked OVER, and the script then exits with status 1.
#   bench/circuits/limits.sh CLI "LIMITS" TABLE...        (for example "1 2 5")
#   MARGIN=1.5 MODES="dnf cnf optimum" FORMAT=tsv bench/circuits/limits.sh ...
# Tables: bench/circuits/make_cube_plas.py and make_circuits.py write them.
cli=$1 limits=$2
shift 2
margin=${MARGIN:-2} modes=${MODES:-"dnf cnf optimum"} format=${FORMAT:-text}
over=0
printf "%-16s %-8s %5s %8s %7s %4s %6s\n" table mode limit wall cpu exit past
for f in "$@"; do
  for mode in $modes; do
    case $mode in
      optimum) args=(--optimum) ;;
      *) args=(--method "$mode") ;;
    esac
    for limit in $limits; do
      times=$(mktemp)
      /usr/bin/time -o "$times" -f "%e %U %S" timeout $((limit * 4 + 60)) "$cli" "$f" \
        "${args[@]}" --format "$format" --time-limit "$limit" >/dev/null 2>&1
      rc=$?
      read -r wall user sys < <(tail -1 "$times")
      rm -f "$times"
      past=$(awk "BEGIN{printf \"%.2f\", $wall - $limit}")
      mark=""
      if awk "BEGIN{exit !($past > $margin)}"; then mark=" OVER"; over=$((over + 1)); fi
      printf "%-16s %-8s %5s %8s %7s %4s %6s%s\n" "$(basename "$f")" "$mode" "$limit" "$wall" \
        "$(awk "BEGIN{print $user + $sys}")" "$rc" "$past" "$mark"
    done
  done
done
echo "runs past their limit by more than $margin s: $over"
[ "$over" -eq 0 ]
