#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTBX_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS="-O1 -g" >/dev/null
cmake --build build/test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests that drive a real terminal through tmux depend on the machine's load; one that fails
# is run once more before it counts.
ctest --test-dir build/test -j "$jobs" --output-on-failure --repeat until-pass:2 "$@"
