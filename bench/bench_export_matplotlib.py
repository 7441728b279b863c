#!/usr/bin/python3
"""matplotlib's time to save one 100,000-point line to PDF, SVG and
PostScript, every point kept (no path simplification): for each format
mpl_<fmt>_ms (the best of five rounds), mpl_<fmt>_median_ms and
mpl_<fmt>_bytes."""
import io
import math
import os
import sys
import tempfile
import time

import matplotlib

matplotlib.use("Agg")
matplotlib.rcParams["path.simplify"] = False
import matplotlib.pyplot as plt  # noqa: E402

n = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
x = [10 + 100 * i / (n - 1) for i in range(n)]
y = [200 + 3000 * math.exp(-((xi - 28.4) / 0.05) ** 2) + 40 * (i % 2) for i, xi in enumerate(x)]
fig = plt.figure(figsize=(12, 8), dpi=100)
ax = fig.add_axes([0.15, 0.15, 0.7, 0.7])
ax.plot(x, y, linewidth=1)
folder = tempfile.mkdtemp()
for fmt in ("pdf", "svg", "ps"):
    path = os.path.join(folder, "plot." + fmt)
    times = []
    for _ in range(5):
        t0 = time.perf_counter()
        fig.savefig(path, format=fmt)
        times.append(time.perf_counter() - t0)
    times.sort()
    print(f"mpl_{fmt}_ms: {times[0] * 1e3:.1f}")
    print(f"mpl_{fmt}_median_ms: {times[2] * 1e3:.1f}")
    print(f"mpl_{fmt}_bytes: {os.path.getsize(path)}")
    os.remove(path)
os.rmdir(folder)
