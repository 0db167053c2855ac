#!/usr/bin/env bash
# A tsv sheet of more than 10^7 cells is written only with --sheet:
# - parity of 13 inputs (a sheet of 4,113 x 4,098 cells): without --sheet one line
#   "sheet ROWS COLS omitted" stands for it, and the lines after it are those written with
#   --sheet after the sheet's rows;
# - with --sheet the header "ROWS COLS" and exactly ROWS rows of COLS cells come first;
# - parity of 12 (2,064 x 2,050 cells, under the limit) is written whole without --sheet, the
#   same bytes as with it.
#   sheet_limit.sh VELMOR_CLI
set -uo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=$((failed + 1)); }

parity() {  # parity.vlm of $1 inputs
  awk -v n="$1" 'BEGIN { printf "%d\r\n1\r\n", n
    for (r = 0; r < 2 ^ n; ++r) { v = r; p = 0; while (v > 0) { p += v % 2; v = int(v / 2) }
      printf "%d\r\n", p % 2 } }'
}
parity 13 >"$work/p13.vlm"
parity 12 >"$work/p12.vlm"

"$cli" "$work/p13.vlm" --format tsv >"$work/short.tsv" || fail "p13 without --sheet: exit $?"
head -1 "$work/short.tsv" | grep -qxP 'sheet\t4113\t4098\tomitted' ||
  fail "p13 first line: $(head -1 "$work/short.tsv")"
"$cli" "$work/p13.vlm" --format tsv --sheet |
  awk -F'\t' -v rest="$work/rest.tsv" '
    NR == 1 { rows = $1; cols = $2; next }
    NR <= rows + 1 { if (NF != cols) bad = bad " row " NR - 1 " has " NF " cells"; next }
    { print > rest }
    END { if (rows != 4113 || cols != 4098) print "size " rows " " cols; if (bad != "") print bad }' \
    >"$work/sheet.err" || fail "p13 with --sheet: exit $?"
[ ! -s "$work/sheet.err" ] || fail "p13 with --sheet: $(head -c 300 "$work/sheet.err")"
diff <(tail -n +2 "$work/short.tsv") "$work/rest.tsv" >/dev/null ||
  fail "p13: the lines after the sheet differ with and without --sheet"
[ "$(wc -l <"$work/rest.tsv")" -gt 2 ] || fail "p13: nothing after the sheet"

cmp -s <("$cli" "$work/p12.vlm" --format tsv) <("$cli" "$work/p12.vlm" --format tsv --sheet) ||
  fail "p12: the sheet under the limit differs without --sheet"
head -1 <("$cli" "$work/p12.vlm" --format tsv) | grep -qxP '2064\t2050' || fail "p12 header"
[ "$failed" -eq 0 ]
