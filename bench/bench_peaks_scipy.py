#!/usr/bin/python3
"""scipy and numpy on the data of bench_peaks, in the directory given: the
five-point filter as scipy's savgol_filter(y, 5, 2) and as numpy's
convolution with the same kernel, and the FFT low-pass filter of window 5
(zero padded rfft, weights, irfft) with numpy.fft and with scipy.fft, on
million.f32; find_peaks on scan.f32."""
import sys
import time

import numpy as np
import scipy.fft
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


KERNEL = np.array([-3, 12, 17, 12, -3], dtype=np.float32) / np.float32(35)


def five_point(y):
    s = np.convolve(y, KERNEL, mode="same")
    s[:2] = y[:2]
    s[-2:] = y[-2:]
    return s


def fourier(y, pts=5.0, fft=np.fft):
    n = len(y)
    m = 2
    while m < int(2 * pts + 2 * n):
        m *= 2
    L = m // 2
    F = fft.rfft(y, L)
    j = np.arange(len(F))
    w = np.maximum(0, 1 - (pts * j / m) ** 2)
    w[-1] = max(0, 1 - 0.25 * pts * pts)
    return fft.irfft(F * w, L)[:n]


print("savgol_ms:", best(lambda: savgol_filter(y, 5, 2)))
print("convolve_ms:", best(lambda: five_point(y)))
print("fft_ms:", best(lambda: fourier(y)))
print("scipy_fft_ms:", best(lambda: fourier(y, fft=scipy.fft)))
print("find_peaks_ms:", best(lambda: find_peaks(scan, prominence=5 * np.sqrt(np.median(scan)))))
print("find_peaks_count:", len(find_peaks(scan, prominence=5 * np.sqrt(np.median(scan)))[0]))
