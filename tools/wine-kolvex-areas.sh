#!/bin/sh
# Runs kolvex-areas.cmd under Wine's cmd.exe with the arguments given, with
# the kolvex.exe beside it, as the Windows ZIP unpacks them into one
# directory: KOLVEX_WINDOWS_AREAS names that directory, KOLVEX_WINDOWS_BUILD
# the build tree whose Wine prefix is used. Its status is the batch file's.
set -eu
build=${KOLVEX_WINDOWS_BUILD:?KOLVEX_WINDOWS_BUILD names the Windows build tree}
directory=${KOLVEX_WINDOWS_AREAS:?KOLVEX_WINDOWS_AREAS names the unpacked ZIP}
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
wine=${KOLVEX_WINE:-/usr/lib/wine/wine64}
# A kolvex the caller names is handed over as Windows names it; with none
# named the batch file finds its own kolvex.exe.
case "${KOLVEX-}" in
  /*) KOLVEX=Z:$(printf '%s' "$KOLVEX" | tr / '\134') && export KOLVEX ;;
esac
# Wine's Z: drive is the Linux root.
batch=Z:$(printf '%s' "$directory/kolvex-areas.cmd" | tr / '\134')
exec "$wine" cmd /c "$batch" "$@"
