#!/usr/bin/python3
"""Every setting name that gemmi knows (its Hermann-Mauguin symbol and its
extended symbol with the origin or axes suffix, each in upper and lower case),
given to set_spacegroup as a symbol. Each is either refused with the message
that no setting of the table has it, or built as gemmi's group of that name:
the same operators, at the same origin (a symbol names a setting, and the
setting's origin is the Tables'). A different group, the same group moved to
another origin, or a refusal with another message (one that speaks of a
wrong Hall symbol) is a failure. A symbol shared by two settings of gemmi's
(origin choices 1 and 2, hexagonal and rhombohedral axes) names, without its
suffix, origin choice 2 and the hexagonal axes.

More names of the same settings: in a centred cell a glide plane normal to an
axis that holds a centring vector has two letters (m and n, and the two axes
of the plane: "A b a m" is "A c a m", "C m m n" is "C m m m"). Each such
other name of an orthorhombic or full monoclinic setting that gemmi does not
list must be refused or build gemmi's group of the setting it names.
The symbols that must build are listed; the refused ones are printed.

usage: hm_symbols_oracle.py SPACEGROUP_DUMP
"""
import itertools
import sys

import gemmi

from crystallographic_symmetry_oracle import oracle_ops, ours_ops, run_dump

MUST_BUILD = {"B b m b", "C -4 2 m", "I 1 21 1", "C 1 21 1", "A b a m", "C 1 1 2", "A n 2 m",
              "C m m n", "B b n b"}
# The two letters of a glide plane normal to axis a, b, c that holds a
# centring vector, and the axes whose planes hold one for each lattice.
OTHER_LETTER = [{"m": "n", "n": "m", "b": "c", "c": "b"},
                {"m": "n", "n": "m", "a": "c", "c": "a"},
                {"m": "n", "n": "m", "a": "b", "b": "a"}]
CENTRED_PLANES = {"A": [0], "B": [1], "C": [2], "F": [0, 1, 2]}


def other_names(known):
    """Names of the orthorhombic and full monoclinic settings with their
    glide letters changed as above, each with the Hall symbol of the
    setting it names."""
    names = {}
    for sg in gemmi.spacegroup_table():
        base, _, ext = sg.xhm().partition(":")
        lattice, *dirs = base.split()
        if lattice not in CENTRED_PLANES or len(dirs) != 3 or any(c in base for c in "346"):
            continue
        choices = []
        for i, d in enumerate(dirs):
            c = [d]
            if i in CENTRED_PLANES[lattice] and d[-1] in OTHER_LETTER[i] and \
                    (len(d) == 1 or d[-2] == "/"):
                c.append(d[:-1] + OTHER_LETTER[i][d[-1]])
            choices.append(c)
        for combo in itertools.product(*choices):
            name = " ".join([lattice, *combo]) + (":" + ext if ext else "")
            if name.upper() not in known:
                names.setdefault(name, sg.hall)
    return names


REFUSAL = " No setting of the table has the symbol "


def gemmi_names():
    """Each name of gemmi's table with the Hall symbol of the setting it
    names."""
    reqs = {}
    for sg in gemmi.spacegroup_table():
        for n in (sg.xhm(), sg.hm + ":" + sg.ext if sg.ext != "\0" else sg.hm):
            reqs.setdefault(n, sg.hall)
            reqs.setdefault(n.lower(), sg.hall)
    # The plain symbol of two settings: origin choice 2, hexagonal axes.
    for sg in gemmi.spacegroup_table():
        if sg.ext in ("2", "H"):
            reqs[sg.hm] = reqs[sg.hm.lower()] = sg.hall
        elif sg.ext == "\0":
            reqs.setdefault(sg.hm, sg.hall)
            reqs.setdefault(sg.hm.lower(), sg.hall)
    return reqs


def main():
    dump = sys.argv[1]
    reqs = gemmi_names()
    reqs.update({"C 1 1 2": "C 2"})  # gemmi's name for it is "C 1 1 2" too, kept explicit
    others = other_names({n.upper() for n in reqs})
    reqs.update(others)
    records = run_dump(dump, sorted(reqs))
    failures, refused = [], []
    for rec in records:
        req, hall = rec["request"], reqs[rec["request"]]
        if "error" in rec:
            refused.append(f"{req!r}: {rec['error']}")
            if req in MUST_BUILD:
                failures.append(f"{req!r} refused: {rec['error']}")
            elif req not in others and not (" " + rec["error"]).startswith(REFUSAL):
                failures.append(f"{req!r} refused with a message that does not say no setting "
                                f"has it: {rec['error']}")
            continue
        mine, count = ours_ops(rec)
        theirs = oracle_ops(gemmi.symops_from_hall(hall))
        if mine != theirs:
            failures.append(f"{req!r}: a different group: {count} operators vs {len(theirs)} "
                            f"of {hall!r}")
    print(f"{len(records)} names ({len(others)} other names of glide planes), "
          f"{len(refused)} refused")
    for r in refused:
        print("  refused", r)
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
