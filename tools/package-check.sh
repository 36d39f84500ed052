#!/bin/sh
# Builds the Debian package, has lintian look at it as a distribution
# would, unpacks it into a scratch root and runs the installed kolvex on
# the example list, the way a sysop's first run goes.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}

(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/kolvex_*_*.deb | head -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"

# An error or a warning of lintian's fails the check unless the package
# overrides it, and an override counts only with its reason: the comment
# lines right above it.
overrides="$root/usr/share/lintian/overrides/kolvex"
if [ -f "$overrides" ]; then
  unexplained=$(awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next } !reason' "$overrides")
  [ -z "$unexplained" ] || { printf 'override without a reason:\n%s\n' "$unexplained"; exit 1; }
fi
command -v lintian >/dev/null || { echo "no lintian (see tools/install-deps.sh)"; exit 1; }
lintian --fail-on error,warning "$package" ||
  { echo "lintian: $(basename "$package") is not clean"; exit 1; }
overridden=$(sed -n 's/^kolvex[^:]*: \([^ ]*\).*/\1/p' "$overrides" 2>/dev/null | paste -sd, -)

kolvex="$root/usr/bin/kolvex"
# A cross-build's program runs under the emulator its build found.
emulator=$(sed -n 's/^KOLVEX_QEMU:FILEPATH=//p' "$build/CMakeCache.txt")
manual="$root/usr/share/man/man1/kolvex.1.gz"
[ -x "$kolvex" ] || { echo "package has no usr/bin/kolvex"; exit 1; }
gzip -t "$manual" || { echo "package has no readable manual page"; exit 1; }
gzip -dc "$manual" | grep -q '^\.SH EXIT STATUS' || { echo "manual page lacks its sections"; exit 1; }

mkdir "$root/area"
cp "$root/usr/share/doc/kolvex/examples/FILES.BBS" "$root/area/files.bbs"
# shellcheck disable=SC2086
(cd "$root/area" && $emulator "$kolvex" FILES.BBS 32 </dev/null >run.log)
cmp -s "$root/area/files.bbs" examples/FILES.BBS || { echo "the list was changed"; exit 1; }
grep -q '^PKZ204G.EXE   PKZIP v2.04g' "$root/area/FILES.\$\$\$" ||
  { echo "the installed kolvex did not trim the example"; exit 1; }
# kolvex-areas beside it, with its manual page, over a tree of two areas;
# the kolvex it runs is the one installed beside it.
areas="$root/usr/bin/kolvex-areas"
[ -x "$areas" ] || { echo "package has no usr/bin/kolvex-areas"; exit 1; }
gzip -dc "$root/usr/share/man/man1/kolvex-areas.1.gz" | grep -q '^\.SH UNDOING A RUN' ||
  { echo "package has no readable kolvex-areas manual page"; exit 1; }
mkdir -p "$root/areas/one" "$root/areas/two"
cp examples/FILES.BBS "$root/areas/one/FILES.BBS"
cp examples/FILES.BBS "$root/areas/two/files.bbs"
if [ -n "$emulator" ]; then
  printf '#!/bin/sh\nexec %s %s "$@"\n' "$emulator" "$kolvex" >"$root/run-kolvex"
  chmod +x "$root/run-kolvex"
  KOLVEX="$root/run-kolvex" "$areas" "$root/areas" 32 </dev/null >/dev/null
else
  (unset KOLVEX; "$areas" "$root/areas" 32 </dev/null >/dev/null)
fi
for list in one/FILES.BBS two/files.bbs; do
  grep -q '^PKZ204G.EXE   PKZIP v2.04g' "$root/areas/$list" ||
    { echo "the installed kolvex-areas did not trim $list"; exit 1; }
  cmp -s "$root/areas/${list%/*}/FILES.BAK" examples/FILES.BBS ||
    { echo "the installed kolvex-areas kept no FILES.BAK of $list"; exit 1; }
done

echo "package $(basename "$package") ($(dpkg-deb -f "$package" Architecture)):" \
  "lintian clean${overridden:+ (overridden with a reason: $overridden)};" \
  "installed kolvex and kolvex-areas trimmed the example list${emulator:+ under $(basename "$emulator")}"
