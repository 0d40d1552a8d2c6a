#!/usr/bin/env bash
# Builds the engine and the command line with the x87 arithmetic (the
# default build uses the integer one) and runs their tests, so that both
# arithmetics stay tested. Skipped where long double is not the x87 format.
# Build folder: $QUARNEL_X87_BUILD_DIR (default build-x87/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUARNEL_X87_BUILD_DIR:-build-x87}
case $(uname -m) in
  x86_64 | i?86) ;;
  *) echo "test-x87: no x87 on $(uname -m); skipped"; exit 0 ;;
esac
scripts/install-deps.sh --tests
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARNEL_ARITHMETIC=x87 \
  -DQUARNEL_BUILD_UI=OFF -DQUARNEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target engine_tests cli_tests quarnel_man_pages \
  quarnel_completion
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 \
  -E '^(fuzz_brief|bench_numbers_runs)$|io_fault'
