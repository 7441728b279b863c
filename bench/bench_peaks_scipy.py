#!/usr/bin/python3
"""scipy and numpy on the data of bench_peaks, in the directory given:
savgol_filter(y, 5, 2) and the FFT low-pass filter of window 5 (zero padded
rfft, weights, irfft) on million.f32; find_peaks on scan.f32."""
import sys
import time

import numpy as np
from scipy.signal import find_peaks, savgol_filter


def best(fn, rounds=5, seconds=1.0):
    t = float("inf")
    start = time.perf_counter()
    n = 0
    while n < rounds or time.perf_counter() - start < seconds:
        t0 = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - t0)
        n += 1
    return t * 1e3


d = sys.argv[1]
y = np.fromfile(d + "/million.f32", dtype=np.float32)
scan = np.fromfile(d + "/scan.f32", dtype=np.float32)


def fourier(y, pts=5.0):
    n = len(y)
    m = 2
    while m < int(2 * pts + 2 * n):
        m *= 2
    L = m // 2
    F = np.fft.rfft(y, L)
    j = np.arange(len(F))
    w = np.maximum(0, 1 - (pts * j / m) ** 2)
    w[-1] = max(0, 1 - 0.25 * pts * pts)
    return np.fft.irfft(F * w, L)[:n]


print("savgol_ms:", best(lambda: savgol_filter(y, 5, 2)))
print("fft_ms:", best(lambda: fourier(y)))
print("find_peaks_ms:", best(lambda: find_peaks(scan, prominence=5 * np.sqrt(np.median(scan)))))
print("find_peaks_count:", len(find_peaks(scan, prominence=5 * np.sqrt(np.median(scan)))[0]))
