#!/usr/bin/env bash
# Whole-command timings of the exact minimum beside another minimizer's exact mode, table by
# table, one after the other: velmor-cli --optimum (status, terms, bound) and, when ESPRESSO is
# not "-", `ESPRESSO -Dexact` under the same limit (terms; "timeout" past it).
# usage: optimum_vs_espresso.sh VELMOR_CLI ESPRESSO|- LIMIT_SECONDS TABLE.pla...
# Tables: bench/optimum_tables.py DIR writes the benchmark set.
set -u
cli=$1 espresso=$2 limit=$3
shift 3
printf 'table\tvelmor_s\tstatus\tterms\tbound\tespresso_s\tespresso_terms\n'
for table in "$@"; do
  start=$(date +%s.%N)
  out=$("$cli" "$table" --optimum --format tsv --time-limit "$limit" 2>&1)
  end=$(date +%s.%N)
  status=$(printf '%s\n' "$out" | awk -F'\t' '$1=="status"{print $2}')
  terms=$(printf '%s\n' "$out" | awk -F'\t' '$1=="terms"{print $2}')
  bound=$(printf '%s\n' "$out" | awk -F'\t' '$1=="termBound"{print $2}')
  [ -n "$status" ] || status="error: $(printf '%s' "$out" | head -1)"
  vs=$(echo "$end - $start" | bc)
  es=- et=-
  if [ "$espresso" != - ]; then
    start=$(date +%s.%N)
    eout=$(timeout "$((limit + 1))" "$espresso" -Dexact "$table" 2>&1)
    rc=$?
    end=$(date +%s.%N)
    es=$(echo "$end - $start" | bc)
    if [ $rc -eq 124 ]; then et=timeout; else et=$(printf '%s\n' "$eout" | grep -c '^[01-]'); fi
  fi
  printf '%s\t%.2f\t%s\t%s\t%s\t%s\t%s\n' "$(basename "$table")" "$vs" "$status" "$terms" "$bound" "$es" "$et"
done
