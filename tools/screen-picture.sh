#!/bin/sh
# Makes docs/kolvex-screen.svg, the README's picture of the run's screen:
# kolvex trims the example list on an 80 by 25 terminal emulator and the
# screen at the closing message is drawn cell by cell in its colours.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target kolvex kolvex_screen_picture
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp examples/FILES.BBS "$scratch/FILES.BBS"
build/release/tests/picture/kolvex_screen_picture "$(pwd)/build/release/driver/kolvex" \
  "$scratch" FILES.BBS 32 >"$scratch/screen.svg"
mv "$scratch/screen.svg" docs/kolvex-screen.svg
echo "docs/kolvex-screen.svg"
