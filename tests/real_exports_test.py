"""Files shaped like the exports of spreadsheets, GIS, GNSS, gridding,
scanning, mesh and chemistry tools (tests/fixtures), converted by
quarnel-convert and loaded by VTK's own legacy reader: each must give exactly
the points its author meant, its other columns as point-data arrays, the
warnings meant and no others, and exit status 0; or, for what is no point
file or cannot be read one way only, exit status 1, a message that says why,
and the earlier output left as it was.

Usage: python3 real_exports_test.py QUARNEL_CONVERT
"""
import collections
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


def one(*values):
    """The tuples of a one-component array."""
    return [(v,) for v in values]


# points: (x, y, z) each; arrays: {name: tuples}, in the order of their
# columns; warnings: a phrase of each warning line, in the order told.
Meant = collections.namedtuple("Meant", "points arrays warnings", defaults=({}, ()))
# No output: a phrase of the message.
Refused = collections.namedtuple("Refused", "phrase")

NO_Z = "no z column"

# The command line after the program: the fixture, then any options.
EXPORTS = {
    # A gridding tool's default: tab-separated, NaN where a node has no data.
    "grid_tab_nodata.xyz": Meant(
        [(484000.5, 5240000.5, 312.25), (484002.5, 5240000.5, 313.75),
         (484001.5, 5240001.5, 311.0), (484002.5, 5240001.5, -0.5)],
        warnings=["line 2 \"484001.5\\t5240000.5\\tNaN\" gave NAN or INF (no data?) and was "
                  "skipped; 2 lines in all"]),
    # A raster exporter's CSV: a header line, CR LF line ends.
    "raster_header.csv": Meant(
        [(356200.0, 6120400.0, 12.4), (356210.0, 6120400.0, 12.65),
         (356220.0, 6120400.0, -9.125), (356200.0, 6120410.0, 12.0)]),
    # Fortran-style fixed-width columns under a header that names x and y
    # and three variables, none of them a height.
    "fixed_width_five_columns.dat": Meant(
        [(39.5, 18.5, 0.0), (5.5, 1.5, 0.0), (38.5, 5.5, 0.0), (20.5, 1.5, 0.0),
         (27.5, 14.5, 0.0)],
        {"Primary": one(0.06, 0.06, 0.08, 0.09, 0.09),
         "Secondary": one(0.22, 0.27, 0.40, 0.39, 0.24),
         "Weight": one(1.619, 1.619, 1.416, 1.821, 1.349)},
        [NO_Z]),
    # A geostatistics file: title, number of variables, their names, one a
    # line; none of the names is one of x or y.
    "geoeas.dat": Meant(
        [(12.0, 29.0, 2.5), (22.0, 33.0, -1.0), (-32.5, 8.0, 4.0)],
        {"Secondary": one(0.93, 0.61, 0.29)}),
    # A scanner's x y z r g b.
    "xyzrgb.txt": Meant(
        [(1023.512, -884.25, 97.125), (1023.612, -884.125, 97.0), (1023.712, -884.0, 96.875)],
        {"RGB": [(255, 128, 0), (250, 130, 2), (245, 132, 4)]}),
    "crlf.xyz": Meant([(10.25, 20.5, 30.75), (11.25, 21.5, 31.75), (12.25, 22.5, 32.75)]),
    # A German spreadsheet saved as CSV: semicolons and decimal commas.
    "spreadsheet_decimal_comma.csv": Meant(
        [(6.004167, 50.179167, 529.0), (6.008333, 50.179167, 531.5),
         (6.004167, 50.175, 527.25)]),
    # LibreOffice in a German locale saving with ',' between fields: the
    # numbers that hold a decimal comma are quoted, the others not.
    "libreoffice_decimal_comma.csv": Meant(
        [(3562.5, 6120.25, 12.5), (3572.75, 6125.5, -3.0), (3582.0, 6130.125, 11.25)],
        {"Klasse": one(2, 6, 2)}),
    "tab_decimal_comma.txt": Meant(
        [(6.0125, 50.17, 542.0), (6.0167, 50.1667, 548.75), (6.0208, 50.1625, -3.5)]),
    # Gauss-Krueger coordinates under a Windows-1252 header; "Höhe" is no
    # name of z, so it is carried, its "ö" written as "_".
    "rechtswert_hochwert_latin1.csv": Meant(
        [(181180.0, 333740.0, 633.69), (181190.0, 333740.0, 634.12),
         (181180.0, 333750.0, 632.5)]),
    # ParaView's Save Data of one of our own outputs: its Z_Value comes first
    # and is not carried twice.
    "paraview_save_data.csv": Meant(
        [(6.00417, 50.1792, 529.0), (6.00833, 50.1792, 531.5), (6.00417, 50.175, 527.25)]),
    # The same with an array of the user's named as a height: ParaView's
    # coordinates are the points', the array is carried.
    "paraview_elevation_array.csv": Meant(
        [(6.00417, 50.1792, 0.0), (6.00833, 50.1792, 0.0), (6.00417, 50.175, 0.0)],
        {"elevation": one(529.0, 531.5, 527.25)}),
    # gpsbabel's unicsv waypoints: latitude before longitude, a quoted name
    # holding a comma, no altitude.
    "gpsbabel_unicsv.csv": Meant(
        [(6.004167, 50.179167, 0.0), (6.008333, 50.175, 0.0), (6.0125, 50.170833, 0.0)],
        {"No": one(1, 2, 3)}, [NO_Z]),
    # A spreadsheet's "CSV UTF-8": byte-order mark before the first name.
    "id_lat_lon_date.csv": Meant(
        [(11.576124, 48.137154, 0.0), (11.580018, 48.139125, 0.0), (11.5825, 48.135, 0.0)],
        {"id": one(101, 205, 307)}, [NO_Z]),
    # ogr2ogr's CSV driver, GEOMETRY=AS_XY and AS_XYZ.
    "ogr_as_xy.csv": Meant(
        [(356200.5, 6120400.5, 0.0), (356210.75, 6120405.5, 0.0), (356220.0, 6120410.0, 0.0)],
        {"id": one(1, 2, 3)}, [NO_Z]),
    "ogr_as_xyz.csv": Meant(
        [(483200.5, 5240100.5, 312.25), (483210.25, 5240110.0, 313.5),
         (483220.0, 5240120.5, -0.75)]),
    "cloudcompare_rgb.txt": Meant(
        [(1.5, 2.25, -0.75), (1.625, 2.25, -0.7), (1.75, 2.375, -0.65)],
        {"RGB": [(255, 0, 128), (254, 10, 127), (0, 255, 64)]}),
    "normals_header.xyz": Meant(
        [(0.5, 1.5, 2.0), (0.75, 1.5, 2.125), (0.5, 1.75, 2.25)],
        {"Normals": [(0.0, 0.0, 1.0), (0.6, 0.0, 0.8), (0.0, -0.6, 0.8)]}),
    # A count line, then x y z intensity r g b: seven columns and no header,
    # so every column after z is carried by its number.
    "scan.pts": Meant(
        [(12.345, 67.891, 1.234), (12.355, 67.891, 1.236), (12.365, 67.902, 1.229)],
        {"column_4": one(-1021, -987, 0), "RGB": [(255, 128, 0), (250, 130, 2), (245, 132, 4)]}),
    # Cell centres from the top row down; the NODATA cell gives no point.
    "esri_grid.asc": Meant(
        [(500005.0, 5400025.0, 101.5), (500015.0, 5400025.0, 102.25),
         (500025.0, 5400025.0, 103.0), (500035.0, 5400025.0, 104.75),
         (500005.0, 5400015.0, 99.5), (500025.0, 5400015.0, 100.125),
         (500035.0, 5400015.0, 101.0),
         (500005.0, 5400005.0, 98.0), (500015.0, 5400005.0, 97.5),
         (500025.0, 5400005.0, 96.25), (500035.0, 5400005.0, 95.0)]),
    # Nodes from the lowest row up; the blanked node gives no point.
    "surfer_dsaa.grd": Meant(
        [(350000.0, 5600000.0, 5.5), (350010.0, 5600000.0, 6.0),
         (350000.0, 5600010.0, 7.75), (350010.0, 5600010.0, 9.25),
         (350020.0, 5600010.0, 8.5)]),
    # The face lines hold numbers too, and are no points.
    "mesh_colours.ply": Meant(
        [(0.5, 0.25, 1.125), (1.5, 0.25, 1.25), (1.5, 1.25, 1.375), (0.5, 1.25, 1.5)],
        {"quality": one(0.75, 0.5, 0.25, 1.0),
         "RGB": [(255, 0, 0), (0, 255, 0), (0, 0, 255), (128, 128, 128)]}),
    "mesh_colours.ply --xyz-only": Meant(
        [(0.5, 0.25, 1.125), (1.5, 0.25, 1.25), (1.5, 1.25, 1.375), (0.5, 1.25, 1.5)]),
    "cube_corner.off": Meant(
        [(10.0, 20.0, 30.0), (12.5, 20.0, 30.0), (12.5, 22.5, 30.0), (10.0, 22.5, 30.0),
         (10.0, 20.0, 32.5), (12.5, 20.0, 32.5), (10.0, 22.5, 32.5)]),
    # MeshLab's OBJ: more vertices than the head is judged by, colours
    # after them, then faces of three vertex numbers each, which are no
    # points.
    "meshlab_terrain.obj": Meant(
        [(10 + 0.5 * i, 20 + 0.25 * j, 100 + 0.125 * (i + j))
         for j in range(8) for i in range(9)]),
    # Leica Cyclone's PTX of two scans: each placed by its registration
    # (the second turned a quarter about z: x' = -y + 1010, y' = x + 2010),
    # the directions without a return (0 0 0) left out; the intensity and
    # colours carried.
    "cyclone_two_scans.ptx": Meant(
        [(1001.75, 1997.75, 50.75), (1003.0, 1998.0, 51.125), (1004.25, 2004.75, 49.5),
         (999.5, 2000.75, 52.0), (1007.5, 2011.5, 50.0)],
        {"intensity": one(0.412, 0.394, 0.5, 0.25, 0.6),
         "RGB": [(128, 64, 32), (130, 66, 34), (255, 255, 255), (0, 0, 0), (10, 20, 30)]}),
    # The Point Cloud Library's ASCII PCD of an organised cloud: the pixels
    # without a point (nan) give none; the intensity is carried.
    "pcl_organised.pcd": Meant(
        [(1.25, 2.5, 10.75), (1.5, 2.5, 10.625), (1.25, 2.75, 10.5), (1.5, 2.75, 10.375)],
        {"intensity": one(120, 118, 121, 117)}),
    # Every atom of both frames.
    "water_frames.xyz": Meant(
        [(0.0, 0.0, 0.1173), (0.0, 0.7572, -0.4692), (0.0, -0.7572, -0.4692),
         (0.0, 0.0, 0.119), (0.0, 0.763, -0.476), (0.0, -0.763, -0.476)]),
    # Classic Mac OS line ends (CR alone), tabs, units after the names.
    "classic_mac_cr.txt": Meant(
        [(540000.25, 5514700.5, 101.75), (540010.25, 5514700.5, 102.0),
         (540000.25, 5514710.5, 100.5)]),
    # Windows Notepad's "Unicode": UTF-16 LE, byte-order mark, CR LF.
    "notepad_utf16.txt": Meant([(356200.5, 6120400.5, 12.5), (356210.75, 6120405.5, -3.25)]),
    "quoted_fields.csv": Meant(
        [(1.5, 2.5, 3.5), (1.75, 2.5, 3.25), (2.0, 2.75, 3.0)], {"class": one(2, 6, 2)}),
    # A survey list whose heights are missing on most lines: the heights
    # there are are not laid at z = 0 with the rest; the file is told.
    "spreadsheet_missing_heights.csv": Refused("3 of its 5 data lines do not fit"),
    # A civil CAD's PNEZD points without a header: point number, northing,
    # easting, height, description. The running point number is no x, and
    # whether northing or easting comes first is the user's to say.
    "civil_pnezd.csv": Refused("counts up by one"),
    "civil_pnezd.csv --columns 3,2,4": Meant(
        [(3000.5, 5000.125, 100.5), (3005.25, 5010.25, 101.25), (3015.75, 5020.5, 102.125),
         (3020.5, 5030.75, 101.5)],
        {"column_1": one(1, 2, 3, 4)}),
    # A GNSS survey with projected and geographic positions side by side:
    # two x and two y columns, which only the user can choose between.
    "gnss_two_positions.csv": Refused("--columns"),
    "gnss_two_positions.csv --columns Easting,Northing,Elevation": Meant(
        [(286012.5, 5561234.5, 529.012), (286310.5, 5561240.0, 531.5),
         (286015.75, 5560770.5, 527.25)],
        {"Longitude": one(6.004167, 6.008333, 6.004167),
         "Latitude": one(50.179167, 50.179167, 50.175),
         "Ellipsoidal_height": one(576.412, 578.9, 574.65)}),
    "wkt_points.txt": Refused("looks like"),
    "binary_little_endian.ply": Refused("looks like"),
}

