#!/usr/bin/env bash
# The Windows window: first what quarnel.exe carries (subsystem, imports,
# icon, version, manifest: windows_resources_test.py), then the window
# under wine, used as a person would: on its own Xvfb server under openbox,
# quarnel.exe is started in wine, the design's colours and places are
# checked on the screen, START is clicked with real X input
# (xdotool), files are chosen in the system's open dialog (wine's) with the
# mouse in its listing or typed into its name box, and the outputs are
# compared byte for byte with those of the Linux converter for the same
# files: two files plain (one with a name outside ASCII), then with
# Normieren ticked by a click. A chosen name that does not exist must bring
# up the box captioned "Quarnel" with the error icon, a file with a skipped
# line alone the box with the warning icon. Clicks during a run must be dropped
# (Normieren keeps its state, START opens no dialog afterwards); closing
# the window during a run must stop it, keep the first listed file
# unconverted, leave nothing else behind and end the program with 0. Files
# given on the command line are converted, and the problems of many long
# names come in a box that fits on the screen and closes with Return.
# With QUARNEL_SCREENSHOTS=DIR the pictures of the window and of the open
# dialog are saved there as windows-window.png and windows-open-dialog.png.
#
# Usage: tests/ui/wine_window_test.sh WINDOWS_BUILD_DIR LINUX_CONVERTER
# The wine prefix is WINEPREFIX, by default WINDOWS_BUILD_DIR/wine (made on
# first use, which takes about a minute).
set -eEuo pipefail
# A step that fails under set -e names itself, its line and its status, so
# that the run never ends silently.
trap 'status=$?; echo "$(basename "$0"): line $LINENO: \"$BASH_COMMAND\" failed with status $status" >&2' ERR
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: $0 WINDOWS_BUILD_DIR LINUX_CONVERTER" >&2; exit 2; }
build=$(cd "$1" && pwd)
exe=$build/ui/quarnel.exe
converter=$(realpath "$2")
for tool in wine wineboot winepath xdotool xdpyinfo import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
[ -f "$exe" ] || { echo "no $exe: build the Windows window first" >&2; exit 1; }
# First what the file carries: subsystem, imports, icon, version, manifest.
python3 "$here/windows_resources_test.py" "$exe"
export WINEPREFIX=${WINEPREFIX:-$build/wine} WINEDEBUG=-all
# No Mono or Gecko installers asked for when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the wine prefix $WINEPREFIX (about a minute)"
  DISPLAY='' wineboot -i >/dev/null 2>&1
fi
# Programs of the prefix still running (started without a display, say)
# would keep its wine server: the window's wine starts afresh on the X
# server made below.
timeout 60 wineserver -w ||
  { echo "wine's server still ran after 60 s: stopped" >&2; wineserver -k; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# --help and --version answer where standard output goes, with no window:
# a program of the window subsystem has no console of its own.
DISPLAY='' timeout 60 wine "$exe" --help >"$work/help.txt" 2>/dev/null
grep -q '^Usage: quarnel \[FILE...\]' "$work/help.txt" || { echo "quarnel.exe --help printed nothing" >&2; exit 1; }
version=$(DISPLAY='' timeout 60 wine "$exe" --version 2>/dev/null)
[[ $version == "quarnel "[0-9]* ]] || { echo "quarnel.exe --version printed '$version'" >&2; exit 1; }
# The inputs: blank- and comma-parted points, CR LF and LF line ends; one
# name outside ASCII.
mkdir -p "$work/plain" "$work/normalized" "$work/reference-plain" "$work/reference-normalized"
printf '1000.5 2000.25 3.125\r\n1001.75 2002.5 -4.5\r\n999.125 2001 0\r\n' >"$work/plain/a.xyz"
printf '512000.1,5400000.2,301.7\n512003.3,5400001.9,299.05\n' >"$work/plain/Höhe ü.xyz"
cp "$work/plain/a.xyz" "$work/normalized/a.xyz"
cp "$work/plain/Höhe ü.xyz" "$work/normalized/b.xyz"
cp "$work/plain/"*.xyz "$work/reference-plain/"
cp "$work/normalized/"*.xyz "$work/reference-normalized/"
(cd "$work/reference-plain" && "$converter" -q a.xyz "Höhe ü.xyz")
(cd "$work/reference-normalized" && "$converter" -q -n a.xyz b.xyz)
# Inputs that take the run a few seconds, for what happens during one: on
# a current machine wine converts 2 million lines in half a second, over
# before a click can meet the run.
mkdir -p "$work/long" "$work/closed"
awk 'BEGIN { srand(1); for (i = 0; i < 8000000; i++)
       printf "%.3f %.3f %.3f\n", 500000 + rand() * 1000, 5400000 + rand() * 1000, rand() * 300 }' \
  >"$work/long/big1.xyz"
for n in 1 2 3; do cp "$work/long/big1.xyz" "$work/closed/big$n.xyz"; done
# A line that is no point: skipped, with a warning.
mkdir -p "$work/warned"
printf '1 2 3\nnot a point\n4 5 6\n' >"$work/warned/warned.xyz"

"$here/under_window_manager.sh" "$here/wine_window_steps.sh" "$exe" "$work"

status=0
for pair in plain/a.vtk "plain/Höhe ü.vtk" normalized/a.vtk normalized/b.vtk; do
  if cmp -s "$work/$pair" "$work/reference-${pair%%/*}/${pair#*/}"; then
    echo "same bytes as the Linux converter: $pair"
  else
    echo "DIFFERENT from the Linux converter (or missing): $pair" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "wine window test: passed"
exit $status
