#!/usr/bin/env bash
# velmor-cli on damaged .vlm files: each kind of damage is read as the window reads it, with a
# warning line on stderr and exit status 0; with --strict the same line is an error, exit status
# 1 and nothing on stdout. A sound file gives neither. Last, the function lists of an 11-function
# table stay without commas in the tsv output.
#   damaged_files.sh VELMOR_CLI
set -uo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each row: name, the file's bytes (printf format), the warning after "NAME.vlm: Файл повреждён,
# строка " (empty: none).
rows=(
  "sound|3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n10\r\n01\r\n01\r\n11\r\n|"
  "sound_eof_byte|2\r\n1\r\n0\r\n1\r\n1\r\n0\x1a\r\n1\r\n|"
  "missing|3\r\n2\r\n00\r\n10\r\n|5: файл кончается после строки 4, а в нём должно быть 10 строк: 2 строки размеров и 8 строк значений; недостающие значения прочитаны как неопределённые. Строк с ошибками: 6."
  "short|3\r\n2\r\n00\r\n1\r\n10\r\n01\r\n10\r\n01\r\n01\r\n11\r\n|4: в строке 1 символ, а функций 2; недостающие значения прочитаны как неопределённые."
  "long|3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n10\r\n01\r\n01\r\n1111\r\n|10: в строке 4 символа, а функций 2; лишние символы не прочитаны."
  "extra|3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n10\r\n01\r\n01\r\n11\r\n11\r\n|11: после последней строки таблицы (строки 10) есть ещё строки; они не прочитаны."
  "value|3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n70\r\n01\r\n01\r\n11\r\n|7: значение '7' функции f1 — не 0, 1 и не 3; прочитано как неопределённое."
  "cyrillic_o|2\r\n1\r\n0\r\n1\r\n1\r\n\xd0\xbe\r\n|6: значение 'о' функции f1 — не 0, 1 и не 3; прочитано как неопределённое."
)

failed=0
passed=0
fail() {
  failed=$((failed + 1))
  printf 'FAIL %s\n' "$*"
}
for row in "${rows[@]}"; do
  IFS='|' read -r name bytes warning <<<"$row"
  file="$work/$name.vlm"
  # shellcheck disable=SC2059 # the row holds the format
  printf "$bytes" >"$file"
  for strict in "" --strict; do
    out="$("$cli" "$file" $strict 2>"$work/err")"
    status=$?
    err="$(cat "$work/err")"
    if [ -z "$warning" ]; then
      want_err="" want_status=0
    elif [ -z "$strict" ]; then
      want_err="предупреждение: $name.vlm: Файл повреждён, строка $warning" want_status=0
    else
      want_err="ошибка: $name.vlm: Файл повреждён, строка $warning" want_status=1
    fi
    if [ "$status" -ne "$want_status" ] || [ "$err" != "$want_err" ]; then
      fail "$name $strict: status $status (want $want_status)" $'\n'"  want: $want_err"$'\n'"  got:  $err"
    elif [ "$want_status" -eq 0 ] && [[ "$out" != *"системы по методу:"* ]]; then
      fail "$name $strict: no result on stdout"
    elif [ "$want_status" -eq 1 ] && [ -n "$out" ]; then
      fail "$name $strict: stdout not empty"
    else
      passed=$((passed + 1))
    fi
  done
done

# n = 1, m = 11: functions 2, 6, 8 and 11 of the one-term 0; the tsv keeps "26811".
printf '1\r\n11\r\n01000101001\r\n00000000000\r\n' >"$work/eleven.vlm"
tsv="$("$cli" "$work/eleven.vlm" --format tsv)"
if [[ "$tsv" == *$'\t'26811* || "$tsv" == *$'\n'26811* ]] && [[ "$tsv" != *2,6,8,11* ]]; then
  passed=$((passed + 1))
else
  fail "eleven: tsv function lists"$'\n'"$tsv"
fi
echo "damaged files: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
