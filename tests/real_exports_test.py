"""Files shaped like the exports of gridding, GIS and geostatistics tools
(tests/fixtures), converted by quarnel-convert and loaded by VTK's own
legacy reader: each must give exactly the points its author meant, with a
warning for every kind of line that is no point, and exit status 0.

Usage: python3 real_exports_test.py QUARNEL_CONVERT
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import vtk

CONVERT = None  # set from the command line
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def as_float(v):
    """The 32-bit float nearest to v, as the reader keeps it."""
    return struct.unpack("f", struct.pack("f", v))[0]


# fixture: (points meant, the warnings' kinds as their phrases say them)
EXPORTS = {
    # A gridding tool's default: tab-separated, NaN where a node has no data.
    "grid_tab_nodata.xyz": (
        [(484000.5, 5240000.5, 312.25), (484002.5, 5240000.5, 313.75),
         (484001.5, 5240001.5, 311.0), (484002.5, 5240001.5, -0.5)],
        ["line 2 \"484001.5\\t5240000.5\\tNaN\" gave NAN or INF (no data?) and was skipped; "
         "2 lines in all"]),
    # A raster exporter's CSV: a header line, CR LF line ends.
    "raster_header.csv": (
        [(356200.0, 6120400.0, 12.4), (356210.0, 6120400.0, 12.65),
         (356220.0, 6120400.0, -9.125), (356200.0, 6120410.0, 12.0)],
        ["line 1 \"X,Y,Z\" holds text where a number should be"]),
    # Fortran-style fixed-width columns under a header, five variables.
    "fixed_width_five_columns.dat": (
        [(39.5, 18.5, 0.06), (5.5, 1.5, 0.06), (38.5, 5.5, 0.08), (20.5, 1.5, 0.09),
         (27.5, 14.5, 0.09)],
        ["line 1 \"X Y Primary Secondary Weight\" holds text where a number should be"]),
    # A geostatistics file: title, number of variables, their names.
    "geoeas.dat": (
        [(12.0, 29.0, 2.5), (22.0, 33.0, -1.0), (-32.5, 8.0, 4.0)],
        ["line 1 \"Sample data from a geostatistics package\" holds text where a number "
         "should be (a header, a comment?) and was skipped; 5 lines in all",
         "line 2 \"4\" has fewer than three values and was skipped; 1 line in all"]),
    # A scanner's x y z r g b.
    "xyzrgb.txt": (
        [(1023.512, -884.25, 97.125), (1023.612, -884.125, 97.0), (1023.712, -884.0, 96.875)],
        []),
    "crlf.xyz": (
        [(10.25, 20.5, 30.75), (11.25, 21.5, 31.75), (12.25, 22.5, 32.75)], []),
}


def load(path):
    reader = vtk.vtkUnstructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    return reader.GetOutput()


class RealExportsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def convert(self, *args):
        return subprocess.run([CONVERT, *args], cwd=self.dir.name, capture_output=True,
                              text=True)

    def check_points(self, vtk_path, points, shift=(0.0, 0.0)):
        grid = load(vtk_path)
        self.assertEqual(grid.GetNumberOfPoints(), len(points))
        self.assertEqual(grid.GetNumberOfCells(), len(points))
        scalars = grid.GetPointData().GetScalars()
        self.assertEqual(scalars.GetName(), "Z_Value")
        for i, p in enumerate(points):
            want = (as_float(p[0] - shift[0]), as_float(p[1] - shift[1]), as_float(p[2]))
            self.assertEqual(grid.GetPoint(i), want, "point %d" % i)
            self.assertEqual(grid.GetCellType(i), vtk.VTK_VERTEX)
            self.assertEqual(scalars.GetValue(i), as_float(p[2]))

    def test_each_export_gives_its_points(self):
        for name, (points, warnings) in EXPORTS.items():
            with self.subTest(name):
                shutil.copy(os.path.join(FIXTURES, name), self.dir.name)
                done = self.convert(name)
                self.assertEqual(done.returncode, 0, done.stderr)
                told = done.stderr.splitlines()
                self.assertEqual(len(told), len(warnings), done.stderr)
                for line, warning in zip(told, warnings):
                    self.assertTrue(line.startswith("quarnel-convert: %s: warning: %s"
                                                    % (name, warning)), line)
                self.check_points(os.path.join(self.dir.name, name[:-4] + ".vtk"), points)

    def test_normalising_takes_the_minima_of_the_points_only(self):
        names = ["raster_header.csv", "grid_tab_nodata.xyz"]
        for name in names:
            shutil.copy(os.path.join(FIXTURES, name), self.dir.name)
        done = self.convert("-nv", *names)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines()[0], "minima subtracted: x 356200 y 5240000.5")
        for name in names:
            self.check_points(os.path.join(self.dir.name, name[:-4] + ".vtk"), EXPORTS[name][0],
                              shift=(356200.0, 5240000.5))


if __name__ == "__main__":
    CONVERT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
