#!/usr/bin/python3
"""matplotlib's time to save the lines of a series' page, with a circle at
every point and without: FOLDER holds one page per format (FORMATS, comma
separated: ps, eps, svg, pdf), written by bench_export as FORMAT.bin (see
write_series_page there): the page size, the frame, and each line's points,
colour, width and circle diameter, in page units with y downwards. The
figure is the page (1 unit = 1 point), the axes fill the frame with the
page's units, every point is kept (no path simplification) and each line is
drawn with its width and colour, its circles filled without an edge, so
that matplotlib draws the page's lines and marks where the program draws
them. Prints, for each format and for marks and lines alone,
mpl_series_<fmt>_<marks|lines>_ms (the best of ROUNDS saves, default 3),
..._median_ms, the same on the processor (..._cpu_ms, ..._cpu_median_ms)
and ..._bytes."""
import os
import sys
import tempfile
import time

import numpy as np
import matplotlib

matplotlib.use("Agg")
matplotlib.rcParams["path.simplify"] = False
import matplotlib.pyplot as plt  # noqa: E402

folder, formats = sys.argv[1], sys.argv[2].split(",")
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3


def read_page(path):
    data = open(path, "rb").read()
    head = np.frombuffer(data, "<f4", 6)
    count = int(np.frombuffer(data, "<u4", 1, 24)[0])
    at, lines = 28, []
    for _ in range(count):
        n, colour = (int(v) for v in np.frombuffer(data, "<u4", 2, at))
        width, size = (float(v) for v in np.frombuffer(data, "<f4", 2, at + 8))
        pts = np.frombuffer(data, "<f4", 2 * n, at + 16).reshape(n, 2)
        at += 16 + 8 * n
        rgb = ((colour & 255) / 255, (colour >> 8 & 255) / 255, (colour >> 16 & 255) / 255)
        lines.append((pts, rgb, width, size))
    return head, lines


out = tempfile.mkdtemp()
for fmt in formats:
    (pw, ph, x0, y0, x1, y1), lines = read_page(os.path.join(folder, fmt + ".bin"))
    for marks in (True, False):
        fig = plt.figure(figsize=(pw / 72, ph / 72), dpi=72)
        ax = fig.add_axes([x0 / pw, 1 - y1 / ph, (x1 - x0) / pw, (y1 - y0) / ph])
        for pts, rgb, width, size in lines:
            ax.plot(pts[:, 0], pts[:, 1], linewidth=width, color=rgb,
                    marker="o" if marks and size > 0 else None, markersize=size,
                    markeredgewidth=0)
        ax.set_xlim(x0, x1)
        ax.set_ylim(y1, y0)
        path = os.path.join(out, "series." + fmt)
        times, cpu = [], []
        for _ in range(rounds):
            t0, c0 = time.perf_counter(), time.process_time()
            fig.savefig(path, format=fmt)
            times.append(time.perf_counter() - t0)
            cpu.append(time.process_time() - c0)
        plt.close(fig)
        times.sort()
        cpu.sort()
        key = f"mpl_series_{fmt}_{'marks' if marks else 'lines'}"
        print(f"{key}_ms: {times[0] * 1e3:.1f}", flush=True)
        print(f"{key}_median_ms: {times[len(times) // 2] * 1e3:.1f}", flush=True)
        print(f"{key}_cpu_ms: {cpu[0] * 1e3:.1f}", flush=True)
        print(f"{key}_cpu_median_ms: {cpu[len(cpu) // 2] * 1e3:.1f}", flush=True)
        print(f"{key}_bytes: {os.path.getsize(path)}", flush=True)
        os.remove(path)
os.rmdir(out)
