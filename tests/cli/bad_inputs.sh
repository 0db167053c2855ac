#!/usr/bin/env bash
# velmor-cli on bad input: every row must end with its exit status (1 unless the row says) and
# the message that names the problem, within a time and an address-space limit.
#   bad_inputs.sh VELMOR_CLI SANITIZED
# SANITIZED=1 (a sanitizer build, whose shadow memory needs more address space than any limit
# leaves): no address-space limit.
set -uo pipefail
cli="$1"
sanitized="${2:-0}"
work="$(mktemp -d)"
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"  # the row "as another user" reads in here

crlf() { printf '%s\r\n' "$@"; }
# Each row: name, limit of the address space in KiB, the message expected on stderr ({file}
# stands for the input's path, which errors of opening name after the message), options
# for velmor-cli after the input ("@work" stands for the work folder), and where stdout goes:
# "null" (the default), "full" (/dev/full) or "closed"; then the exit status (1 when empty; for
# 2, bad usage, only the first line of stderr is compared: the usage follows it), and the time
# allowed in seconds (30 when empty); the input is made by make_<name> as
# $work/<name> (a file or anything else that a path names). Rows named memory_* test the limit
# itself and are left out of a sanitizer build.
rows=(
  "empty|300000|empty: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а файл пуст. Файл: {file}"
  "only_n|300000|only_n: Файл повреждён, строка 2: кол-во функций должно быть целым числом от 1 до 64, а файл кончается после строки 1. Файл: {file}"
  "huge_n|300000|huge_n: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке '99999999999'. Файл: {file}"
  "negative_n|300000|negative_n: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке '-5'. Файл: {file}"
  "word_n|300000|word_n: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке 'hello'. Файл: {file}"
  "hex_n|300000|Кол-во переменных не может быть больше 16. Файл: {file}"
  "negative_n_and_m|300000|negative_n_and_m: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке '-2147483648'. Файл: {file}"
  "zero_m|300000|zero_m: Файл повреждён, строка 2: кол-во функций должно быть целым числом от 1 до 64, а в строке '0'. Файл: {file}"
  "huge_m|300000|Кол-во функций не может быть больше 64. Файл: {file}"
  "long_line|300000|long_line: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке '$(printf '7%.0s' {1..59})…'. Файл: {file}"
  "short_line|300000|short_line: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а строка пуста. Файл: {file}"
  "other_chars|300000|other_chars: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке '2x'. Файл: {file}"
  "nul_in_n|300000|nul_in_n: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке '2\\x00'. Файл: {file}"
  "all_nul|300000|Файл не дописан: его сохранение было прервано, и он не может быть прочитан. Файл: {file}"
  "cr_only|300000|cr_only: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке '2\\r1\\r01\\r10\\r'. Файл: {file}"
  "bom|300000|bom: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а в строке '\\ufeff2'. Файл: {file}"
  "stdout_full|300000|Disk full.||full"
  "stdout_closed|300000|I/O error 9.||closed"
  "json_to_full|300000|Disk full.|--format json|full"
  "output_read_only|300000|File access denied. Файл: @work/read_only.txt|-o @work/read_only.txt"
  "output_name_too_long|300000|Слишком длинное имя файла. Файл: @work/$(printf 'a%.0s' {1..300}).txt|-o @work/$(printf 'a%.0s' {1..300}).txt"
  "unfinished_save|300000|Файл не дописан: его сохранение было прервано, и он не может быть прочитан. Файл: {file}"
  "pla_unfinished_save.pla|300000|Файл не дописан: его сохранение было прервано, и он не может быть прочитан. Файл: {file}"
  "pla_long_cube.pla|300000|PLA, строка 3: в кубе 10000000 знаков, а нужно 3: 2 входа и 1 выход. Файл: {file}"
  "pla_names_not_utf8.pla|300000|PLA, строка 3: имя '\\xff' не годится: имя — текст UTF-8 из видимых знаков без пробелов. Файл: {file}"
  "pla_names_control.pla|300000|PLA, строка 3: имя '\\x1b[31m' не годится: имя — текст UTF-8 из видимых знаков без пробелов. Файл: {file}"
  "pla_names_twice.pla|300000|PLA, строка 3: имя 'a' повторяется. Файл: {file}"
  "pla_ilb_count.pla|300000|PLA, строка 3: в .ilb 1 имя, а входов 2. Файл: {file}"
  "pla_bom_then_cube.pla|300000|PLA, строка 1: куб до .i и .o. Файл: {file}"
  "pla_too_big.pla|300000|PLA-файл больше 64 МБ. Файл: {file}"
  "directory|300000|File access denied. Файл: {file}"
  "fifo|300000|Это не обычный файл. Файл: {file}"
  "dev_zero|300000|Это не обычный файл. Файл: {file}"
  "unreadable|300000|File access denied. Файл: {file}"
  "link_loop|300000|File not found. Файл: {file}"
  "memory_exhausted_in_a_step|60000|Out of memory.|"
  "pla_long_names.pla|100000|PLA, строка 3: имя '$(printf 'n%.0s' {1..59})…' длиннее 256 байт. Файл: {file}|--format json --time-limit 2||1|1"
  "pla_names_total.pla|100000|PLA, строка 4: имена входов и выходов вместе длиннее 4096 байт. Файл: {file}|||1|1"
  "pla_default_name_clash.pla|300000|PLA, строка 3: имя 'f2' совпадает с именем выхода 2, которое тот получает без .ob. Файл: {file}"
  "pla_default_name_clash_ob.pla|300000|PLA, строка 3: имя 'x1' совпадает с именем входа 2, которое тот получает без .ilb. Файл: {file}"
  "pla_cr_only.pla|300000|PLA, строка 1: строки разделены одним CR, а должны — LF или CR LF. Файл: {file}"
  "pla_time_limit.pla|300000|Ограничение времени исчерпано на этапе «Чтение PLA»: результата ещё нет.|--time-limit 0.05||4"
  "time_limit_inf|300000|velmor-cli: --time-limit: 'inf' is not a number of seconds above 0 and at most 31536000 (a year)|--time-limit inf||2"
  "time_limit_huge|300000|velmor-cli: --time-limit: '1e308' is not a number of seconds above 0 and at most 31536000 (a year)|--time-limit 1e308||2"
  "proc_pagemap|300000|Это не обычный файл. Файл: {file}|||1|10"
  "sparse_10g|300000|Ограничение времени исчерпано на этапе «Чтение файла»: результата ещё нет.|--time-limit 1||4|2"
  "time_limit_nan|300000|velmor-cli: --time-limit: 'nan' is not a number of seconds above 0 and at most 31536000 (a year)|--time-limit nan||2"
)

