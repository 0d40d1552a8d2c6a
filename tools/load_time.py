#!/usr/bin/env python3
"""Measures what each output choice costs to open: converts each point file
given with every choice (ASCII or --binary, float or --double), and prints,
as a Markdown table, the output's size and how long VTK's own legacy reader
(vtkUnstructuredGridReader, the one ParaView opens .vtk files with) takes to
load it, the median of several loads, with the output in the page cache.
Run by hand, as a measurement, never as a test: the times depend on the
machine and on what else runs on it.

Needs python3-vtk9 (scripts/install-deps.sh) and a built quarnel-convert.
The outputs are written beside each input (a 10 M-point file needs about
1.5 GB more while it is measured) and removed afterwards. Run from the
project root:
    python3 tools/load_time.py [--convert build/cli/quarnel-convert] [--runs 3] FILE.xyz...
"""
import argparse
import os
import statistics
import subprocess
import time

import vtk

CHOICES = (("ASCII float (default)", []), ("ASCII `--double`", ["--double"]),
           ("`--binary`", ["--binary"]), ("`--binary --double`", ["--binary", "--double"]))


def load_seconds(path):
    reader = vtk.vtkUnstructuredGridReader()
    reader.SetFileName(path)
    start = time.perf_counter()
    reader.Update()
    seconds = time.perf_counter() - start
    points = reader.GetOutput().GetNumberOfPoints()
    return seconds, points


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--convert", default="build/cli/quarnel-convert")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("inputs", nargs="+")
    args = parser.parse_args()
    convert = os.path.abspath(args.convert)

    print(f"vtkUnstructuredGridReader of VTK {vtk.vtkVersion.GetVTKVersion()}, "
          f"median of {args.runs} loads, output in the page cache")
    print()
    print("| input | points | output | size MB | bytes a point | convert s | load s |")
    print("|---|---:|---|---:|---:|---:|---:|")
    for path in args.inputs:
        folder, name = os.path.split(os.path.abspath(path))
        output = os.path.join(folder, name[:-4] + ".vtk")
        for choice, flags in CHOICES:
            start = time.perf_counter()
            subprocess.run([convert, "-q", *flags, name], cwd=folder, check=True)
            converted = time.perf_counter() - start
            size = os.path.getsize(output)
            loads = [load_seconds(output) for _ in range(args.runs)]
            points = loads[0][1]
            os.remove(output)
            load = statistics.median(seconds for seconds, _ in loads)
            print(f"| {name} | {points:,} | {choice} | {size / 1e6:.1f} | {size / max(points, 1):.1f} "
                  f"| {converted:.2f} | {load:.2f} |", flush=True)


if __name__ == "__main__":
    main()
