#!/bin/sh
# Builds and runs every test: the suite, the Debian package on a scratch
# root, the Windows build under Wine, the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz target for a bounded time.
set -eu
cd "$(dirname "$0")/.."
KOLVEX_WITH_FUZZ=1 sh tools/install-deps.sh
jobs=$(nproc)

# The code is kept to the repository's .clang-format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# Every folder includes only the folders below it.
sh tools/check-layers.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release
ctest --test-dir build/release --output-on-failure -j"$jobs"
sh tools/package-check.sh build/release

# --- Windows stage: kolvex.exe cross-built with mingw-w64, tested under Wine.
sh tools/windows-check.sh
# --- end of the Windows stage.

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLVEX_SANITIZE=ON -DKOLVEX_BENCH=OFF
cmake --build build/sanitize
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

sh tools/fuzz.sh
