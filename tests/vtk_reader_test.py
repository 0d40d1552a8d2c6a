"""Outputs of quarnel-convert loaded by VTK's own legacy reader, the one
ParaView uses: point and cell counts, cell type, the Z_Value range and the
bounds, for blank, comma and semicolon inputs, as read and normalised; and
the output choices (--double, --binary, both), which must load the values of
the number texts the ASCII output holds.

Usage: python3 vtk_reader_test.py QUARNEL_CONVERT
"""
import math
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


CHOICES = {"ascii_float": (), "ascii_double": ("--double",), "binary_float": ("--binary",),
           "binary_double": ("--binary", "--double")}


def arrays(grid):
    """The points' numbers (x, y, z of each) and the scalars as loaded, with
    the VTK types they are kept in."""
    points = grid.GetPoints().GetData()
    scalars = grid.GetPointData().GetScalars()
    return ([points.GetValue(i) for i in range(points.GetNumberOfValues())],
            [scalars.GetValue(i) for i in range(scalars.GetNumberOfValues())],
            points.GetDataType(), scalars.GetDataType())


def point_texts(path):
    """The number texts of an ASCII output's point lines, in order."""
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    at = next(i for i, line in enumerate(lines) if line.startswith("POINTS "))
    n = int(lines[at].split()[1])
    return [text for line in lines[at + 1:at + 1 + n] for text in line.split(" ")]


class LegacyReaderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def convert(self, *args):
        done = subprocess.run([CONVERT, *args], cwd=self.dir.name, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        # Survey coordinates kept as floats are told once a file; nothing else.
        told = [line for line in done.stderr.splitlines() if "32-bit floats" not in line]
        self.assertEqual(told, [])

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

    def test_empty_input_binary(self):
        open(self.path("empty.xyz"), "w").close()
        for name, choice in CHOICES.items():
            with self.subTest(name):
                # An empty input never replaces an earlier output.
                if os.path.exists(self.path("empty.vtk")):
                    os.remove(self.path("empty.vtk"))
                self.convert(*choice, "empty.xyz")
                grid = load(self.path("empty.vtk"))
                self.assertEqual(grid.GetNumberOfPoints(), 0)
                self.assertEqual(grid.GetNumberOfCells(), 0)

    def convert_each_choice(self, name, *args):
        """Converts NAME.xyz once per choice, into NAME_<choice>.vtk."""
        for choice, flags in CHOICES.items():
            self.convert(*args, *flags, name + ".xyz")
            os.replace(self.path(name + ".vtk"), self.path("%s_%s.vtk" % (name, choice)))

    def test_output_choices_load_the_values_of_the_texts(self):
        # Survey points, and values whose float or double differs between the
        # text written and the number read (a tie between two floats, 15
        # significant digits, a double halfway between two floats).
        points = survey(4, 400) + [(540000.0312504, 9100000.2500004, 1012.0000005),
                                   (123456789012.3456789, -0.0000004, 5.07060935223638e30)]
        with open(self.path("p.xyz"), "w") as f:
            f.writelines("%r %r %r\n" % p for p in points)
        for normalise in (False, True):
            with self.subTest(normalise=normalise):
                self.convert_each_choice("p", *(["-n"] if normalise else []))
                got = {c: arrays(load(self.path("p_%s.vtk" % c))) for c in CHOICES}
                # Doubles keep every digit: the texts read back to the
                # values read, or to their differences with the minima.
                doubles = [float(t) for t in point_texts(self.path("p_ascii_double.vtk"))]
                self.assertEqual(len(doubles), 3 * len(points))
                if not normalise:
                    self.assertEqual(doubles, [v for p in points for v in p])
                else:
                    lows = (min(p[0] for p in points), min(p[1] for p in points))
                    # Every form names the minima, so a reader can add them back.
                    for c in CHOICES:
                        shift = load(self.path("p_%s.vtk" % c)).GetFieldData().GetArray(
                            "MinimaSubtracted")
                        self.assertEqual(shift.GetTuple(0), lows, c)
                    for i, v in enumerate(doubles):
                        want = points[i // 3][i % 3] - (lows[i % 3] if i % 3 < 2 else 0.0)
                        self.assertLessEqual(abs(v - want), abs(want) * 2**-52, i)
                for c in ("ascii_float", "binary_float"):
                    self.assertEqual(got[c][2:], (vtk.VTK_FLOAT, vtk.VTK_FLOAT), c)
                for c in ("ascii_double", "binary_double"):
                    self.assertEqual(got[c][2:], (vtk.VTK_DOUBLE, vtk.VTK_DOUBLE), c)
                    self.assertEqual(got[c][0], doubles, c)
                    self.assertEqual(got[c][1], doubles[2::3], c)
                self.assertEqual(got["binary_float"][:2], got["ascii_float"][:2])

    def test_georeferenced_double_keeps_micrometres(self):
        # Northings beyond 2^23 m, where floats lie 1 m apart.
        lines = ["500123.456 9123456.789 1012.345", "500987.654 9123999.001 998.002",
                 "501000.000 9124000.125 1000.000", "499999.999 8388608.499 0.001"]
        with open(self.path("geo.xyz"), "w") as f:
            f.write("\n".join(lines) + "\n")
        self.convert_each_choice("geo")
        read = [float(v) for line in lines for v in line.split()]
        for c in ("ascii_double", "binary_double"):
            values = arrays(load(self.path("geo_%s.vtk" % c)))[0]
            for got, want in zip(values, read):
                self.assertLessEqual(abs(got - want), 1e-6, c)
        # As floats every northing falls on a whole metre.
        northings = arrays(load(self.path("geo_ascii_float.vtk")))[0][1::3]
        self.assertEqual(northings, [float(round(y)) for y in northings])
        self.assertGreater(max(abs(got - want) for got, want in zip(northings, read[1::3])), 0.4)

    def test_binary_loads_infinities_and_nan(self):
        # Texts the ASCII reader refuses; as binary numbers they load.
        with open(self.path("odd.xyz"), "w") as f:
            f.write("+INF 1 2\n3 +NAN -INF\n1e39 4 5\n")
        self.convert("-q", "--binary", "--literal-fields", "odd.xyz")
        values = arrays(load(self.path("odd.vtk")))[0]
        self.assertEqual(len(values), 9)
        self.assertTrue(math.isinf(values[0]) and values[0] > 0)
        self.assertTrue(math.isnan(values[4]))
        self.assertEqual(values[5], -math.inf)
        self.assertEqual(values[6], math.inf)  # 1E39 is beyond the float range


if __name__ == "__main__":
    CONVERT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
