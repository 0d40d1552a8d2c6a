#!/usr/bin/env bash
# Installs what building needs (scripts/install-deps.sh) and builds
# everything this machine has the tools for into $QUARNEL_BUILD_DIR
# (default: build/); the configure output says what is left out. Used by
# run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${QUARNEL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j"$(nproc)"
