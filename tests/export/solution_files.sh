#!/usr/bin/env bash
# The worked solution as a reader gets it: velmor-cli --format html and --format latex --solution
# on the seven-segment example, the full adder as a PLA with names (both methods) and a random
# 8-input 4-function table (whose large tables are summarised).
#   HTML: html5lib parses it strictly; headless Chromium prints it to PDF and takes a screenshot;
#         pdftotext finds every stage's heading, every word of every result-sheet cell (tsv) and
#         every formula of the result text; the page is no wider than an 800-pixel window.
#   LaTeX: pdflatex compiles it without an error or an overfull line; pdftotext finds every
#          heading and every word of every cell.
# Arguments: velmor-cli, the examples folder, the case (seven_segment-dnf, seven_segment-cnf,
# full_adder_pla-dnf, full_adder_pla-cnf, random8x4-dnf; "all" for every one), and optionally a
# folder for screenshots. Exit 77 (skipped) when a tool is missing: scripts/packages.txt
# installs them all.
set -euo pipefail
cli=$1 ex=$2 only=$3 shots=${4:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 is not installed (scripts/packages.txt has it)"; exit 77; }; }
need pdftotext; need pdflatex; need chromium; need /usr/bin/python3
/usr/bin/python3 -c 'import html5lib' 2>/dev/null || { echo "SKIP: python3-html5lib is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A random table, the same on every run: 8 inputs, 4 functions.
awk 'BEGIN { srand(33); print 8; print 4; for (r = 0; r < 256; ++r) { l = ""; for (k = 0; k < 4; ++k) { v = int(rand() * 7); l = l (v == 0 ? "3" : v < 4 ? "1" : "0") } printf "%s\r\n", l } }' >"$work/random8x4.vlm"

headings=("1. Таблица истинности" "2. Единичные и нулевые термы" "3. Таблица различий"
  "4. Оставшиеся скобки после поглощения" "5. Минимальные термы по столбцам"
  "6. Выбранный вариант" "7. Формулы и проверка" "8. Карты Карно" "9. Точный минимум")

# Every word of $2 (a file) occurs in $1 (a file) at least as often.
has_words() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import collections, sys
have = collections.Counter(open(sys.argv[1], encoding="utf-8").read().split())
want = collections.Counter(open(sys.argv[2], encoding="utf-8").read().split())
missing = [w for w, n in want.items() if have[w] < n]
if missing:
    print("missing words:", missing[:20]); sys.exit(1)
PY
}
# Each heading occurs in the text, in order.
has_headings() {
  /usr/bin/python3 - "$1" "${headings[@]}" <<'PY'
import sys
text = " ".join(open(sys.argv[1], encoding="utf-8").read().split())
at = 0
for h in sys.argv[2:]:
    at = text.find(h, at)
    if at < 0: print("missing or out of order:", h); sys.exit(1)
PY
}
chrome() {
  local profile; profile=$(mktemp -d)
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
    --no-first-run --disable-component-update --disable-sync --user-data-dir="$profile" "$@" \
    2>"$work/chromium.log" || { cat "$work/chromium.log" >&2; rm -rf "$profile"; return 1; }
  rm -rf "$profile"
}

for case in seven_segment:"$ex/seven_segment.vlm" full_adder_pla:"$ex/full_adder.pla" random8x4:"$work/random8x4.vlm"; do
  name=${case%%:*} file=${case#*:}
  for method in dnf cnf; do
    [[ $name == random8x4 && $method == cnf ]] && continue
    id="$name-$method"
    [[ $only == all || $only == "$id" ]] || continue
    "$cli" "$file" --method "$method" --format html -o "$work/$id.html" || fail "$id: html exit $?"
    "$cli" "$file" --method "$method" --format latex --solution -o "$work/$id.tex" || fail "$id: latex exit $?"
    "$cli" "$file" --method "$method" --format tsv >"$work/$id.tsv"
    "$cli" "$file" --method "$method" --format text >"$work/$id.txt"
    size=$(stat -c %s "$work/$id.html")
    (( size <= 8 * 1024 * 1024 )) || fail "$id: the HTML has $size bytes"
    # The result sheet's cells, when the solution lists them (no part past 20 000 cells).
    read -r rows cols < <(head -1 "$work/$id.tsv")
    : >"$work/$id.cells"
    (( rows * cols <= 20000 )) && sed -n "2,$((rows + 1))p" "$work/$id.tsv" >"$work/$id.cells"
    grep -q 'не выведена' "$work/$id.html" || (( rows * cols <= 20000 )) || fail "$id: no summary"

    /usr/bin/python3 -c 'import html5lib, sys; html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], "rb"))' \
      "$work/$id.html" || fail "$id: html5lib refuses the HTML"
    ! grep -qi '<script\|<link\|<img\|src=\|@import\|url(' "$work/$id.html" || fail "$id: loads something"

    chrome --print-to-pdf="$work/$id-html.pdf" --no-pdf-header-footer "file://$work/$id.html"
    pdftotext -layout "$work/$id-html.pdf" "$work/$id-html.txt"
    has_headings "$work/$id-html.txt" || fail "$id: HTML headings"
    has_words "$work/$id-html.txt" "$work/$id.cells" || fail "$id: HTML cells"
    # Every formula of the result text, its blanks and line breaks left aside.
    tr -d ' \n\f' <"$work/$id-html.txt" >"$work/$id-html.joined"
    while IFS= read -r formula; do
      grep -qF -- "$(tr -d ' ' <<<"$formula")" "$work/$id-html.joined" || fail "$id: formula $formula"
    done < <(sed -n '/системы по методу/,/^Стоимость\|^Сумм\|^Проверка/p' "$work/$id.txt" | grep ' = ')
    # The page's width in an 800-pixel window, read by a copy that reports it.
    sed 's|</body>|<script>document.title = "width " + document.documentElement.scrollWidth;</script></body>|' \
      "$work/$id.html" >"$work/$id-width.html"
    chrome --window-size=800,600 --dump-dom "file://$work/$id-width.html" >"$work/$id.dom"
    width=$(sed -n 's|.*<title>width \([0-9]*\)</title>.*|\1|p' "$work/$id.dom")
    [[ -n $width ]] && (( width <= 800 )) || fail "$id: the page is ${width:-?} pixels wide in 800"
    if [[ -n $shots ]]; then
      chrome --window-size=1000,1400 --screenshot="$shots/solution-$id.png" "file://$work/$id.html"
    fi

    (cd "$work" && for run in 1 2 3; do
      pdflatex -interaction=nonstopmode -halt-on-error -no-shell-escape "$id.tex" >/dev/null 2>&1 ||
        { grep -A3 '^!' "$id.log" >&2; exit 1; }
      grep -q 'Rerun LaTeX' "$id.log" || break
    done) || fail "$id: pdflatex"
    ! grep -A2 'Overfull \\hbox' "$work/$id.log" || fail "$id: a line wider than the page"
    pdftotext -layout "$work/$id.pdf" "$work/$id-tex.txt"
    has_headings "$work/$id-tex.txt" || fail "$id: LaTeX headings"
    has_words "$work/$id-tex.txt" "$work/$id.cells" || fail "$id: LaTeX cells"
    echo "ok $id: html $size bytes, ${width}px wide; latex $(pdfinfo "$work/$id.pdf" 2>/dev/null | sed -n 's/^Pages: *//p') pages"
  done
done
