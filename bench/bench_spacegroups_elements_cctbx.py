#!/usr/bin/python3
"""cctbx's time to analyse the operators that come on standard input, one
Jones text per line: best of several rounds (the first argument, 15 by
default), in milliseconds per round.

cctbx_elements_ms: for operators already parsed into rt_mx, the rotation
  info (kind, order, sense, axis) and translation_part_info (intrinsic and
  location parts): what a symmetry-element symbol is made of;
cctbx_parse_elements_ms: the same with rt_mx parsing each text.
gemmi has no symmetry-element analysis, so it takes no part in this one."""
import sys
import time

from cctbx import sgtbx

texts = [line.strip() for line in sys.stdin if line.strip()]
rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 15
parsed = [sgtbx.rt_mx(t) for t in texts]


def best(fn):
    t = float("inf")
    for _ in range(rounds):
        t0 = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - t0)
    return t * 1e3


def elements():
    for rt in parsed:
        i = rt.r().info()
        i.type(), i.sense(), i.ev()
        tp = sgtbx.translation_part_info(rt)
        tp.intrinsic_part(), tp.location_part()


def parse_elements():
    for t in texts:
        rt = sgtbx.rt_mx(t)
        i = rt.r().info()
        i.type(), i.sense(), i.ev()
        tp = sgtbx.translation_part_info(rt)
        tp.intrinsic_part(), tp.location_part()


print(f"cctbx_operators: {len(texts)}")
print(f"cctbx_elements_ms: {best(elements):.3f}")
print(f"cctbx_parse_elements_ms: {best(parse_elements):.3f}")
