#!/bin/sh
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each for a bounded time on a copy of
# its seed corpus (the repository stays unchanged). Fails on any finding:
# a crash, a sanitizer report, a broken property, a hang or a leak. The
# inputs that fail are kept in <build>/findings.
#
#   FUZZ_SECONDS    run time per target (default 30)
#   FUZZ_BUILD_DIR  build directory (default build/fuzz)
#   FUZZ_TARGETS    the targets to run (default all)
set -eu
cd "$(dirname "$0")/.."
KOLVEX_WITH_FUZZ=1 sh tools/install-deps.sh

seconds=${FUZZ_SECONDS:-30}
build=${FUZZ_BUILD_DIR:-build/fuzz}
targets=${FUZZ_TARGETS:-"number_reading_fuzz file_names_fuzz line_reading_fuzz trim_line_fuzz terminal_writer_fuzz"}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKOLVEX_FUZZ=ON -DKOLVEX_TESTS=OFF -DKOLVEX_BENCH=OFF
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings="$build/findings"
mkdir -p "$findings"
# The targets run side by side: each is bounded by time, not by work.
pids=""
for target in $targets; do
  cp -R "fuzz/corpus/$target" "$scratch/$target"
  # One input running for 10 seconds counts as a hang.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$scratch/$target" >"$build/$target.log" 2>&1 &
  pids="$pids $!"
done
failed=""
for target in $targets; do
  # shellcheck disable=SC2086
  set -- $pids
  pid=$1
  shift
  pids="$*"
  log="$build/$target.log"
  if wait "$pid"; then
    status=passed
  else
    status=FAILED
    failed="$failed $target"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$target: $status, ${runs:-no} executions in ${seconds} s (log: $log)"
  if [ "$status" = FAILED ]; then tail -n 40 "$log"; fi
done

if [ -n "$failed" ]; then
  echo "findings in:$failed; failing inputs in $findings"
  exit 1
fi
