#!/usr/bin/env bash
# Measures quarnel-convert (ASCII as the yardstick writes, and --binary)
# against the mawk yardstick (bench/xyz2vtk.awk) and against the floor of
# plain file I/O, side by side in one session, and prints a Markdown table.
#
#   bench/run.sh [BUILD_DIR]          (default: build, in the project folder)
#
# Needs BUILD_DIR/bench/gen_xyz (cmake --build BUILD_DIR --target gen_xyz
# quarnel-convert), mawk and GNU time (/usr/bin/time). Without
# BUILD_DIR/cli/quarnel-convert only the yardstick and the floor are measured.
#
# Settings (environment):
#   QUARNEL_BENCH_DATA  folder of the generated inputs, kept between runs, and
#                       of the outputs while they are measured (bench/data)
#   QUARNEL_BENCH_RUNS  runs of each measurement; the table gives the median (3)
#   QUARNEL_BENCH_WARMUP  untimed rounds of every measurement before them (1)
#   QUARNEL_BENCH_SETS  inputs as KIND:LINES, KIND survey or hard
#                       ("survey:1000000 survey:10000000 hard:1000000")
#
# Every converter writes into a fresh file, after `sync`, with the input in the
# page cache; the rounds take the measurements in turn, so that a disturbance
# spreads over all of them. MB are 10^6 bytes, MiB 2^20. Peak RSS is GNU
# time's "Maximum resident set size", the largest of the runs. The machine's
# load average is printed before and after: other work on the machine shows
# in the figures and in their spread (min–max).
set -euo pipefail
export LC_ALL=C

caller_dir=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
if [ $# -gt 1 ]; then
  echo "run.sh: at most one argument, the build folder" >&2
  echo "Try 'bench/run.sh --help'" >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  build_dir=$(cd "$caller_dir" && cd "$1" && pwd)
else
  build_dir=$root/build
fi

runs=${QUARNEL_BENCH_RUNS:-3}
warmup=${QUARNEL_BENCH_WARMUP:-1}
sets=${QUARNEL_BENCH_SETS:-"survey:1000000 survey:10000000 hard:1000000"}
data_dir=${QUARNEL_BENCH_DATA:-$root/bench/data}
mkdir -p "$data_dir"
data_dir=$(cd "$data_dir" && pwd)

gen=$build_dir/bench/gen_xyz
convert=$build_dir/cli/quarnel-convert
awk_program=$root/bench/xyz2vtk.awk

die() { echo "run.sh: $*" >&2; exit 1; }
[ -x "$gen" ] || die "$gen is missing: cmake --build $build_dir --target gen_xyz"
command -v mawk >/dev/null || die "mawk is missing (scripts/install-deps.sh --tools installs it)"
[ -x /usr/bin/time ] || die "GNU time is missing (scripts/install-deps.sh --tools installs it)"
have_convert=0
[ -x "$convert" ] && have_convert=1

# --- helpers -----------------------------------------------------------------

# timed OUT CMD...: runs CMD with standard output to OUT under GNU time and
# sets `seconds` (wall clock) and `rss_kib`.
timed() {
  local out=$1
  shift
  local report=$data_dir/time.txt
  local t0=$EPOCHREALTIME
  if ! /usr/bin/time -v -o "$report" "$@" >"$out"; then
    cat "$report" >&2
    die "failed: $*"
  fi
  local t1=$EPOCHREALTIME
  seconds=$(mawk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
  rss_kib=$(mawk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
}

median() { printf '%s\n' "$@" | sort -g | mawk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { printf '%s\n' "$@" | sort -g | tail -n 1; }
smallest() { printf '%s\n' "$@" | sort -g | head -n 1; }
size_of() { stat -c %s "$1"; }
lines_of() { wc -l <"$1" | tr -d ' '; }
label_of() { # 1000000 -> 1M, 10000000 -> 10M, 5000 -> 5000
  mawk -v n="$1" 'BEGIN { if (n % 1000000 == 0) print n / 1000000 "M";
    else if (n % 1000 == 0) print n / 1000 "k"; else print n }'
}

title_of() {
  case "$1" in
    convert) echo "quarnel-convert" ;;
    convert_n) echo "quarnel-convert -n" ;;
    convert_b) echo "quarnel-convert --binary" ;;
    convert_bd) echo "quarnel-convert --binary --double" ;;
    convert_nb) echo "quarnel-convert -n --binary" ;;
    awk) echo "awk" ;;
    awk_n) echo "awk, normalising" ;;
    read) echo "floor: read input (cat)" ;;
    write) echo "floor: write output size (dd)" ;;
    copy) echo "floor: copy output (cp)" ;;
  esac
}

