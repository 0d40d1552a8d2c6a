#!/usr/bin/env bash
# A .pvtp and its pieces read by ParaView's own parallel batch program
# (pvbatch --symmetric under mpiexec -n 2): each rank must get points, and
# together all of them; a legacy file of the same points lands wholly on
# one rank.
#
# Debian 12's python3-paraview conflicts with python3-vtk9, which the other
# reader tests use, so ParaView is unpacked privately (apt-get download and
# dpkg -x into the build folder) unless pvbatch is on the PATH; its shared
# libraries are installed by scripts/install-deps.sh --tests. Where neither
# can be had, the test says why and counts as skipped.
#
# Usage: tests/pvbatch_pieces_test.sh CONVERTER WORK_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
converter=$(realpath "$1")
mkdir -p "$2"
work=$(cd "$2" && pwd)

skip() { echo "skipped: $*"; exit 0; }

command -v mpiexec >/dev/null || skip "no mpiexec (openmpi-bin)"
if command -v pvbatch >/dev/null; then
  pvbatch=(pvbatch)
else
  private=$work/paraview
  if [ ! -x "$private/usr/bin/pvbatch" ]; then
    rm -rf "$private.download" && mkdir -p "$private.download"
    (cd "$private.download" && apt-get download paraview python3-paraview >/dev/null 2>&1) ||
      skip "ParaView is not installed and its packages cannot be downloaded"
    for deb in "$private.download"/*.deb; do dpkg-deb -x "$deb" "$private"; done
    rm -rf "$private.download"
  fi
  libs=$private/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
  missing=$(LD_LIBRARY_PATH=$libs:$libs/paraview-5.11 ldd "$private/usr/bin/pvbatch" |
            awk '/not found/ {print $1}' | sort -u | tr '\n' ' ')
  [ -z "$missing" ] || skip "the private ParaView lacks $missing(scripts/install-deps.sh --tests)"
  pvbatch=(env "PYTHONPATH=$private/usr/lib/python3/dist-packages"
           "LD_LIBRARY_PATH=$libs:$libs/paraview-5.11" "$private/usr/bin/pvbatch")
fi

cd "$work"
awk 'BEGIN { srand(7); for (i = 0; i < 50000; i++)
       printf "%.3f %.3f %.3f\n", 500000 + rand() * 100, 5400000 + rand() * 100, rand() * 30 }' >cloud.xyz
"$converter" -q -n --format vtp --pieces 4 -o cloud.pvtp cloud.xyz
"$converter" -q -n -o cloud.vtk cloud.xyz

ranks() {
  timeout 300 mpiexec --allow-run-as-root --oversubscribe -n 2 "${pvbatch[@]}" --symmetric \
    "$here/pvbatch_ranks.py" "$1" 2>&1 | grep '^rank ' | sort
}
fail() { echo "FAIL: $*" >&2; exit 1; }

pieces=$(ranks cloud.pvtp)
echo "cloud.pvtp:"; echo "$pieces"
[ "$(echo "$pieces" | wc -l)" -eq 2 ] || fail "not two ranks reported"
echo "$pieces" | awk '$3 == 0 {exit 1}' || fail "a rank got no points of the .pvtp"
[ "$(echo "$pieces" | awk '{n += $3} END {print n}')" -eq 50000 ] || fail "the ranks' points are not all 50000"

legacy=$(ranks cloud.vtk)
echo "cloud.vtk:"; echo "$legacy"
echo "$legacy" | awk '$3 != 0 && $3 != 50000 {exit 1}' || fail "a legacy file was split"
echo "ok"
