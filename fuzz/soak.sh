#!/usr/bin/env bash
# Soak run of quarnel-convert (not part of CI; takes minutes and gigabytes):
#   1. one file of LINES lines (default 50,000,000);
#   2. FILES files (default 200) of PER_FILE lines (default 50,000) in one
#      normalising run.
# Samples the converter's resident memory once a second while it runs and
# reports the peak (/usr/bin/time -v) and the wall time; then checks every
# output: 11 + 4n lines, all ending in CR LF; the POINTS, CELLS, CELL_TYPES
# and POINT_DATA lines at their places with counts that agree; cell lines
# counting up; every scalar line the z of its point line; inputs unchanged;
# no staging file left; and, when normalising, x and y never below zero and
# zero somewhere.
#
#   fuzz/soak.sh [LINES] [FILES] [PER_FILE]
# Environment: QUARNEL_BUILD_DIR (default build), QUARNEL_SOAK_DIR (default
# build-soak; emptied first).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

lines=${1:-50000000}
files=${2:-200}
per_file=${3:-50000}
build=${QUARNEL_BUILD_DIR:-build}
work=${QUARNEL_SOAK_DIR:-build-soak}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quarnel-convert >/dev/null
convert=$(cd "$build/cli" && pwd)/quarnel-convert
[ -x /usr/bin/time ] || { echo "soak: /usr/bin/time is needed (package time)" >&2; exit 2; }

rm -rf "$work"
mkdir -p "$work/one" "$work/many"
work=$(cd "$work" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# LINES lines of "x y z" near a survey site; every 7th line ends in CR LF.
generate() {
  mawk -v n="$1" -v seed="$2" 'BEGIN {
    srand(seed)
    for (i = 0; i < n; i++)
      printf "%.3f %.3f %.2f%s\n", 540000 + rand() * 1000, 5514700 + rand() * 1000,
             1000 * rand(), (i % 7 == 0 ? "\r" : "")
  }'
}

# Runs the converter in DIR on the given files; prints peak RSS, wall time
# and the resident memory seen once a second.
run_sampled() {
  local dir=$1 label=$2
  shift 2
  local samples="$work/$label.rss" report="$work/$label.time"
  : >"$samples"
  (cd "$dir" && exec /usr/bin/time -v -o "$report" "$convert" "$@") &
  local timer=$!
  sleep 0.2
  local pid
  pid=$(pgrep -P "$timer" -x quarnel-convert || true)
  while [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null >>"$samples" || true
    sleep 1
  done
  local status=0
  wait "$timer" || status=$?
  [ "$status" -eq 0 ] || fail "$label: quarnel-convert exited with $status"
  local peak wall
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$report")
  echo "$label: peak RSS ${peak} kB, wall ${wall}, RSS samples (kB) first/min/max/last:" \
    "$(awk 'NR == 1 {f = $1; lo = $1; hi = $1} {if ($1 < lo) lo = $1; if ($1 > hi) hi = $1; l = $1}
            END {if (NR) print f "/" lo "/" hi "/" l " over " NR " s"; else print "none"}' "$samples")"
  [ -z "$(ls "$dir"/paraview_conv_*.tmp 2>/dev/null)" ] || fail "$label: staging file left in $dir"
}

# An output without the three lines of field data that name a normalised
# output's minima: the layout every output shares.
unshifted() { mawk 'NR == 5 && $0 == "FIELD FieldData 1\r" {skip = 3} skip {skip--; next} 1' "$1"; }

# The N point lines of an output.
point_lines() { unshifted "$1" | mawk -v n="$2" 'NR > 5 + n {exit} NR > 5'; }

# Checks one output against the number of points its input has.
check_output() {
  local out=$1 n=$2
  local verdict
  verdict=$(mawk -v n="$n" '
    function bad(why) { print "line " NR ": " why; found = 1; exit }
    {
      if (substr($0, length($0)) != "\r") bad("no CR LF")
      line = substr($0, 1, length($0) - 1)
      if (NR == 5) { if (line != "POINTS " n " float") bad("POINTS line " line) }
      else if (NR == 6 + n) { if (line != "CELLS " n " " 2 * n) bad("CELLS line " line) }
      else if (NR > 6 + n && NR <= 6 + 2 * n) { if (line != "1 " (NR - 7 - n)) bad("cell line " line) }
      else if (NR == 7 + 2 * n) { if (line != "CELL_TYPES " n) bad("CELL_TYPES line " line) }
      else if (NR > 7 + 2 * n && NR <= 7 + 3 * n) { if (line != "1 ") bad("cell type line") }
      else if (NR == 8 + 3 * n) { if (line != "") bad("no empty line") }
      else if (NR == 9 + 3 * n) { if (line != "POINT_DATA " n) bad("POINT_DATA line " line) }
    }
    END { if (!found && NR != 11 + 4 * n) print NR " lines, not " 11 + 4 * n; else if (!found) print "ok" }
  ' <(unshifted "$out"))
  [ "$verdict" = ok ] || fail "$out: $verdict"
  # Each scalar line is the z of its point line.
  if ! cmp -s <(point_lines "$out" "$n" | cut -d' ' -f3) <(tail -n "$n" "$out"); then
    fail "$out: scalar lines differ from the z of the point lines"
  fi
}

echo "== one file of $lines lines"
generate "$lines" 1 >"$work/one/big.xyz"
before=$(md5sum <"$work/one/big.xyz")
echo "input: $(du -h "$work/one/big.xyz" | cut -f1)"
run_sampled "$work/one" one big.xyz
[ "$(md5sum <"$work/one/big.xyz")" = "$before" ] || fail "big.xyz changed"
echo "output: $(du -h "$work/one/big.vtk" | cut -f1)"
check_output "$work/one/big.vtk" "$lines"
rm -f "$work/one/big.xyz" "$work/one/big.vtk"

echo "== $files files of $per_file lines, normalising"
names=()
for i in $(seq 1 "$files"); do
  name=$(printf 'part%03d.xyz' "$i")
  generate "$per_file" $((i + 1)) >"$work/many/$name"
  names+=("$name")
done
(cd "$work/many" && md5sum "${names[@]}") >"$work/many.md5"
run_sampled "$work/many" many -n "${names[@]}"
(cd "$work/many" && md5sum --quiet -c "$work/many.md5") || fail "an input changed"
checked=0
for name in "${names[@]}"; do
  check_output "$work/many/${name%.xyz}.vtk" "$per_file"
  checked=$((checked + 1))
done
# Normalised: no x or y below zero, and each minimum met somewhere.
minima=$(for name in "${names[@]}"; do point_lines "$work/many/${name%.xyz}.vtk" "$per_file"; done |
  mawk 'NR == 1 {x = $1 + 0; y = $2 + 0} {if ($1 + 0 < x) x = $1 + 0; if ($2 + 0 < y) y = $2 + 0}
        END {print x, y}')
[ "$minima" = "0 0" ] || fail "normalised minima are $minima, not 0 0"
echo "checked 1 + $checked outputs"

if [ "$failures" -ne 0 ]; then
  echo "soak: $failures failures" >&2
  exit 1
fi
echo "soak: all outputs check out"
