#!/bin/sh
# Builds kolvex and trims the shipped example list into build/example/FILES.$$$.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target kolvex
mkdir -p build/example
cp examples/FILES.BBS build/example/FILES.BBS
cd build/example
../release/driver/kolvex FILES.BBS 32
echo "--- build/example/FILES.\$\$\$ ---"
cat 'FILES.$$$'
