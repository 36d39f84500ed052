#!/bin/sh
# The Windows build: kolvex.exe cross-built with mingw-w64 into
# build/windows, its unit tests run under Wine, the Linux whole-program
# tests run against kolvex.exe under Wine, and the ZIP checked. Needs
# build/release (for the whole-program tests' own binary) built first.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
build="$root/build/windows"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" -DKOLVEX_BENCH=OFF

# Wine makes its prefix on first use, which takes a while; one server for
# the whole stage saves starting it again for every test program. Both
# are this build's own and end with it.
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init </dev/null >/dev/null 2>&1
# The first key a console gets from its terminal makes Wine start its
# desktop process, which without a display fails only after waiting out
# its services: for 3 s on a quiet machine and over 10 s under load the
# key is nowhere, and the console's programs cannot end until it has been
# handled. No test here needs a desktop, so the prefix has none.
"$wine" reg add 'HKCU\Software\Wine\DllOverrides' /v explorer.exe /d '' /f </dev/null >/dev/null 2>&1

cmake --build "$build"
# On a loaded machine Wine now and then fails to start a program at all (a
# test that ends within a fraction of a second with no output). A test that
# fails is therefore run once more, and named; one that fails twice fails
# the stage.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat until-pass:2

# Runs a GoogleTest program of the Linux build against kolvex.exe, split
# over four processes at once. A run whose output goes into a file ends
# right after its closing message, so what the time goes on is starting
# each program under Wine and the screen runs' pauses on the console: the
# whole-program tests took 16 s in one process and 4 s in four. The tests
# that fail are named and run once more on their own, since Wine may fail
# to start a program here too. Usage: run_against_wine SHARDS PROGRAM ARGS.
run_against_wine() {
  shards=$1
  shift
  program=$1
  log="$build/$(basename "$program")"
  pids=
  shard=0
  while [ "$shard" -lt "$shards" ]; do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$@" </dev/null >"$log.$shard.log" 2>&1 &
    pids="$pids $!"
    shard=$((shard + 1))
  done
  passed=true
  for pid in $pids; do
    wait "$pid" || passed=false
  done
  if $passed; then
    grep -h '^\[  PASSED  \]' "$log".*.log
    return 0
  fi
  cat "$log".*.log
  failed=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$log".*.log | grep -v '^[0-9]*$' | sort -u | paste -sd: -)
  [ -n "$failed" ] || return 1
  echo "windows: running again, once: $failed" >&2
  "$program" --gtest_filter="$failed" </dev/null
}

# The whole-program tests of the Linux build, with kolvex.exe as the
# program. Wine 8's console takes virtual-terminal processing on but does
# none: it keeps every control sequence the program sends as text in its
# cells ("\033[2J" is four cells), wraps that text at 80 cells and draws
# the cells onto the pseudo-terminal, where the sequences act again from
# wherever the wrapping put them. So the screen tests (RunScreen, the
# report's colours) look at what kolvex_console_tap.exe hands on: every
# byte kolvex.exe writes to its console, shown by the tests' terminal
# emulator as a console with virtual-terminal processing would show it,
# while the keys still go through Wine's console. Left out, with the reason:
# - the keys that end the pause as the shell gets them: on Windows the key
#   stays in the console's input, which the Linux shell after Wine never
#   reads. tests/wine/console_run_test.cpp checks that from inside the
#   console instead.
# - the result as a symbolic link: Wine shows a Linux symbolic link to a
#   Windows program as the file it points to, not as a link.
# - an absolute name from C:\ through an alias: on Linux C:\ is the root
#   of the file system, under Wine it is the prefix's own drive, which does
#   not hold the test's scratch directory.
not_on_wine='Keys/KeyEndingThePause.*'
linux_only='TrimmingRun.ResultThatIsASymbolicLinkIsRefused:DosNamesRun.AnAbsoluteNameReachesTheListThroughAnAlias'
export KOLVEX_WINDOWS_BUILD="$build" KOLVEX_BINARY="$root/tools/wine-kolvex.sh"
KOLVEX_SCREEN_FROM_CONSOLE_TAP=1 run_against_wine 4 "$root/build/release/tests/e2e/kolvex_e2e_tests" \
  --gtest_filter="-$not_on_wine:$linux_only"
