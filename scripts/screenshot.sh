#!/usr/bin/env bash
# Makes the README's picture of the window: starts quarnel on a virtual X
# server, under openbox when it is installed (so that the picture has a
# frame), with two small files of a folder tiles/ to convert, and captures
# the window's 466 x 522 pixels at 92,91 once its summary is up. Needs what
# scripts/install-deps.sh installs for the tests. Exits 1, saying why,
# when the window did not come up or the capture failed.
# Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUARNEL_BUILD_DIR:-build}
out=${1:-ui/art/screenshot.png}
for tool in xvfb-run xwininfo import; do
  command -v "$tool" >/dev/null ||
    { echo "screenshot.sh: $tool is missing (scripts/install-deps.sh --tests)" >&2; exit 1; }
done
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target quarnel >/dev/null
config=$(mktemp -d)
capture=$config/capture.png
trap 'rm -rf "$config"' EXIT
status=0
mkdir "$config/tiles"
printf '512000.5 5400000.25 301.5\n512001 5400001.5 299\n' >"$config/tiles/north.xyz"
printf '512002.5 5400000.75 300\n' >"$config/tiles/south.xyz"
XDG_CONFIG_HOME=$config xvfb-run -a -s "-screen 0 640x660x24" bash -c '
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & sleep 1; fi
  program_file=$(realpath "$1")
  (cd "$3/tiles" && exec "$program_file" north.xyz south.xyz) & program=$!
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
  import -window root -crop 466x522+92+91 +repage "$2" && captured=1
  kill "$program" 2>/dev/null
  [ $captured -eq 1 ] || { echo "screenshot.sh: the capture failed" >&2; exit 1; }
' capture "$build_dir/ui/quarnel" "$capture" "$config" || status=$?
if [ $status -ne 0 ] || [ ! -s "$capture" ]; then
  echo "screenshot.sh: no picture written; $out is unchanged" >&2
  exit 1
fi
mv "$capture" "$out"
echo "Wrote $out"
