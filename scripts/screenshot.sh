#!/usr/bin/env bash
# Makes the README's picture of the window: starts quarnel on a virtual X
# server, under openbox when it is installed (so that the picture has a
# frame), and captures the window's 466 x 414 pixels at 92,91. Needs what
# scripts/install-deps.sh installs for the tests. Exits 1, saying why,
# when the window did not come up or the capture failed.
# Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUARNEL_BUILD_DIR:-build}
out=${1:-ui/art/screenshot.png}
for tool in xvfb-run xwininfo import; do
  command -v "$tool" >/dev/null ||
    { echo "screenshot.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target quarnel >/dev/null
config=$(mktemp -d)
capture=$config/capture.png
trap 'rm -rf "$config"' EXIT
status=0
XDG_CONFIG_HOME=$config xvfb-run -a -s "-screen 0 640x560x24" bash -c '
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & sleep 1; fi
  "$1" & program=$!
  shown=0
  for _ in $(seq 100); do
    xwininfo -root -tree | grep -q "Quarnel conversion Tool for ParaView" && { shown=1; break; }
    sleep 0.1
  done
  if [ $shown -eq 0 ]; then
    echo "screenshot.sh: the window did not come up" >&2
    kill "$program" 2>/dev/null
    exit 1
  fi
  sleep 2  # let the frame settle and the window paint
  captured=0
  import -window root -crop 466x414+92+91 +repage "$2" && captured=1
  kill "$program" 2>/dev/null
  [ $captured -eq 1 ] || { echo "screenshot.sh: the capture failed" >&2; exit 1; }
' capture "$build_dir/ui/quarnel" "$capture" || status=$?
if [ $status -ne 0 ] || [ ! -s "$capture" ]; then
  echo "screenshot.sh: no picture written; $out is unchanged" >&2
  exit 1
fi
mv "$capture" "$out"
echo "Wrote $out"
