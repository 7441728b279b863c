#!/usr/bin/python3
"""contourpy's time for the contour benchmark's grid.

Arguments: a raw float32 file of ny rows of nx values, nx, ny, then the
levels. Prints "lines_ms <t>" (every level's lines) and "bands_ms <t>" (the
filled band between each pair of neighbouring levels, and below the first
and above the last), best of three rounds, with the serial algorithm."""
import sys
import time

import numpy as np
import contourpy

path, nx, ny = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
levels = [float(v) for v in sys.argv[4:]]
z = np.fromfile(path, dtype=np.float32).reshape(ny, nx).astype(np.float64)
gen = contourpy.contour_generator(z=z, name="serial", corner_mask=False,
                                  line_type=contourpy.LineType.Separate,
                                  fill_type=contourpy.FillType.OuterOffset)
lo, hi = float(z.min()) - 1.0, float(z.max()) + 1.0
edges = [lo] + levels + [hi]


def best(fn, rounds=3):
    t = float("inf")
    for _ in range(rounds):
        t0 = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - t0)
    return t * 1e3


print("lines_ms %.3f" % best(lambda: [gen.lines(l) for l in levels]))
print("bands_ms %.3f" % best(lambda: [gen.filled(a, b) for a, b in zip(edges[:-1], edges[1:])]))
