#!/bin/sh
# Fails when a folder of the program includes a header of a folder that is
# not below it (see docs/DEVELOPING.md's layout), when a file outside the
# host layer's platform folders includes a header of the system's own or a
# platform folder's, or when a file named for a platform lives anywhere but
# in its platform's folder.
set -eu
cd "$(dirname "$0")/.."

# The layers from the bottom up; folders on one level do not use each other.
# host/ is one layer: its own headers and shared files, the defaults a
# platform takes for what it lacks (host/defaults), and one folder per
# platform (host/posix, host/windows, host/dos) of which a build takes one.
level() {
  case "$1" in
    errors | text) echo 0 ;;
    host) echo 1 ;;
    files | screen) echo 2 ;;
    runtime) echo 3 ;;
    driver) echo 4 ;;
    *) echo "" ;;
  esac
}

folders="errors text host host/defaults host/posix host/windows host/dos files screen runtime driver"
platforms="posix windows dos"
system_headers='unistd\.h|termios\.h|poll\.h|fcntl\.h|dirent\.h|signal\.h|pthread\.h|sys/[a-z_]*\.h|windows\.h|winerror\.h|io\.h|conio\.h'
faults=$(mktemp)
trap 'rm -f "$faults"' EXIT

for folder in $folders; do
  layer=${folder%%/*}
  platform=""
  case "$folder" in
    host/posix | host/windows | host/dos) platform=${folder#*/} ;;
  esac
  own=$(level "$layer")
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    # Quoted includes name a folder and a header: "folder/header.h", or
    # "host/platform/header.h" for a platform folder's own.
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*".*/\1/p' "$file" |
      sort -u |
      while read -r used; do
        [ "$used" = "$layer" ] && continue
        theirs=$(level "$used")
        if [ -z "$theirs" ]; then
          echo "$file: includes $used/, which is no layer" >>"$faults"
        elif [ "$theirs" -ge "$own" ]; then
          echo "$file: $layer/ includes $used/, which is not below it" >>"$faults"
        fi
      done
    for other in $platforms; do
      [ "$other" = "$platform" ] && continue
      if grep -En "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"host/$other/" "$file" >/dev/null; then
        echo "$file: includes host/$other/, a platform folder not its own" >>"$faults"
      fi
    done
    if [ -z "$platform" ]; then
      if grep -En "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($system_headers)>" "$file" >/dev/null; then
        echo "$file: includes a system header outside host/'s platform folders" >>"$faults"
      fi
      case "$(basename "$file")" in
        posix_* | windows_* | dos_*)
          echo "$file: named for a platform outside its host/ folder" >>"$faults"
          ;;
      esac
    fi
  done
done

if [ -s "$faults" ]; then
  cat "$faults" >&2
  exit 1
fi
echo "layers: every include points down; system headers and platform files only in host/'s platform folders"