# Ctrl+C on the pseudo-terminal Wine's console reads, and the status after
# it; the console's settings after each way out, read from inside the
# console by kolvex_console_screen.exe, and the keys that end the pause.
run_against_wine 4 "$root/build/release/tests/wine/kolvex_wine_tests"

# The ZIP unpacks into a folder of its own, with only FILE_ID.DIZ beside
# it in the folder it is opened in, and that folder holds the program, the
# README, the changes, the manual and the licence; the program needs no DLL
# beyond Windows' own.
(cd "$build" && cpack -G ZIP >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
folder=kolvex-$version-win64
zip="$build/$folder.zip"
listing=$(cmake -E tar tf "$zip")
outside=$(printf '%s\n' "$listing" | grep -v -e "^$folder/" -e '^FILE_ID\.DIZ$' || true)
[ -z "$outside" ] || {
  printf '%s: unpacks outside %s/:\n%s\n' "$zip" "$folder" "$outside" >&2
  exit 1
}
for member in kolvex.exe README.md CHANGELOG.md KOLVEX.TXT LICENSE.TXT examples/FILES.BBS \
  kolvex-areas.cmd KOLVEX-AREAS.TXT; do
  printf '%s\n' "$listing" | grep -qx "$folder/$member" || {
    echo "$zip: $folder/$member missing" >&2
    exit 1
  }
done
unpacked="$build/zip-check"
rm -rf "$unpacked" && mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
# The description BBS upload processors take from the ZIP's root.
sh tools/file-id-check.sh "$unpacked/FILE_ID.DIZ" "$version"
# The licence is LICENSE's text, with the line ends Windows' editors expect.
awk '{ printf "%s\r\n", $0 }' LICENSE | cmp -s - "$unpacked/$folder/LICENSE.TXT" || {
  echo "$zip: LICENSE.TXT is not LICENSE with CR LF line ends" >&2
  exit 1
}
# The manual in it is the Windows text of the one manual page, not the Linux one.
manual=$(cat "$unpacked/$folder/KOLVEX.TXT")
for phrase in 'Ctrl+Break' '0xC000013A' 'found on the Windows drives'; do
  printf '%s\n' "$manual" | grep -qF "$phrase" || {
    echo "$zip: KOLVEX.TXT is not the Windows manual (no \"$phrase\")" >&2
    exit 1
  }
done
if printf '%s\n' "$manual" | grep -qF 'found on the Linux file system'; then
  echo "$zip: KOLVEX.TXT is the Linux manual" >&2
  exit 1
fi
grep -qF 'Task Scheduler' "$unpacked/$folder/KOLVEX-AREAS.TXT" || {
  echo "$zip: KOLVEX-AREAS.TXT is not the Windows manual of kolvex-areas" >&2
  exit 1
}
# kolvex-areas.cmd under Wine's cmd.exe, as the ZIP unpacks it beside
# kolvex.exe, over the same trees as the Linux script. The progress on a
# terminal is the Linux script's alone (cmd.exe cannot tell a console from
# a file), and so is an area with two lists differing only in case, which
# Windows takes for one file. One process: the tests time the runs.
KOLVEX_AREAS="$root/tools/wine-kolvex-areas.sh" KOLVEX_WINDOWS_AREAS="$unpacked/$folder" \
  run_against_wine 1 "$root/build/release/tests/areas/kolvex_areas_tests" \
  --gtest_filter='-AreasRun.ShowsItsProgressOnATerminal' </dev/null
dlls=$(x86_64-w64-mingw32-objdump -p "$build/driver/kolvex.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for dll in $dlls; do
  case "$dll" in
    kernel32.dll | msvcrt.dll) ;;
    *)
      echo "kolvex.exe needs $dll, which Windows does not bring" >&2
      exit 1
      ;;
  esac
done
echo "windows: kolvex.exe built and tested under Wine; $zip"
