#!/usr/bin/env bash
# velmor-cli's options as its parser, `--help` and the man page state them: the three must list
# the same options and formats, the help and the man page the same exit statuses; every format
# the help names is accepted; the man page renders without a troff warning.
#   help_and_man.sh VELMOR_CLI MAN_PAGE MAIN_CPP EXAMPLES_DIR
set -uo pipefail
cli="$1" man="$2" main="$3" examples="$4"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Sorted, one per line, for comparing lists.
lines() { tr ' ' '\n' | sed '/^$/d' | sort -u; }
same() {  # same NAME WHAT_A A WHAT_B B
  if [[ "$3" != "$5" ]]; then
    fail "$1: $2 and $4 differ:"
    diff <(echo "$3") <(echo "$5") | sed 's/^/    /'
  fi
}

help="$("$cli" --help)" || fail "--help exits with status $?"
[[ "$("$cli" -h)" == "$help" ]] || fail "-h and --help print different texts"
[[ $help == usage:\ velmor-cli\ * ]] || fail "--help does not start with the usage line"
while IFS= read -r line; do
  width=$(($(printf '%s' "$line" | LC_ALL=C.UTF-8 wc -m)))
  ((width <= 80)) || fail "a help line of $width columns: $line"
done <<<"$help"

# The help: option lines are "  -x, --name VALUE" in the block "Options:", formats "  name  text"
# in "Formats (--format):", statuses "  N  text" in "Exit status:".
block() { awk -v head="$1" '$0 == head {on = 1; next} /^[^ ]/ {on = 0} on'; }
help_options="$(echo "$help" | block 'Options:' | grep -E '^  -' |
  grep -oE '(^|[ ,])-[-a-z]+' | tr -d ' ,' | lines)"
help_formats="$(echo "$help" | block 'Formats (--format):' | grep -oE '^  [a-z]+' | lines)"
help_statuses="$(echo "$help" | block 'Exit status:' | grep -oE '^  [0-9]+' | lines)"
[[ -n $help_options && -n $help_formats && -n $help_statuses ]] ||
  fail "--help lacks options, formats or exit statuses"

# The man page, rendered as man would show it; tags of .TP paragraphs stand 7 columns in.
warnings="$(groff -man -Tutf8 -ww -z "$man" 2>&1)"
[[ -z $warnings ]] || fail "troff warns on the man page: $warnings"
page="$(groff -man -Tutf8 -P-cbou "$man" 2>/dev/null)"
section() { echo "$page" | awk -v head="$1" '$0 == head {on = 1; next} /^[A-Z]/ {on = 0} on'; }
man_options="$(section OPTIONS | grep -E '^       -' | grep -oE '(^|[ ,])-[-a-z]+' | tr -d ' ,' |
  lines)"
man_formats="$(section FORMATS | grep -oE '^       [a-z]+' | lines)"
man_statuses="$(section 'EXIT STATUS' | grep -oE '^       [0-9]+' | lines)"
same options "--help" "$help_options" "the man page" "$man_options"
same formats "--help" "$help_formats" "the man page" "$man_formats"
same "exit statuses" "--help" "$help_statuses" "the man page" "$man_statuses"
for name in NAME SYNOPSIS DESCRIPTION EXAMPLES; do
  grep -qx "$name" <<<"$page" || fail "the man page has no section $name"
done

# The parser: every option main.cpp compares an argument with is in the help, and every option
# of the help is one the parser knows (an unknown one is refused as such, exit status 2).
parser_options="$(grep -oE 'arg == "-[^"]*"' "$main" | grep -oE '"[^"]*"' | tr -d '"' | lines)"
same options "the parser (main.cpp)" "$parser_options" "--help" "$help_options"
for option in $help_options; do
  out="$("$cli" "$option" 2>&1 >/dev/null)"
  [[ $out != *"$option: unknown option"* ]] || fail "$option is in the help but refused: $out"
done

# Every format of the help is one --format takes, and the usage line offers exactly these.
usage_formats="$(echo "$help" | grep -oE '\[--format [a-z|]+\]' | grep -oE ' [a-z|]+' | tr '|' ' ' |
  lines)"
same formats "the usage line" "$usage_formats" "the help's list" "$help_formats"
# The parser's refusal of an unknown format names the formats it takes: the same list.
refusal="$("$cli" "$examples/xor.vlm" --format no-such-format 2>&1 >/dev/null | head -1)"
parser_formats="$(echo "${refusal#*is not }" | sed 's/,/ /g; s/ or / /' | lines)"
same formats "the parser's refusal" "$parser_formats" "the help's list" "$help_formats"
for format in $help_formats; do
  "$cli" "$examples/xor.vlm" --format "$format" >/dev/null 2>&1 ||
    fail "--format $format, listed in the help, exits with status $?"
done

((failures == 0)) && echo "help and man page agree: $(echo $help_options | wc -w) options," \
  "$(echo $help_formats | wc -w) formats, $(echo $help_statuses | wc -w) exit statuses"
((failures == 0))
