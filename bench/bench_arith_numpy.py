#!/usr/bin/python3
"""numpy's time for the arithmetic of the profile benchmark, best of several
rounds in milliseconds: the sum and the average (with their variances) of 200
profiles of 5000 float32 points, and the normalisation of 2000 profiles of
5000 points (y and variances rescaled per profile)."""
import time

import numpy as np

rng = np.random.default_rng(1)


def best(fn, rounds=10):
    t = float("inf")
    for _ in range(rounds):
        t0 = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - t0)
    return t * 1e3


y = rng.random((200, 5000), dtype=np.float32) * 1000
s = y * np.float32(0.5)
print(f"numpy_sum_ms: {best(lambda: (y.sum(axis=0), s.sum(axis=0))):.3f}")
n = np.float32(1 / 200)
print(f"numpy_average_ms: {best(lambda: (y.sum(axis=0) * n, s.sum(axis=0) * (n * n))):.3f}")
# The same with the check that every profile has the first one's x values,
# which the program makes before it adds anything.
x = np.tile(np.arange(5000, dtype=np.float32) * np.float32(0.01) + 10, (200, 1))


def checked(fn):
    def run():
        if (x[1:] == x[0]).all():
            fn()
    return run


print(f"numpy_sum_checked_ms: {best(checked(lambda: (y.sum(axis=0), s.sum(axis=0)))):.3f}")
print(f"numpy_average_checked_ms: {best(checked(lambda: (y.sum(axis=0) * n, s.sum(axis=0) * (n * n)))):.3f}")
Y = rng.random((2000, 5000), dtype=np.float32) * 1000
S = Y * np.float32(0.5)
mon = (rng.random(2000, dtype=np.float32) + 1) * 1000


def normalise():
    f = (np.float32(1500) / mon)[:, None]
    Y.__imul__(f)
    S.__imul__(f * f)


print(f"numpy_normalise_ms: {best(normalise, 5):.3f}")
