#!/usr/bin/env bash
# velmor-cli --format latex|verilog|json|pla on the examples: each output is read back or run.
#   exports.sh VELMOR_CLI EXAMPLES_DIR
# pla: the method's cover opens as a truth table; for an example without unspecified values
# (the cover then states every value) it gives the same result as the example.
# verilog: compiled by iverilog (skipped, with a note, only where iverilog is not installed).
# latex, json: whole documents with one formula (one "system" entry) per function.
set -uo pipefail
cli="$1"
ex="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

for method in dnf cnf; do
  for example in xor full_adder seven_segment; do
    name="$example $method"
    m=$(sed -n 2p "$ex/$example.vlm" | tr -d '\r')

    "$cli" "$ex/$example.vlm" --method "$method" --format pla >"$work/cover.pla" || fail "$name: pla exit $?"
    "$cli" "$work/cover.pla" --method "$method" --format tsv >"$work/again.tsv" ||
      fail "$name: the pla cover does not open"
    if ! tail -n +3 "$ex/$example.vlm" | grep -q 3; then
      "$cli" "$ex/$example.vlm" --method "$method" --format tsv | diff -q - "$work/again.tsv" >/dev/null ||
        fail "$name: the pla cover is another table"
    fi

    "$cli" "$ex/$example.vlm" --method "$method" --format verilog >"$work/system.v" || fail "$name: verilog exit $?"
    [[ $(grep -c '^  assign ' "$work/system.v") -eq $m ]] || fail "$name: not $m assignments"
    if command -v iverilog >/dev/null; then
      iverilog -g2001 -o "$work/system.vvp" "$work/system.v" || fail "$name: iverilog refused the module"
    else
      echo "note: iverilog is not installed; the module was not compiled"
    fi

    "$cli" "$ex/$example.vlm" --method "$method" --format latex >"$work/system.tex" || fail "$name: latex exit $?"
    [[ $(head -1 "$work/system.tex") == '\documentclass[a4paper]{article}' ]] || fail "$name: latex head"
    [[ $(tail -1 "$work/system.tex") == '\end{document}' ]] || fail "$name: latex tail"
    [[ $(grep -c '^\\formula{f_{[0-9]*} = .*}$' "$work/system.tex") -eq $m ]] || fail "$name: not $m formulas"
    grep -q '^\\begin{longtable}' "$work/system.tex" || fail "$name: no longtable"

    "$cli" "$ex/$example.vlm" --method "$method" --format json >"$work/result.json" || fail "$name: json exit $?"
    grep -q "^  \"method\": \"$method\",\$" "$work/result.json" || fail "$name: json method"
    [[ $(grep -o '{"name": ' "$work/result.json" | wc -l) -eq $m ]] || fail "$name: not $m system entries"
    grep -q '"optimum": {"status": "proven"' "$work/result.json" || fail "$name: json without the optimum"
  done
done

# latex, verilog and json describe the method's result, not --optimum.
for format in latex verilog json; do
  "$cli" "$ex/xor.vlm" --optimum --format "$format" >/dev/null 2>&1
  [[ $? -eq 2 ]] || fail "--optimum --format $format is not a usage error"
done
exit $failed
