#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# The benchmarks are built too (not run), so that a change that breaks them shows here.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTBX_SANITIZE=ON -DTBX_BENCHMARKS=ON \
      -DCMAKE_CXX_FLAGS="-O1 -g" >/dev/null
cmake --build build/test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every test runs once and counts; only those that drive a real terminal through tmux (label
# `terminal`), which depend on the machine's load, run once more when they fail.
status=0
logs=(build/test/ctest.log build/test/ctest-terminal.log)
ctest --test-dir build/test -j "$jobs" --output-on-failure -O "${logs[0]}" -LE terminal "$@" \
  || status=$?
ctest --test-dir build/test -j "$jobs" --output-on-failure -O "${logs[1]}" -L terminal \
      --repeat until-pass:2 "$@" || status=$?
# A test skips only when a tool it needs is missing, and install-deps.sh installs them all:
# here a skip is a failure.
if grep -h -- '\*\*\*Skipped' "${logs[@]}"; then
  echo "tests were skipped: a tool they need is missing" >&2
  status=1
fi
exit "$status"