check_lines() { # FILE POINTS WHAT: an output of n points has 11 + 4n lines
  local got
  got=$(lines_of "$1")
  if [ "$got" -eq $((11 + 4 * $2)) ]; then
    checks+=("ok: $3 wrote 11 + 4n = $got lines")
  else
    checks+=("FAILED: $3 wrote $got lines, not 11 + 4n = $((11 + 4 * $2))")
    failed=1
  fi
}

check_binary() { # FILE POINTS NUMBER_BYTES WHAT: the binary layout's size for n points
  local n=$2 b=$3 d=${#2} d2 type_extra=0 expected got
  d2=$(( 2 * n )); d2=${#d2}
  [ "$b" -eq 8 ] && type_extra=1
  # The head up to "POINTS n float", each block and its line end, the count
  # lines, the scalars' header.
  expected=$(( 89 + d - 5 + type_extra + (3 * b + 8 + 4 + b) * n + 4 * 2 \
    + (6 + d + 1 + d2 + 2) + (11 + d + 2) + (11 + d + 2) + 25 + type_extra + 22 ))
  got=$(size_of "$1")
  if [ "$got" -eq "$expected" ] && [ "$(sed -n '3p' "$1" | tr -d '\r')" = BINARY ]; then
    checks+=("ok: $4 wrote a binary output of $got bytes, as its layout has for n points")
  else
    checks+=("FAILED: $4 wrote $got bytes, not the $expected of the binary layout")
    failed=1
  fi
}

# --- the session -------------------------------------------------------------

cpu=$(mawk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  commit="$commit (with uncommitted changes)"
fi
echo "Quarnel benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit"
echo "Machine: $(nproc) cores, $cpu; $(mawk -W version 2>&1 | head -n 1)"
echo "Command: QUARNEL_BENCH_RUNS=$runs QUARNEL_BENCH_WARMUP=$warmup QUARNEL_BENCH_SETS=\"$sets\" bench/run.sh${1:+ $1}"
echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
[ $have_convert -eq 1 ] || echo "quarnel-convert not built ($convert): its rows are left out."
echo

checks=()
failed=0
cd "$data_dir"

for set in $sets; do
  kind=${set%%:*}
  n=${set##*:}
  case "$kind" in
    survey) gen_flags=() ;;
    hard) gen_flags=(--hard) ;;
    *) die "unknown kind in QUARNEL_BENCH_SETS: $set" ;;
  esac
  label=$(label_of "$n")
  name=${kind}_$label
  input=$name.xyz
  # The inputs are kept between sessions; a file of the wrong length is made anew.
  if [ ! -f "$input" ] || [ "$(lines_of "$input")" -ne "$n" ]; then
    echo "Generating $input ..." >&2
    "$gen" "${gen_flags[@]}" --seed 1 "$n" "$input.part"
    mv "$input.part" "$input"
  fi
  in_bytes=$(size_of "$input")

  # One untimed conversion (not normalising) warms the cache and gives the
  # output that the floor writes the size of and copies: quarnel-convert's,
  # or the awk program's when there is none.
  cat "$input" >/dev/null
  if [ $have_convert -eq 1 ]; then
    "$convert" -q "$input"
    mv "$name.vtk" reference.vtk
  else
    mawk -v stage=awk_z.tmp -f "$awk_program" "$input" "$input" >reference.vtk
  fi
  out_bytes=$(size_of reference.vtk)

  cases=()
  [ $have_convert -eq 1 ] && cases+=(convert convert_n convert_b convert_bd convert_nb)
  cases+=(awk awk_n read write copy)
  declare -A times=() rss=() outsize=()
  for c in "${cases[@]}"; do times[$c]=""; rss[$c]=""; done

  for ((r = 1 - warmup; r <= runs; r++)); do
    last=$((r == runs))
    for c in "${cases[@]}"; do
      rm -f "$name.vtk" awk.vtk floor_write.out floor_copy.out
      sync
      # This machine may drop cached pages of files it has not read lately
      # (a virtual machine returning memory to its host): read the input
      # again so that every run starts with all of it in the page cache.
      cat "$input" >/dev/null
      case "$c" in
        convert) timed /dev/null "$convert" -q "$input" ;;
        convert_n) timed /dev/null "$convert" -qn "$input" ;;
        convert_b) timed /dev/null "$convert" -q --binary "$input" ;;
        convert_bd) timed /dev/null "$convert" -q --binary --double "$input" ;;
        convert_nb) timed /dev/null "$convert" -qn --binary "$input" ;;
        awk) timed awk.vtk mawk -v stage=awk_z.tmp -f "$awk_program" "$input" "$input" ;;
        awk_n) timed awk.vtk mawk -v normalize=1 -v stage=awk_z.tmp -f "$awk_program" "$input" "$input" ;;
        read) timed /dev/null cat "$input" ;;
        write) timed /dev/null dd if=/dev/zero of=floor_write.out bs=1M count="$out_bytes" \
          iflag=count_bytes status=none ;;
        copy) timed /dev/null cp --reflink=never reference.vtk floor_copy.out ;;
      esac
      [ $r -ge 1 ] || continue
      times[$c]+=" $seconds"
      rss[$c]+=" $rss_kib"
      case "$c" in
        convert*) produced=$name.vtk ;;
        awk | awk_n) produced=awk.vtk ;;
        write) produced=floor_write.out ;;
        copy) produced=floor_copy.out ;;
        read) produced="" ;;
      esac
      [ -n "$produced" ] && outsize[$c]=$(size_of "$produced")
      if [ $last -eq 1 ]; then
        case "$c" in
          convert_b | convert_nb) check_binary "$produced" "$n" 4 "$name, $(title_of "$c")" ;;
          convert_bd) check_binary "$produced" "$n" 8 "$name, $(title_of "$c")" ;;
          convert | convert_n | awk | awk_n)
            check_lines "$produced" "$n" "$name, $(title_of "$c")"
            mv "$produced" "last_$c.vtk" ;;
        esac
      fi
    done
  done

  if [ $have_convert -eq 1 ]; then
    for pair in "convert awk" "convert_n awk_n"; do
      # shellcheck disable=SC2086
      set -- $pair
      if cmp -s "last_$1.vtk" "last_$2.vtk"; then
        verdict="are byte-identical"
      else
        verdict="differ (as expected only where %.6f and our number texts part, as on the hard mix)"
      fi
      checks+=("$name: the outputs of $(title_of "$1") and $(title_of "$2") $verdict")
    done
  fi
  rm -f last_*.vtk reference.vtk awk_z.tmp time.txt "$name.vtk" awk.vtk floor_write.out floor_copy.out

  declare -A med=()
  for c in "${cases[@]}"; do
    # shellcheck disable=SC2086
    med[$c]=$(median ${times[$c]})
  done

  echo "### $name: $n lines, input $(mawk -v b="$in_bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB, output $(mawk -v b="$out_bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB (not normalising); median of $runs runs"
  echo
  echo "| run | time s | min–max s | points/s | input MB/s | output MB/s | peak RSS MiB | awk ÷ this | this ÷ write floor |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
  for c in "${cases[@]}"; do
    title=$(title_of "$c")
    case "$c" in
      *_n | convert_nb) yard="awk_n" ;;
      *) yard="awk" ;;
    esac
    # shellcheck disable=SC2086
    peak=$(largest ${rss[$c]})
    # shellcheck disable=SC2086
    spread="$(smallest ${times[$c]}) $(largest ${times[$c]})"
    mawk -v title="$title" -v c="$c" -v t="${med[$c]}" -v spread="$spread" -v n="$n" -v ib="$in_bytes" \
      -v ob="${outsize[$c]:-0}" -v rss="$peak" -v yard="${med[$yard]}" -v floor="${med[write]}" 'BEGIN {
        converter = (c ~ /^(convert|awk)/)
        pts = converter ? sprintf("%.2f M", n / t / 1e6) : "–"
        inr = (converter || c == "read") ? sprintf("%.0f", ib / t / 1e6) : "–"
        outr = (c != "read") ? sprintf("%.0f", ob / t / 1e6) : "–"
        split(spread, mm, " ")
        printf "| %s | %.3f | %.3f–%.3f | %s | %s | %s | %.1f | %.2f | %.2f |\n", title, t, mm[1], mm[2], pts, inr, outr, rss / 1024, yard / t, t / floor
      }'
  done
  if [ $have_convert -eq 1 ]; then
    mawk -v a="${med[convert]}" -v b="${med[convert_n]}" -v r="${med[read]}" \
      -v oa="${outsize[convert]}" -v ob="${outsize[convert_n]}" 'BEGIN {
      printf "\nNormalising costs %+.3f s over not normalising (%.2f × the read floor), ", b - a, (b - a) / r
      d = (oa - ob) / 1e6
      printf "with an output %.1f MB %s.\n", d < 0 ? -d : d, d < 0 ? "longer" : "shorter" }'
    mawk -v a="${med[convert]}" -v b="${med[convert_b]}" -v bd="${med[convert_bd]}" \
      -v an="${med[convert_n]}" -v bn="${med[convert_nb]}" 'BEGIN {
      printf "--binary takes %.2f × the time of the ASCII conversion (%.2f × with --double, %.2f × normalising).\n", b / a, bd / a, bn / an }'
  fi
  echo
  unset times rss outsize med
done

echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "Checks:"
for line in "${checks[@]}"; do echo "- $line"; done
exit $failed
