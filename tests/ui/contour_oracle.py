"""Line contours of a grid by contourpy, for the kit's contour test.

Reads a grid file (first line: nx ny; then the levels on one line; then ny
lines of nx values, row 0 first) and writes one line per segment:
level-index x0 y0 x1 y1, in grid coordinates (column, row).
"""
import sys

import numpy as np
import contourpy


def main():
    with open(sys.argv[1]) as f:
        nx, ny = (int(v) for v in f.readline().split())
        levels = [float(v) for v in f.readline().split()]
        z = np.array([[float(v) for v in f.readline().split()] for _ in range(ny)])
    assert z.shape == (ny, nx)
    gen = contourpy.contour_generator(z=z, name="serial", corner_mask=False,
                                      line_type=contourpy.LineType.Separate)
    with open(sys.argv[2], "w") as out:
        for k, level in enumerate(levels):
            for line in gen.lines(level):
                for a, b in zip(line[:-1], line[1:]):
                    out.write("%d %.17g %.17g %.17g %.17g\n" % (k, a[0], a[1], b[0], b[1]))


if __name__ == "__main__":
    main()
