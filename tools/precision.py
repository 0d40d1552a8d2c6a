#!/usr/bin/env python3
"""Measures how far ParaView's view of a georeferenced cloud is from the real
coordinates: converts generated clouds near x = 500,000 and y = 5,400,000
(millimetre coordinates; a 10 km square and a dense 100 m one) as read, with
-n and with --double, loads the outputs with VTK's own legacy reader (which
keeps float points as 32-bit floats, as ParaView does, and double ones as
doubles) and prints, as a Markdown table, the largest error per axis and how
many points merged with another.

Needs python3-vtk9 (scripts/install-deps.sh) and a built quarnel-convert.
Run from the project root:
    python3 tools/precision.py [build/cli/quarnel-convert]
"""
import decimal
import os
import random
import subprocess
import sys
import tempfile

import vtk

POINTS = 100_000
SEED = 20261216


def cloud(side):
    """POINTS points in a square of `side` metres at x = 500,000, y = 5,400,000."""
    rng = random.Random(SEED)
    return [("%.3f" % rng.uniform(500_000, 500_000 + side),
             "%.3f" % rng.uniform(5_400_000, 5_400_000 + side),
             "%.3f" % rng.uniform(200, 1200)) for _ in range(POINTS)]


def loaded_points(path):
    reader = vtk.vtkUnstructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    points = reader.GetOutput().GetPoints()
    return [points.GetPoint(i) for i in range(points.GetNumberOfPoints())]


def measure(convert, texts, flags):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cloud.xyz")
        with open(path, "w") as f:
            f.writelines(" ".join(t) + "\n" for t in texts)
        args = [convert, "-q"] + flags + ["cloud.xyz"]
        subprocess.run(args, cwd=folder, check=True)
        got = loaded_points(os.path.join(folder, "cloud.vtk"))
    exact = [[decimal.Decimal(v) for v in t] for t in texts]
    if "-n" in flags:
        low_x = min(p[0] for p in exact)
        low_y = min(p[1] for p in exact)
        exact = [[p[0] - low_x, p[1] - low_y, p[2]] for p in exact]
    worst = [max(abs(decimal.Decimal(g[a]) - e[a]) for g, e in zip(got, exact)) for a in range(3)]
    merged = len(set(tuple(t[:2]) for t in texts)) - len(set(g[:2] for g in got))
    return worst, merged


def main():
    convert = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/cli/quarnel-convert")
    print(f"{POINTS} points with millimetre coordinates from x = 500,000, y = 5,400,000,")
    print("z 200 to 1,200, as VTK's legacy reader loads them: the largest error per axis,")
    print("and how many points fell onto another one in (x, y).")
    print()
    print("| cloud | conversion | x | y | z | points merged |")
    print("|---|---|---:|---:|---:|---:|")
    for side, name in ((10_000, "10 km square"), (100, "100 m square")):
        texts = cloud(side)
        for conversion, flags in (("as read", []), ("`-n`", ["-n"]), ("`--double`", ["--double"])):
            worst, merged = measure(convert, texts, flags)
            cells = " | ".join("%.3f mm" % (float(w) * 1000) for w in worst)
            print(f"| {name} | {conversion} | {cells} | {merged} |")


if __name__ == "__main__":
    main()
