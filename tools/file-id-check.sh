#!/bin/sh
# Checks the FILE_ID.DIZ of a ZIP as unpacked: there, printable ASCII in CR
# LF lines only, at most 10 lines of at most 45 characters, and a first line
# that names KOLVEX and VERSION, as BBS upload processors take it.
# Usage: file-id-check.sh FILE VERSION; prints each fault and fails on any.
set -eu
file=$1
version=$2
[ -f "$file" ] || {
  echo "$file: missing" >&2
  exit 1
}
failures=0
fail() {
  printf '%s: %s\n' "$file" "$*" >&2
  failures=$((failures + 1))
}
[ -n "$version" ] || fail "no version given to look for"
[ -s "$file" ] || fail "empty"
[ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || fail "the last line has no line end"
bad=$(LC_ALL=C awk '!/^[ -~]*\r$/ { print NR; exit }' "$file")
[ -z "$bad" ] || fail "line $bad is not printable ASCII ending in CR LF"
lines=$(wc -l <"$file")
[ "$lines" -le 10 ] || fail "$lines lines, more than 10"
long=$(tr -d '\r' <"$file" | LC_ALL=C awk 'length > 45 { print NR; exit }')
[ -z "$long" ] || fail "line $long is longer than 45 characters"
first=$(head -n 1 "$file" | tr -d '\r')
printf '%s\n' "$first" | grep -qw KOLVEX || fail "the first line does not name KOLVEX: $first"
printf '%s\n' "$first" | grep -qwF "$version" || fail "the first line does not name version $version: $first"
[ "$failures" -eq 0 ]
