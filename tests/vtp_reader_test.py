"""The VTK XML outputs of quarnel-convert (--format vtp, --pieces, --index)
loaded by VTK's own XML readers, the ones ParaView uses: every form must
load into the same arrays, with the same values and types, as the legacy
ASCII output of the same precision loaded by VTK's legacy reader.

Usage: python3 vtp_reader_test.py QUARNEL_CONVERT
"""
import os
import random
import subprocess
import sys
import tempfile
import unittest

import vtk

CONVERT = None  # set from the command line


def write_cloud(path, count, seed):
    """Survey points with an intensity, a colour and a normal each; the
    last points hold values whose float differs from the double's text."""
    rng = random.Random(seed)
    with open(path, "w") as f:
        f.write("x y z intensity r g b nx ny nz\n")
        for _ in range(count):
            f.write("%.3f %.3f %.3f %.4f %d %d %d %.6f %.6f %.6f\n" % (
                rng.uniform(540000, 541000), rng.uniform(5515000, 5516000),
                rng.uniform(900, 1100), rng.uniform(0, 1), rng.randrange(256),
                rng.randrange(256), rng.randrange(256), rng.uniform(-1, 1),
                rng.uniform(-1, 1), rng.uniform(-1, 1)))
        f.write("540000.0312504 9100000.2500004 1012.0000005 0.1 0 0 255 0 0 1\n")
        f.write("123456789012.3456789 -0.0000004 5.07060935223638e30 1e-7 255 0 0 1 0 0\n")


def load(path, reader_class):
    reader = reader_class()
    reader.SetFileName(path)
    if reader_class == vtk.vtkUnstructuredGridReader:
        # Every array, as ParaView's legacy reader loads them.
        reader.ReadAllScalarsOn()
        reader.ReadAllColorScalarsOn()
        reader.ReadAllNormalsOn()
    reader.Update()
    return reader.GetOutput()


def contents(data):
    """Everything of a point set that ParaView shows: the points' values
    and type, each point-data array by name (values, type, components),
    the active scalars and normals, the vertices."""
    points = data.GetPoints().GetData() if data.GetPoints() else None
    point_data = data.GetPointData()
    arrays = {}
    for a in range(point_data.GetNumberOfArrays()):
        array = point_data.GetArray(a)
        arrays[array.GetName()] = (
            [array.GetValue(i) for i in range(array.GetNumberOfValues())],
            array.GetDataType(), array.GetNumberOfComponents())
    scalars, normals = point_data.GetScalars(), point_data.GetNormals()
    return {
        "points": ([points.GetValue(i) for i in range(points.GetNumberOfValues())],
                   points.GetDataType()) if points else ([], None),
        "arrays": arrays,
        "scalars": scalars.GetName() if scalars else None,
        "normals": normals.GetName() if normals else None,
        "vertices": [(data.GetCellType(i), data.GetCell(i).GetPointIds().GetId(0))
                     for i in range(data.GetNumberOfCells())],
    }


class XmlReaderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, *parts):
        return os.path.join(self.dir.name, *parts)

    def convert(self, *args):
        done = subprocess.run([CONVERT, "-q", *args], cwd=self.dir.name, capture_output=True,
                              text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def twin(self, name, *args):
        """The legacy ASCII output of the same choices, as VTK loads it."""
        self.convert(*args, "-o", name + "_twin.vtk", name + ".xyz")
        return contents(load(self.path(name + "_twin.vtk"), vtk.vtkUnstructuredGridReader))

    def lz4_built(self):
        done = subprocess.run([CONVERT, "--compress", "lz4", "--format", "vtp", "none.xyz"],
                              cwd=self.dir.name, capture_output=True, text=True)
        return "no such compressor" not in done.stderr

    def test_each_form_loads_the_arrays_of_the_ascii_twin(self):
        write_cloud(self.path("c.xyz"), 3000, 1)
        cases = [
            ("zlib float", [], []),
            ("zlib double", ["--double"], ["--double"]),
            ("uncompressed", ["--compress", "none"], []),
            ("normalised double", ["-n", "--double"], ["-n", "--double"]),
            ("normalised float", ["-n"], ["-n"]),
        ]
        if self.lz4_built():
            cases.append(("lz4", ["--compress", "lz4"], []))
        twins = {}
        for name, flags, twin_flags in cases:
            with self.subTest(name):
                key = tuple(twin_flags)
                if key not in twins:
                    twins[key] = self.twin("c", *twin_flags)
                self.convert("--format", "vtp", *flags, "c.xyz")
                got = contents(load(self.path("c.vtp"), vtk.vtkXMLPolyDataReader))
                self.assertEqual(got, twins[key])
        # The twin's arrays are the ones meant: colour and normals grouped.
        arrays = twins[()]["arrays"]
        self.assertEqual(arrays["RGB"][1:], (vtk.VTK_UNSIGNED_CHAR, 3))
        self.assertEqual(twins[()]["normals"], "Normals")
        self.assertEqual(twins[()]["scalars"], "Z_Value")

    def test_pieces_read_piecewise_and_whole(self):
        write_cloud(self.path("p.xyz"), 5000, 2)
        twin = self.twin("p", "--double")
        self.convert("--pieces", "3", "--double", "p.xyz")
        self.assertEqual(sorted(os.listdir(self.path("p"))), ["p_0.vtp", "p_1.vtp", "p_2.vtp"])
        whole = load(self.path("p.pvtp"), vtk.vtkXMLPPolyDataReader)
        got = contents(whole)
        # Each piece counts its vertices from 0: as one they are shifted.
        self.assertEqual(len(got["vertices"]), len(twin["vertices"]))
        got["vertices"] = twin["vertices"] = None
        self.assertEqual(got, twin)
        counts = []
        for piece in range(3):
            reader = vtk.vtkXMLPPolyDataReader()
            reader.SetFileName(self.path("p.pvtp"))
            reader.UpdatePiece(piece, 3, 0)
            part = contents(reader.GetOutput())
            counts.append(len(part["points"][0]) // 3)
            # Its vertices count from 0, the last piece's partial block too.
            self.assertEqual(part["vertices"], [(vtk.VTK_VERTEX, i) for i in range(counts[-1])])
        self.assertEqual(sum(counts), 5002)
        self.assertLess(max(counts) - min(counts), 5002 // 10, counts)
        # Converted again in fewer pieces, the pieces the replaced .pvtp
        # named beyond them go; a file of the user's in the folder stays.
        open(self.path("p", "p_7.vtp"), "w").close()
        self.convert("--pieces", "2", "--double", "p.xyz")
        self.assertEqual(sorted(os.listdir(self.path("p"))), ["p_0.vtp", "p_1.vtp", "p_7.vtp"])
        self.assertEqual(len(contents(load(self.path("p.pvtp"), vtk.vtkXMLPPolyDataReader))
                             ["points"][0]), 3 * 5002)

    def test_index_names_the_outputs_with_the_shift(self):
        write_cloud(self.path("north.xyz"), 400, 3)
        write_cloud(self.path("south.xyz"), 300, 4)
        os.mkdir(self.path("out"))
        told = self.convert("-n", "-v", "--format", "vtp", "-O", "out", "--index", "run.vtm",
                            "north.xyz", "south.xyz")
        minima = told.splitlines()[0].split()
        self.assertEqual(minima[:3], ["minima", "subtracted:", "x"])
        index = load(self.path("run.vtm"), vtk.vtkXMLMultiBlockDataReader)
        self.assertEqual(index.GetNumberOfBlocks(), 2)
        for block, name, count in ((0, "north", 402), (1, "south", 302)):
            self.assertEqual(index.GetMetaData(block).Get(vtk.vtkCompositeDataSet.NAME()), name)
            self.assertEqual(index.GetBlock(block).GetNumberOfPoints(), count)
        shift = index.GetFieldData().GetArray("MinimaSubtracted")
        self.assertEqual(shift.GetTuple(0), (float(minima[3]), float(minima[5])))
        # Each output keeps the shift too.
        alone = load(self.path("out", "north.vtp"), vtk.vtkXMLPolyDataReader)
        self.assertEqual(alone.GetFieldData().GetArray("MinimaSubtracted").GetTuple(0),
                         shift.GetTuple(0))

    def test_pieces_in_the_index_and_an_empty_input(self):
        write_cloud(self.path("a.xyz"), 50, 5)
        open(self.path("empty.xyz"), "w").close()
        self.convert("--pieces", "2", "--index", "both.vtm", "a.xyz", "empty.xyz")
        index = load(self.path("both.vtm"), vtk.vtkXMLMultiBlockDataReader)
        self.assertEqual(index.GetNumberOfBlocks(), 2)
        # Each output in pieces is a multipiece dataset of its pieces.
        for block, count in ((0, 52), (1, 0)):
            pieces = index.GetBlock(block)
            self.assertEqual(pieces.GetNumberOfPieces(), 2)
            self.assertEqual(sum(pieces.GetPiece(p).GetNumberOfPoints() for p in range(2)), count)

    def test_what_cannot_be_written_leaves_nothing(self):
        write_cloud(self.path("t.xyz"), 100, 7)
        with open(self.path("t"), "w") as f:
            f.write("in the way")
        cases = [
            # The pieces' folder is taken by a file: neither is touched.
            ("folder taken", ["--pieces", "2", "t.xyz"], "t exists and is not a folder"),
            # An input that cannot be opened makes no folder and no index.
            ("no input", ["--pieces", "2", "--index", "r.vtm", "missing.xyz"],
             "cannot open input"),
        ]
        for name, args, phrase in cases:
            with self.subTest(name):
                before = sorted(os.listdir(self.dir.name))
                done = subprocess.run([CONVERT, "-q", *args], cwd=self.dir.name,
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 1)
                self.assertIn(phrase, done.stderr)
                self.assertEqual(sorted(os.listdir(self.dir.name)), before)
        with open(self.path("t")) as f:
            self.assertEqual(f.read(), "in the way")

    def test_stream_output(self):
        write_cloud(self.path("s.xyz"), 200, 6)
        with open(self.path("streamed.vtp"), "wb") as out:
            done = subprocess.run([CONVERT, "-q", "-o", "-", "--format", "vtp", "s.xyz"],
                                  cwd=self.dir.name, stdout=out)
        self.assertEqual(done.returncode, 0)
        self.convert("-o", "s.vtp", "s.xyz")
        with open(self.path("streamed.vtp"), "rb") as a, open(self.path("s.vtp"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        self.assertEqual(load(self.path("s.vtp"), vtk.vtkXMLPolyDataReader).GetNumberOfPoints(),
                         202)


if __name__ == "__main__":
    CONVERT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