# Only root can plant a link as another user (uid 65533): a link in a sticky folder writable by
# everyone that leads to root's file. tests/cli/planted_links.sh has the other cases.
if [ "$(id -u)" -eq 0 ]; then
  rows+=("output_planted_link|300000|File access denied. Файл: @work/sticky/out.txt|-o @work/sticky/out.txt")
fi
make_output_planted_link() {
  crlf 2 1 0 1 1 0 >"$1"
  mkdir -m 1777 "$work/sticky"
  echo secret >"$work/victim.txt"
  setpriv --reuid=65533 --regid=65533 --clear-groups -- ln -s "$work/victim.txt" "$work/sticky/out.txt"
}

make_empty() { : >"$1"; }
make_only_n() { crlf 2 >"$1"; }
make_huge_n() { crlf 99999999999 1 >"$1"; }
make_negative_n() { crlf -5 1 >"$1"; }
make_word_n() { crlf hello 1 0 1 >"$1"; }
make_hex_n() { crlf '$11' 1 >"$1"; }
make_negative_n_and_m() { crlf -2147483648 -1 >"$1"; }
make_zero_m() { crlf 2 0 >"$1"; }
make_huge_m() { crlf 2 1000 >"$1"; }
make_long_line() { { head -c 3000000 /dev/zero | tr '\0' 7; printf '\r\n1\r\n'; } >"$1"; }
make_short_line() { printf '\r\n1\r\n' >"$1"; }
make_other_chars() { crlf 2x 1 0 1 1 0 >"$1"; }
make_nul_in_n() { printf '2\0\r\n1\r\n0\r\n1\r\n1\r\n0\r\n' >"$1"; }
make_all_nul() { head -c 8000000 /dev/zero >"$1"; }
make_cr_only() { printf '2\r1\r01\r10\r' >"$1"; }
make_bom() { printf '\xef\xbb\xbf2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n' >"$1"; }
make_directory() { mkdir "$1"; }
make_stdout_full() { crlf 2 1 0 1 1 0 >"$1"; }
make_stdout_closed() { crlf 2 1 0 1 1 0 >"$1"; }
make_json_to_full() { crlf 2 1 0 1 1 0 >"$1"; }
# The old file has no write bit: not replaced, even by root.
make_output_read_only() {
  crlf 2 1 0 1 1 0 >"$1"
  echo old >"$work/read_only.txt"
  chmod 444 "$work/read_only.txt"
}
make_output_name_too_long() { crlf 2 1 0 1 1 0 >"$1"; }
# What an in-place save leaves when it is killed: the first byte NUL, then the new text.
make_unfinished_save() { printf '\0\r\n1\r\n0\r\n1\r\n1\r\n0\r\n' >"$1"; }
make_pla_unfinished_save.pla() { printf '\0i 2\n.o 1\n11 1\n' >"$1"; }
make_pla_long_cube.pla() { { printf '.i 2\n.o 1\n'; head -c 10000000 /dev/zero | tr '\0' 1; printf '\n'; } >"$1"; }
make_pla_names_not_utf8.pla() { printf '.i 2\n.o 1\n.ilb a \xff\n11 1\n' >"$1"; }
make_pla_names_control.pla() { printf '.i 2\n.o 1\n.ilb a \x1b[31m\n11 1\n' >"$1"; }
make_pla_names_twice.pla() { printf '.i 2\n.o 1\n.ilb a a\n11 1\n' >"$1"; }
make_pla_ilb_count.pla() { printf '.i 2\n.o 1\n.ilb a\n11 1\n00 0\n.e\n' >"$1"; }
# A byte-order mark is read past: what follows it is the first line.
make_pla_bom_then_cube.pla() { printf '\xef\xbb\xbf11 1\n.i 2\n' >"$1"; }
make_pla_too_big.pla() { { printf '.i 2\n.o 1\n#'; head -c 70000000 /dev/zero; } >"$1"; }
make_fifo() { mkfifo "$1"; }
make_dev_zero() { ln -s /dev/zero "$1"; }
make_unreadable() { crlf 2 1 0 1 1 0 >"$1"; chmod 000 "$1"; }
make_link_loop() { ln -s "$1.b" "$1"; ln -s "$1" "$1.b"; }
# 1 when fewer than 6 of 12 inputs are 1: the DNF pass peaks near 180 MB, far past the limit,
# and runs out inside its steps, not while reading the file.
make_memory_exhausted_in_a_step() {
  { crlf 12 1; for ((r = 0; r < 1 << 12; r++)); do
    v=$r w=0; while ((v)); do w=$((w + (v & 1))); v=$((v >> 1)); done; crlf $((w < 6 ? 1 : 0))
  done; } >"$1"
}

