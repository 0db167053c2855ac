#!/usr/bin/env bash
# velmor-cli on bad input: every row must end with exit status 1 and the message that names the
# problem, within a time and an address-space limit.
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
# stands for the input's path, which errors of opening name after the message), and
# options for velmor-cli after the input; the input is made by make_<name> as $work/<name> (a
# file or anything else that a path names). Rows named memory_* test the limit itself and are
# left out of a sanitizer build.
rows=(
  "empty|300000|'' is not a valid integer value. Файл: {file}"
  "only_n|300000|'' is not a valid integer value. Файл: {file}"
  "huge_n|300000|'99999999999' is not a valid integer value. Файл: {file}"
  "negative_n|300000|Grid index out of range. Файл: {file}"
  "hex_n|300000|Кол-во переменных не может быть больше 16. Файл: {file}"
  "negative_n_and_m|300000|Grid index out of range. Файл: {file}"
  "huge_m|300000|Кол-во функций не может быть больше 64. Файл: {file}"
  "long_line|300000|'$(printf '7%.0s' {1..59})…' is not a valid integer value. Файл: {file}"
  "short_line|300000|'' is not a valid integer value. Файл: {file}"
  "other_chars|300000|'2x' is not a valid integer value. Файл: {file}"
  "nul_in_n|300000|'2\\x00' is not a valid integer value. Файл: {file}"
  "all_nul|300000|'$(printf '\\x00%.0s' {1..14})…' is not a valid integer value. Файл: {file}"
  "cr_only|300000|'2\\r1\\r01\\r10\\r' is not a valid integer value. Файл: {file}"
  "bom|300000|'\\ufeff2' is not a valid integer value. Файл: {file}"
  "directory|300000|File access denied. Файл: {file}"
  "fifo|300000|Это не обычный файл. Файл: {file}"
  "dev_zero|300000|Это не обычный файл. Файл: {file}"
  "unreadable|300000|File access denied. Файл: {file}"
  "link_loop|300000|File not found. Файл: {file}"
  "past_optimum_limits|300000|Точный минимум не вычислялся: больше 14 переменных.|--optimum"
  "memory_exhausted_in_a_step|60000|Out of memory.|"
)

make_empty() { : >"$1"; }
make_only_n() { crlf 2 >"$1"; }
make_huge_n() { crlf 99999999999 1 >"$1"; }
make_negative_n() { crlf -5 1 >"$1"; }
make_hex_n() { crlf '$11' 1 >"$1"; }
make_negative_n_and_m() { crlf -2147483648 -1 >"$1"; }
make_huge_m() { crlf 2 1000 >"$1"; }
make_long_line() { { head -c 3000000 /dev/zero | tr '\0' 7; printf '\r\n1\r\n'; } >"$1"; }
make_short_line() { printf '\r\n1\r\n' >"$1"; }
make_other_chars() { crlf 2x 1 0 1 1 0 >"$1"; }
make_nul_in_n() { printf '2\0\r\n1\r\n0\r\n1\r\n1\r\n0\r\n' >"$1"; }
make_all_nul() { head -c 8000000 /dev/zero >"$1"; }
make_cr_only() { printf '2\r1\r01\r10\r' >"$1"; }
make_bom() { printf '\xef\xbb\xbf2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n' >"$1"; }
make_directory() { mkdir "$1"; }
make_fifo() { mkfifo "$1"; }
make_dev_zero() { ln -s /dev/zero "$1"; }
make_unreadable() { crlf 2 1 0 1 1 0 >"$1"; chmod 000 "$1"; }
make_link_loop() { ln -s "$1.b" "$1"; ln -s "$1" "$1.b"; }
# 15 inputs (parity): past the exact minimum's 14, refused before its cube table is built.
make_past_optimum_limits() {
  { crlf 15 1; for ((r = 0; r < 1 << 15; r++)); do
    v=$r p=0; while ((v)); do p=$((p ^ (v & 1))); v=$((v >> 1)); done; crlf $p
  done; } >"$1"
}
# 1 when fewer than 6 of 12 inputs are 1: the DNF pass peaks near 180 MB, far past the limit,
# and runs out inside its steps, not while reading the file.
make_memory_exhausted_in_a_step() {
  { crlf 12 1; for ((r = 0; r < 1 << 12; r++)); do
    v=$r w=0; while ((v)); do w=$((w + (v & 1))); v=$((v >> 1)); done; crlf $((w < 6 ? 1 : 0))
  done; } >"$1"
}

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
  IFS='|' read -r name limit want options <<<"$row"
  want="${want//\{file\}/$work/$name}"
  [ "$sanitized" = 1 ] && [[ "$name" == memory_* ]] && continue
  input="$work/$name"
  "make_$name" "$input"
  ulimit_cmd="ulimit -v $limit;"
  [ "$sanitized" = 1 ] && ulimit_cmd=""
  start=$SECONDS
  # shellcheck disable=SC2086 # options are words
  got="$(as_reader "$name" bash -c "$ulimit_cmd exec timeout 30 \"\$0\" \"\$@\" 2>&1 >/dev/null" \
    "$cli" "$input" ${options:-})"
  status=$?
  if [ "$status" -eq 1 ] && [ "$got" = "$want" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: status %s after %ss\n  want: %s\n  got:  %s\n' "$name" "$status" \
      "$((SECONDS - start))" "$want" "${got:0:300}"
  fi
done
echo "bad inputs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
