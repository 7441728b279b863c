#!/usr/bin/python3
"""The Wyckoff positions that the space-group report prints for every setting
of the settings table that has them: each letter with its multiplicity equals
the position of that letter in cctbx's the wyckoff_table of the same Hall
symbol, and every special position of the table is printed.

usage: wyckoff_report_oracle.py SPACEGROUP_DUMP
"""
import re
import subprocess
import sys

from cctbx import sgtbx


def main():
    dump = sys.argv[1]
    table = subprocess.run([dump, "--table"], capture_output=True, text=True, check=True).stdout
    halls = [line.split("|")[2] for line in table.splitlines()]
    reqs = "\n".join(f"report: {h}" for h in halls) + "\n"
    out = subprocess.run([dump, "-"], input=reqs, capture_output=True, text=True, check=True).stdout
    printed, cur = {}, None
    for line in out.splitlines():
        if line.startswith("request: report: "):
            cur = line[len("request: report: "):]
            printed[cur] = {}
        m = re.match(r"^    ([ \d]{3})       ([a-z])  ", line)
        if m and cur is not None:
            printed[cur][m.group(2)] = int(m.group(1))
    failures, checked = [], 0
    for hall, sites in printed.items():
        if not sites:
            continue
        checked += 1
        wt = sgtbx.space_group_info(f"Hall: {hall}").wyckoff_table()
        theirs = {wt.position(i).letter(): wt.position(i).multiplicity() for i in range(wt.size())}
        # (cctbx lists the general position first)
        special = {k: v for k, v in theirs.items() if k != wt.position(0).letter()}
        if sites != special:
            diff = {k: (sites.get(k), special.get(k)) for k in set(sites) | set(special)
                    if sites.get(k) != special.get(k)}
            failures.append(f"{hall!r}: letters differ (ours, cctbx): {dict(sorted(diff.items()))}")
    print(f"{checked} settings with Wyckoff positions compared, {len(failures)} failures")
    for f in failures[:30]:
        print("FAIL", f)
    return 1 if failures or checked < 200 else 0


if __name__ == "__main__":
    sys.exit(main())