# Names of 100 KB each on an 8-input parity: their texts would have filled gigabytes.
make_pla_long_names.pla() {
  local name
  name="$(head -c 100000 /dev/zero | tr '\0' n)"
  {
    printf '.i 8\n.o 1\n.ilb'
    for p in 1 2 3 4 5 6 7 8; do printf ' %s%s' "$name" "$p"; done
    printf '\n'
    for ((l = 0; l < 256; l++)); do
      v=$l w=0; while ((v)); do w=$((w + (v & 1))); v=$((v >> 1)); done
      for ((p = 7; p >= 0; p--)); do printf '%s' $((l >> p & 1)); done
      printf ' %s\n' $((w & 1))
    done
  } >"$1"
}
# 16 names of 250 bytes, then an output name that takes all of them past 4096 bytes.
make_pla_names_total.pla() {
  local name
  name="$(head -c 248 /dev/zero | tr '\0' n)"
  {
    printf '.i 16\n.o 1\n.ilb'
    for ((p = 10; p < 26; p++)); do printf ' %s%s' "$name" "$p"; done
    printf '\n.ob %s\n' "$(head -c 200 /dev/zero | tr '\0' y)"
  } >"$1"
}
# Inputs named as the unnamed outputs are by default: the table's own PLA export would repeat them.
make_pla_default_name_clash.pla() { printf '.i 2\n.o 2\n.ilb f2 f1\n11 11\n' >"$1"; }
make_pla_default_name_clash_ob.pla() { printf '.i 2\n.o 1\n.ob x1\n11 1\n' >"$1"; }
make_pla_cr_only.pla() { printf '.i 2\r.o 1\r11 1\r' >"$1"; }
# 20000 cubes over all 65536 lines and 64 outputs: reading them outlasts a limit of 0.05 s.
make_pla_time_limit.pla() {
  local cube
  cube="$(printf -- '-%.0s' {1..16}) $(printf '1%.0s' {1..64})"
  { printf '.i 16\n.o 64\n'; yes -- "$cube" | head -n 20000; } >"$1"
}
# Made as it is read, with no end.
make_proc_pagemap() { ln -s /proc/self/pagemap "$1"; }
# A sound table, then 10 GB of NUL bytes (sparse: no room on disk).
make_sparse_10g() { crlf 2 1 0 1 1 0 >"$1"; truncate -s 10G "$1"; }
make_time_limit_inf() { crlf 2 1 0 1 1 0 >"$1"; }
make_time_limit_huge() { crlf 2 1 0 1 1 0 >"$1"; }
make_time_limit_nan() { crlf 2 1 0 1 1 0 >"$1"; }

