# xyz2vtk.awk: the plain-awk yardstick of bench/run.sh. Converts one point
# file into our legacy VTK 2.0 ASCII layout (CR LF line ends), reading the
# input twice:
#
#   mawk [-v normalize=1] [-v stage=FILE] -f bench/xyz2vtk.awk IN.xyz IN.xyz > OUT.vtk
#
# Pass 1 counts the lines (and, with normalize=1, finds the smallest x and y).
# Pass 2 writes the point lines and stages the scalar lines in the file
# `stage`; END writes the cell lines and copies the staged scalar lines.
# Numbers are written with "%.6f", which matches our number texts for
# survey-like values but not for every value (no 15-digit limit, no
# scientific form from 1E15 on): it is a yardstick of speed, not of bytes.

BEGIN {
  FS = "[ ,;\r]"
  if (stage == "") stage = "xyz2vtk_z.tmp"
  pass = 0
  n = 0
  started = 0
}

FNR == 1 { pass++ }

pass == 1 {
  n++
  if (normalize) {
    x = $1 + 0
    y = $2 + 0
    if (n == 1 || x < minx) minx = x
    if (n == 1 || y < miny) miny = y
  }
  next
}

{
  if (!started) start()
  z = $3 + 0
  printf "%.6f %.6f %.6f\r\n", $1 - minx, $2 - miny, z
  printf "%.6f\n", z > stage
}

function start() {
  started = 1
  if (!normalize) { minx = 0; miny = 0 }
  printf "# vtk DataFile Version 2.0\r\nloop\r\nASCII\r\nDATASET UNSTRUCTURED_GRID\r\n"
  printf "POINTS %d float\r\n", n
  printf "" > stage
}

END {
  if (!started) start()
  close(stage)
  printf "CELLS %d %d\r\n", n, 2 * n
  for (i = 0; i < n; i++) printf "1 %d\r\n", i
  printf "CELL_TYPES %d\r\n", n
  for (i = 0; i < n; i++) printf "1 \r\n"
  printf "\r\nPOINT_DATA %d\r\nSCALARS Z_Value float 1\r\nLOOKUP_TABLE default\r\n", n
  while ((getline line < stage) > 0) printf "%s\r\n", line
  close(stage)
}
