#!/usr/bin/env bash
# Times one run over many small files, in the window and on the command line:
# `quarnel FILE...` (the window converts the files it is given as one run,
# on a virtual X server under a window manager) against
# `quarnel-convert -q FILE...`, in turns, and prints the medians.
#
#   bench/many_files.sh [BUILD_DIR]   (default: build, in the project folder)
#
# Settings (environment):
#   QUARNEL_BENCH_FILES  number of files, 10 points each (20000)
#   QUARNEL_BENCH_RUNS   runs of each (3)
#   QUARNEL_BENCH_DATA   folder of the files; a RAM disk (/dev/shm) keeps
#                        the disk's syncs out of the figures (a new folder
#                        under /dev/shm, removed afterwards)
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
files=${QUARNEL_BENCH_FILES:-20000}
runs=${QUARNEL_BENCH_RUNS:-3}
data=${QUARNEL_BENCH_DATA:-$(mktemp -d /dev/shm/quarnel-many.XXXXXX)}
[ -n "${QUARNEL_BENCH_DATA:-}" ] || trap 'rm -rf "$data"' EXIT
mkdir -p "$data"

# Names tile00000.xyz ...; the run ends with the first (runs go from the
# last file to the first).
awk -v n="$files" -v dir="$data" 'BEGIN {
  srand(7)
  for (i = 0; i < n; i++) {
    f = sprintf("%s/tile%05d.xyz", dir, i)
    for (j = 0; j < 10; j++) printf "%.3f %.3f %.3f\n", rand() * 1000, rand() * 1000, rand() * 100 > f
    close(f)
  }
}'

window_run() {
  cat > "$data/window_run.sh" <<'SCRIPT'
#!/usr/bin/env bash
cd "$1" && rm -f ./*.vtk
start=$(date +%s%N)
"$2" tile*.xyz >/dev/null 2>&1 &
pid=$!
while [ ! -e tile00000.vtk ]; do sleep 0.02; done
end=$(date +%s%N)
kill "$pid"; wait "$pid" 2>/dev/null || true
echo $(( (end - start) / 1000000 ))
SCRIPT
  chmod +x "$data/window_run.sh"
  "$root/tests/ui/under_window_manager.sh" "$data/window_run.sh" "$data" "$build/ui/quarnel" | tail -n 1
}

cli_run() {
  (cd "$data" && rm -f ./*.vtk &&
   start=$(date +%s%N) && "$build/cli/quarnel-convert" -q tile*.xyz &&
   end=$(date +%s%N) && echo $(( (end - start) / 1000000 )))
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
cli_times=() window_times=()
for _ in $(seq "$runs"); do
  cli_times+=("$(cli_run)")
  window_times+=("$(window_run)")
done
cli=$(printf '%s\n' "${cli_times[@]}" | median)
window=$(printf '%s\n' "${window_times[@]}" | median)
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| $files files | median of $runs | runs (ms) |"
echo "|---|---:|---|"
echo "| quarnel-convert -q | $cli ms | ${cli_times[*]} |"
echo "| quarnel (window) | $window ms | ${window_times[*]} |"
awk -v w="$window" -v c="$cli" 'BEGIN { printf "window / command line: %.2f\n", w / c }'
