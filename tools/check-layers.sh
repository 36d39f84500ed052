#!/bin/sh
# Fails when a folder of the program includes a header of a folder that is
# not below it (see the README's layout), or when a file that is not named
# for its platform (posix_*, windows_*) includes a header of the host's own.
set -eu
cd "$(dirname "$0")/.."

# The layers from the bottom up; folders on one level do not use each other.
# dos/ is the DOS program's own run-time support, under every layer, and
# only the DOS side of a seam (a dos_* file) may use it.
level() {
  case "$1" in
    dos) echo -1 ;;
    errors | text) echo 0 ;;
    files | screen) echo 1 ;;
    runtime) echo 2 ;;
    driver) echo 3 ;;
    *) echo "" ;;
  esac
}

folders="errors text files screen runtime driver"
host_headers='unistd\.h|termios\.h|poll\.h|fcntl\.h|dirent\.h|signal\.h|pthread\.h|sys/[a-z_]*\.h|windows\.h|io\.h|conio\.h'
faults=$(mktemp)
trap 'rm -f "$faults"' EXIT

for folder in $folders; do
  own=$(level "$folder")
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    # Quoted includes name a folder and a header: "folder/header.h".
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*".*/\1/p' "$file" |
      sort -u |
      while read -r used; do
        [ "$used" = "$folder" ] && continue
        theirs=$(level "$used")
        if [ -z "$theirs" ]; then
          echo "$file: includes $used/, which is no layer" >>"$faults"
        elif [ "$theirs" -ge "$own" ]; then
          echo "$file: $folder/ includes $used/, which is not below it" >>"$faults"
        fi
      done
    case "$(basename "$file")" in
      dos_*) ;;
      *)
        if grep -En '^[[:space:]]*#[[:space:]]*include[[:space:]]*"dos/' "$file" >/dev/null; then
          echo "$file: uses dos/ outside a dos_* file" >>"$faults"
        fi
        ;;
    esac
    case "$(basename "$file")" in
      posix_* | windows_*) ;;
      *)
        if grep -En "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($host_headers)>" "$file" >/dev/null; then
          echo "$file: includes a host header outside a posix_* or windows_* file" >>"$faults"
        fi
        ;;
    esac
  done
done

if [ -s "$faults" ]; then
  cat "$faults" >&2
  exit 1
fi
echo "layers: every include points down, host headers only in posix_* and windows_* files, dos/ only in dos_* files"
