#!/usr/bin/env bash
# Makes the README's picture of the window: starts quarnel on a virtual X
# server, under openbox when it is installed (so that the picture has a
# frame), and captures the window's 466 x 414 pixels at 92,91.
# Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUARNEL_BUILD_DIR:-build}
out=${1:-ui/art/screenshot.png}
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j2 --target quarnel >/dev/null
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config xvfb-run -a -s "-screen 0 640x560x24" bash -c '
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & sleep 1; fi
  "$1" & program=$!
  for _ in $(seq 100); do
    xwininfo -root -tree | grep -q "Quarnel conversion Tool for ParaView" && break
    sleep 0.1
  done
  sleep 2  # let the frame settle and the window paint
  import -window root -crop 466x414+92+91 +repage "$2"
  kill "$program"
' capture "$build_dir/ui/quarnel" "$out"
echo "Wrote $out"