# Root reads every file: the unreadable row runs as another user.
as_reader() {
  if [ "$1" = unreadable ] && [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "${@:2}"
  else
    "${@:2}"
  fi
}

failed=0
passed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name limit want options output want_status seconds <<<"$row"
  want_status="${want_status:-1}"
  options="${options//@work/$work}"
  want="${want//\{file\}/$work/$name}"
  want="${want//@work/$work}"
  [ "$sanitized" = 1 ] && [[ "$name" == memory_* ]] && continue
  input="$work/$name"
  "make_$name" "$input"
  ulimit_cmd="ulimit -v $limit;"
  [ "$sanitized" = 1 ] && ulimit_cmd=""
  start=$SECONDS
  # shellcheck disable=SC2086 # options are words
  case "${output:-null}" in
    full) redirect=">/dev/full" ;;
    closed) redirect=">&-" ;;
    *) redirect=">/dev/null" ;;
  esac
  got="$(as_reader "$name" bash -c "$ulimit_cmd exec timeout ${seconds:-30} \"\$0\" \"\$@\" 2>&1 $redirect" \
    "$cli" "$input" ${options:-})"
  status=$?
  [ "$want_status" = 2 ] && got="${got%%$'\n'*}"
  if [ "$status" -eq "$want_status" ] && [ "$got" = "$want" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: status %s after %ss\n  want: %s\n  got:  %s\n' "$name" "$status" \
      "$((SECONDS - start))" "$want" "${got:0:300}"
  fi
done
echo "bad inputs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
