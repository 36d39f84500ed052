#!/bin/sh
# Runs the Windows build's kolvex.exe under Wine with the arguments given,
# in the Wine prefix of that build, so that the whole-program tests can
# take it for the program (KOLVEX_BINARY). KOLVEX_WINDOWS_BUILD names the
# build tree; its status is the program's.
set -eu
build=${KOLVEX_WINDOWS_BUILD:?KOLVEX_WINDOWS_BUILD names the Windows build tree}
WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d \
  exec "${KOLVEX_WINE:-/usr/lib/wine/wine64}" "$build/driver/kolvex.exe" "$@"
