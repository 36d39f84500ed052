#!/bin/sh
# Runs the Windows build's kolvex.exe under Wine with the arguments given,
# in the Wine prefix of that build, so that the whole-program tests can
# take it for the program (KOLVEX_BINARY). KOLVEX_WINDOWS_BUILD names the
# build tree; its status is the program's.
# With KOLVEX_CONSOLE_TAP naming a file, every byte the program writes to
# its console is appended to that file too, for a terminal emulator to show.
set -eu
build=${KOLVEX_WINDOWS_BUILD:?KOLVEX_WINDOWS_BUILD names the Windows build tree}
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
wine=${KOLVEX_WINE:-/usr/lib/wine/wine64}
if [ -n "${KOLVEX_CONSOLE_TAP:-}" ]; then
  # Wine's Z: drive is the Linux root.
  exec "$wine" "$build/tests/wine/kolvex_console_tap.exe" "Z:$KOLVEX_CONSOLE_TAP" \
    "$build/driver/kolvex.exe" "$@"
fi
exec "$wine" "$build/driver/kolvex.exe" "$@"
