"""The 3-D projection of the kit computed with numpy, for the kit's test.

Arguments: rotation elevation left top right bottom (the presentation area
in pixels), then x-range y-range z-range (lo hi each), then points as
x y z triplets. Prints the device position of each point, one per line.
"""
import sys

import numpy as np


def main():
    a = [float(v) for v in sys.argv[1:]]
    rot, elev = np.radians(a[0]), np.radians(a[1])
    left, top, right, bottom = a[2:6]
    xl, xh, yl, yh, zl, zh = a[6:12]
    pts = np.array(a[12:]).reshape(-1, 3)
    u = (pts[:, 0] - xl) / (xh - xl) - 0.5
    v = (pts[:, 1] - yl) / (yh - yl) - 0.5
    w = (pts[:, 2] - zl) / (zh - zl) - 0.5
    cr, sr, ce, se = np.cos(rot), np.sin(rot), np.cos(elev), np.sin(elev)
    sx = u * cr + v * sr
    d = -u * sr + v * cr
    sy = w * ce + d * se
    # Scales that make the eight corners of the box just fill the area.
    corners = np.array([[cu, cv, cw] for cu in (-.5, .5) for cv in (-.5, .5) for cw in (-.5, .5)])
    csx = corners[:, 0] * cr + corners[:, 1] * sr
    cd = -corners[:, 0] * sr + corners[:, 1] * cr
    csy = corners[:, 2] * ce + cd * se
    ex, ey = np.abs(csx).max(), np.abs(csy).max()
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hw, hh = (right - left) / 2, (bottom - top) / 2
    for px, py in zip(cx + sx / ex * hw, cy - sy / ey * hh):
        print("%.6f %.6f" % (px, py))


if __name__ == "__main__":
    main()
