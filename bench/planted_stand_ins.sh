#!/usr/bin/env bash
# Times a small conversion in a shared sticky folder (as /tmp is) where
# another user planted many names that look like stand-ins left by killed
# runs, against the same conversion in a clean folder, and prints the
# medians. The conversion replaces an earlier output, so that it looks for
# leftover stand-ins in the folder. Then it counts how many of another
# user's planted names a run as root leaves (all of them should stay).
# Needs root: the names are planted by one user and the runs made as
# another.
#
#   bench/planted_stand_ins.sh [BUILD_DIR]   (default: build, in the project folder)
#
# Settings (environment):
#   QUARNEL_BENCH_PLANTED  names planted (100000)
#   QUARNEL_BENCH_RUNS     runs of each (7)
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
planted=${QUARNEL_BENCH_PLANTED:-100000}
runs=${QUARNEL_BENCH_RUNS:-7}
convert=$build/cli/quarnel-convert
[ "$(id -u)" = 0 ] || { echo "needs root, to plant as one user and run as another" >&2; exit 2; }

work=$(mktemp -d /tmp/quarnel-planted.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
for folder in clean shared; do
  mkdir "$work/$folder"
  chmod 1777 "$work/$folder"
  printf '1 2 3\n4 5 6\n' > "$work/$folder/small.xyz"
done

# Names as the converter gives them: .quarnel- and 12 letters or digits.
plant() {  # folder owner
  seq -f '%012g' 1 "$planted" | sed "s|^|$1/.quarnel-|" | xargs touch
  find "$1" -maxdepth 1 -name '.quarnel-*' -exec chown "$2" {} +
  find "$1" -maxdepth 1 -name '.quarnel-*' -exec touch -d '1 hour ago' {} +
}
plant "$work/shared" root

# Milliseconds of one run as nobody, replacing the earlier output.
timed_run() {  # folder
  rm -f "$1/small.vtk"
  printf 'earlier\n' > "$1/small.vtk"
  chown nobody "$1/small.vtk"
  local start end
  start=$(date +%s%N)
  setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" -q "$1/small.xyz"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
for folder in clean shared; do times[$folder]=""; done
for ((r = 0; r < runs; r++)); do
  for folder in clean shared; do times[$folder]+="$(timed_run "$work/$folder") "; done
done
clean=$(tr ' ' '\n' <<<"${times[clean]}" | grep . | median)
shared=$(tr ' ' '\n' <<<"${times[shared]}" | grep . | median)
echo "small conversion, clean sticky folder:        ${clean} ms (median of $runs)"
echo "the same beside $planted planted names: ${shared} ms (median of $runs)"

# As root, in a folder of another user's planted names: how many are left.
find "$work/shared" -maxdepth 1 -name '.quarnel-*' -delete
plant "$work/shared" nobody
printf 'earlier\n' > "$work/shared/small.vtk"
"$convert" -q "$work/shared/small.xyz"
left=$(find "$work/shared" -maxdepth 1 -name '.quarnel-*' | wc -l)
echo "a run as root left $left of $planted names planted by nobody"
