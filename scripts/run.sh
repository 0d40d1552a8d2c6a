#!/usr/bin/env bash
# Builds everything and starts the window, quarnel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build_dir=${QUARNEL_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
Built, but the window cannot start here: there is no display
(neither DISPLAY nor WAYLAND_DISPLAY is set).
  - From a desktop session:      $build_dir/ui/quarnel
  - On a virtual X server:       xvfb-run -a $build_dir/ui/quarnel
  - Without any window:          $build_dir/cli/quarnel-convert --help
MSG
  exit 1
fi
exec "$build_dir/ui/quarnel"
