#!/usr/bin/env bash
# Installs what the test suite needs, builds everything and runs the whole
# test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh
build_dir=${QUARNEL_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 300
