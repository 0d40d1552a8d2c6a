"""Outputs of quarnel-convert loaded by VTK's own legacy reader, the one
ParaView uses: point and cell counts, cell type, the Z_Value range and the
bounds, for blank, comma and semicolon inputs, as read and normalised.

Usage: python3 vtk_reader_test.py QUARNEL_CONVERT
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import unittest

import vtk

CONVERT = None  # set from the command line


def as_float(v):
    """The 32-bit float nearest to v, as the reader keeps it."""
    return struct.unpack("f", struct.pack("f", v))[0]


def survey(seed, count):
    """Georeferenced-looking points, rounded to millimetres."""
    rng = random.Random(seed)
    return [(round(rng.uniform(540000, 541000), 3), round(rng.uniform(5515000, 5516000), 3),
             round(rng.uniform(900, 1100), 3)) for _ in range(count)]


def write_points(path, points, separator):
    with open(path, "w", newline="") as f:
        for p in points:
            f.write(separator.join("%.3f" % v for v in p) + "\n")


def load(path):
    reader = vtk.vtkUnstructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    return reader.GetOutput()


class LegacyReaderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def convert(self, *args):
        done = subprocess.run([CONVERT, *args], cwd=self.dir.name, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")

    def check_grid(self, vtk_path, points, shift=(0.0, 0.0)):
        grid = load(vtk_path)
        n = len(points)
        self.assertEqual(grid.GetNumberOfPoints(), n)
        self.assertEqual(grid.GetNumberOfCells(), n)
        for i in range(n):
            self.assertEqual(grid.GetCellType(i), vtk.VTK_VERTEX)
            self.assertEqual(grid.GetCell(i).GetPointId(0), i)
        scalars = grid.GetPointData().GetScalars()
        self.assertEqual(scalars.GetName(), "Z_Value")
        self.assertEqual(scalars.GetNumberOfTuples(), n)
        zs = [p[2] for p in points]
        self.assertEqual(scalars.GetRange(), (as_float(min(zs)), as_float(max(zs))))
        expected = []
        for axis in range(3):
            values = [p[axis] - (shift[axis] if axis < 2 else 0.0) for p in points]
            expected += [as_float(min(values)), as_float(max(values))]
        for got, want in zip(grid.GetBounds(), expected):
            # The text has 6 decimals of the double; its float may differ
            # from the float of the double by one step.
            self.assertAlmostEqual(got, want, delta=abs(want) * 2.0 ** -23)

    def test_separators_as_read(self):
        points = survey(1, 500)
        for name, separator in (("blank", " "), ("comma", ","), ("semicolon", ";")):
            with self.subTest(name):
                write_points(self.path(name + ".xyz"), points, separator)
                self.convert(name + ".xyz")
                self.check_grid(self.path(name + ".vtk"), points)

    def test_normalised_over_two_files(self):
        a, b = survey(2, 300), survey(3, 200)
        write_points(self.path("a.xyz"), a, " ")
        write_points(self.path("b.xyz"), b, ";")
        self.convert("-n", "a.xyz", "b.xyz")
        both = a + b
        shift = (min(p[0] for p in both), min(p[1] for p in both))
        self.check_grid(self.path("a.vtk"), a, shift)
        self.check_grid(self.path("b.vtk"), b, shift)
        bounds = [load(self.path(n)).GetBounds() for n in ("a.vtk", "b.vtk")]
        self.assertEqual(min(bd[0] for bd in bounds), 0.0)
        self.assertEqual(min(bd[2] for bd in bounds), 0.0)

    def test_empty_input(self):
        open(self.path("empty.xyz"), "w").close()
        self.convert("empty.xyz")
        grid = load(self.path("empty.vtk"))
        self.assertEqual(grid.GetNumberOfPoints(), 0)
        self.assertEqual(grid.GetNumberOfCells(), 0)


if __name__ == "__main__":
    CONVERT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