# fixture: the doubles meant, which --double must keep as they are.
DOUBLES = {
    "precise.xyz": [(6.0041678912, 50.1791671234, 529.0001), (1.234e-4, -2.5e-7, 0.1),
                    (356200.123456789, 5561234.987654321, -0.000001)],
    "spreadsheet_decimal_comma.csv": [(6.004167, 50.179167, 529.0), (6.008333, 50.179167, 531.5),
                                      (6.004167, 50.175, 527.25)],
}

EARLIER = b"an earlier output\r\n"
SHAPES = ("RGB", "Normals")  # arrays of several columns


def load(path):
    reader = vtk.vtkUnstructuredGridReader()
    reader.SetFileName(path)
    reader.ReadAllScalarsOn()
    reader.ReadAllColorScalarsOn()
    reader.ReadAllNormalsOn()
    reader.ReadAllFieldsOn()
    reader.Update()
    return reader.GetOutput()


def output_name(name):
    return os.path.splitext(name)[0] + ".vtk"


def point_texts(path):
    """The number texts of an ASCII output's point lines, in order."""
    with open(path, "rb") as f:
        words = f.read().decode("ascii").split()
    at = words.index("POINTS")
    return words[at + 3:at + 3 + 3 * int(words[at + 1])]


def digits(text):
    """The significant digits of a number text."""
    return text.lower().split("e")[0].lstrip("+-").replace(".", "").strip("0")


class RealExportsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def convert(self, *args, cwd=None):
        return subprocess.run([CONVERT, *args], cwd=cwd or self.dir.name, capture_output=True,
                              text=True)

    def fixture_dir(self, name):
        """A folder of its own holding the fixture."""
        folder = tempfile.mkdtemp(dir=self.dir.name)
        shutil.copy(os.path.join(FIXTURES, name), folder)
        return folder

    def check_points(self, grid, points, shift=(0.0, 0.0)):
        self.assertEqual(grid.GetNumberOfPoints(), len(points))
        self.assertEqual(grid.GetNumberOfCells(), len(points))
        z_value = grid.GetPointData().GetArray("Z_Value")
        for i, p in enumerate(points):
            want = (as_float(p[0] - shift[0]), as_float(p[1] - shift[1]), as_float(p[2]))
            self.assertEqual(grid.GetPoint(i), want, "point %d" % i)
            self.assertEqual(grid.GetCellType(i), vtk.VTK_VERTEX)
            self.assertEqual(z_value.GetValue(i), as_float(p[2]))

    def check_arrays(self, grid, arrays):
        data = grid.GetPointData()
        names = [data.GetArrayName(i) for i in range(data.GetNumberOfArrays())]
        self.assertEqual(names[0], "Z_Value")
        self.assertCountEqual(names[1:], arrays)
        # Single columns keep the order of their columns.
        self.assertEqual([n for n in names if n not in SHAPES][1:],
                         [n for n in arrays if n not in SHAPES])
        for name, tuples in arrays.items():
            array = data.GetArray(name)
            self.assertEqual(array.GetNumberOfComponents(), len(tuples[0]), name)
            got = [tuple(as_float(v) for v in array.GetTuple(i))
                   for i in range(array.GetNumberOfTuples())]
            self.assertEqual(got, [tuple(as_float(v) for v in t) for t in tuples], name)
        if "RGB" in arrays:
            self.assertEqual(data.GetArray("RGB").GetDataType(), vtk.VTK_UNSIGNED_CHAR)
        if "Normals" in arrays:
            self.assertEqual(data.GetNormals().GetName(), "Normals")

    def test_each_export_gives_its_points(self):
        for command, meant in EXPORTS.items():
            with self.subTest(command):
                name, *options = command.split()
                folder = self.fixture_dir(name)
                output = os.path.join(folder, output_name(name))
                if isinstance(meant, Refused):
                    with open(output, "wb") as f:
                        f.write(EARLIER)
                done = self.convert(*options, name, cwd=folder)
                told = done.stderr.splitlines()
                if isinstance(meant, Refused):
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertTrue(any(line.startswith("quarnel-convert: %s: " % name)
                                        and meant.phrase in line for line in told), done.stderr)
                    with open(output, "rb") as f:
                        self.assertEqual(f.read(), EARLIER)
                    self.assertCountEqual(os.listdir(folder), [name, output_name(name)])
                    continue
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(len(told), len(meant.warnings), done.stderr)
                prefix = "quarnel-convert: %s: warning: " % name
                for line, phrase in zip(told, meant.warnings):
                    self.assertTrue(line.startswith(prefix) and phrase in line, line)
                grid = load(output)
                self.check_points(grid, meant.points)
                self.check_arrays(grid, meant.arrays)

    def test_double_keeps_each_value_in_its_shortest_text(self):
        for name, points in DOUBLES.items():
            with self.subTest(name):
                folder = self.fixture_dir(name)
                done = self.convert("--double", name, cwd=folder)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                output = os.path.join(folder, output_name(name))
                grid = load(output)
                z_value = grid.GetPointData().GetArray("Z_Value")
                self.assertEqual(grid.GetPoints().GetDataType(), vtk.VTK_DOUBLE)
                self.assertEqual(z_value.GetDataType(), vtk.VTK_DOUBLE)
                self.assertEqual([grid.GetPoint(i) for i in range(grid.GetNumberOfPoints())],
                                 points)
                self.assertEqual([z_value.GetValue(i) for i in range(len(points))],
                                 [p[2] for p in points])
                self.assertEqual([digits(t) for t in point_texts(output)],
                                 [digits(repr(v)) for p in points for v in p])

    def test_normalising_takes_the_minima_of_the_points_only(self):
        names = ["raster_header.csv", "grid_tab_nodata.xyz"]
        for name in names:
            shutil.copy(os.path.join(FIXTURES, name), self.dir.name)
        done = self.convert("-nv", *names)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines()[0], "minima subtracted: x 356200 y 5240000.5")
        for name in names:
            grid = load(os.path.join(self.dir.name, output_name(name)))
            self.check_points(grid, EXPORTS[name].points, shift=(356200.0, 5240000.5))


if __name__ == "__main__":
    CONVERT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
