"""The resources of PostScript and EPS exports as their Document
Structuring Conventions name them, held to what ghostscript sees the file
define and look up.

Usage: dsc_oracle.py FOLDER FILE...; FOLDER/FILE.txt holds the texts of the
file's page, one a line.

Each file:
- Its header (up to %%EndComments) lists the resources the file supplies
  (%%DocumentSuppliedResources:) and those it needs
  (%%DocumentNeededResources:), one to a line with %%+ going on, each a type
  and a name, none twice, no line past 255 characters; the lists are left
  out when empty.
- The body has a %%BeginResource section for each resource supplied, in the
  order of the list, each closed by %%EndResource before the next begins,
  and an %%IncludeResource for each resource needed, in the order of the
  list.
- ghostscript runs a copy of the file with a mark at each section's start
  and end and at each inclusion, and with the file's own calls of
  definefont, defineresource, findresource, findfont and selectfont told
  (not those the interpreter makes inside them): each section defines the
  resource it names (which the interpreter lacks before it and has after
  it) and nothing else; nothing is defined outside a section; every CIDFont
  the interpreter has after the file that it lacked before is one the file
  supplies or one of a FontSet it supplies; every resource the file looks
  up is one it has supplied by then, or one it needs and has included
  before.
- ghostscript renders the file (nullpage) and ps2pdf makes a PDF of it
  without a word on their error output; pdftotext gives the page's texts
  back; the PDF has one page.
- An EPS starts "%!PS-Adobe-3.0 EPSF-3.0", has one %%Page and %%Pages: 1,
  a %%BoundingBox of four integers that encloses something, and calls no
  setpagedevice; ps2pdf -dEPSCrop makes a page of the box's size.
Exit 0 when all holds, 1 with the reasons, 77 when a reader is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

for prog in ("gs", "ps2pdf", "pdftotext", "pdfinfo"):
    if shutil.which(prog) is None:
        print("missing reader:", prog)
        sys.exit(77)

folder, files = sys.argv[1], sys.argv[2:]
failures = []
NOTES = (r"warning: ICC support is not available",)


def fail(msg):
    failures.append(msg)
    print("FAIL", msg)


def run(cmd, name):
    r = subprocess.run(cmd, capture_output=True)
    err = [ln for ln in r.stderr.decode("utf-8", "replace").splitlines()
           if ln.strip() and not any(re.match(n, ln) for n in NOTES)]
    if r.returncode != 0 or err:
        fail(f"{name}: {os.path.basename(cmd[0])} exits {r.returncode}, says {err[:4]}")
    return r.stdout.decode("utf-8", "replace")


# The categories of the interpreter's resources by the types the comments
# name them with.
CATEGORY = {"font": "Font", "procset": "ProcSet"}
TYPE = {v: k for k, v in CATEGORY.items()}


def header_lists(name, lines):
    """The needed and supplied resources of the header, each a list of
    'type name'."""
    lists = {"DocumentNeededResources": [], "DocumentSuppliedResources": []}
    current = None
    for ln in lines:
        if len(ln) > 255:
            fail(f"{name}: a header line of {len(ln)} characters")
        if ln == "%%EndComments":
            break
        m = re.match(r"%%(\w+):(.*)", ln)
        if ln.startswith("%%+"):
            if current is None:
                fail(f"{name}: %%+ after no list: {ln!r}")
                continue
            item = ln[3:]
        elif m and m.group(1) in lists:
            current = m.group(1)
            if lists[current]:
                fail(f"{name}: %%{current} twice")
            item = m.group(2)
        else:
            current = None
            continue
        if not re.fullmatch(r" \S+ \S+", item):
            fail(f"{name}: {current} holds {item!r}, not a type and a name")
        lists[current].append(item.strip())
    else:
        fail(f"{name}: no %%EndComments")
    for what, items in lists.items():
        if len(set(items)) != len(items):
            fail(f"{name}: {what} names a resource twice: {items}")
    return lists["DocumentNeededResources"], lists["DocumentSuppliedResources"]


def body_sections(name, lines):
    """The resources of the body's sections and inclusions, in order."""
    begun, included, open_at = [], [], None
    for k, ln in enumerate(lines):
        if ln.startswith("%%BeginResource:"):
            if open_at is not None:
                fail(f"{name}: line {k + 1}: a section begins inside the one of line {open_at}")
            begun.append(ln.split(":", 1)[1].strip())
            open_at = k + 1
        elif ln.startswith("%%EndResource"):
            if open_at is None:
                fail(f"{name}: line {k + 1}: %%EndResource without a section")
            open_at = None
        elif ln.startswith("%%IncludeResource:"):
            included.append(ln.split(":", 1)[1].strip())
    if open_at is not None:
        fail(f"{name}: the section of line {open_at} is not closed")
    return begun, included


# Run before the file: the file's own calls of definefont and
# defineresource told, not those the interpreter makes inside one of them,
# inside a lookup (loading a CMap, say) or inside the marks.
TELLER = r"""
/tv.depth 0 def
/tv.inside { userdict /tv.depth tv.depth 1 add put exec userdict /tv.depth tv.depth 1 sub put }
  bind def
/tv.tell { tv.depth 0 eq { print } { pop } ifelse } bind def
/tv.key { 256 string cvs } bind def
/tv.definefont /definefont load def
/definefont { (DEFINE Font ) 2 index tv.key concatstrings (\n) concatstrings tv.tell
  { tv.definefont } tv.inside } bind def
/tv.defineresource /defineresource load def
/defineresource { (DEFINE ) 1 index tv.key concatstrings ( ) concatstrings 3 index tv.key
  concatstrings (\n) concatstrings tv.tell { tv.defineresource } tv.inside } bind def
/tv.findresource /findresource load def
/findresource { { tv.findresource } tv.inside } bind def
/tv.findfont /findfont load def
/findfont { { tv.findfont } tv.inside } bind def
/tv.selectfont /selectfont load def
/selectfont { { tv.selectfont } tv.inside } bind def
/tv.status { { resourcestatus { pop pop (true) } { (false) } ifelse } tv.inside = } bind def
"""
# Run at the end of the file (inside it: ghostscript runs an EPS in a save
# of its own) and alone: the FontSets and CIDFonts the interpreter has.
HAVE = ("(AFTER) =\n"
        "(*) { (HAVE FontSet ) print = } 256 string /FontSet resourceforall\n"
        "(*) { (HAVE CIDFont ) print = } 256 string /CIDFont resourceforall\n")


def have(sets):
    """HAVE, and the names of the fonts each FontSet of `sets` holds."""
    return HAVE + "".join(f"/{s} /FontSet findresource {{ pop (IN ) print = }} forall\n"
                          for s in sets)


def marked(lines):
    """The file with a mark after each section's start and end and each
    inclusion: the resource's type and name and whether the interpreter has
    it there."""
    out, section = [], None
    for ln in lines:
        out.append(ln)
        m = re.match(r"%%(BeginResource|EndResource|IncludeResource)(?::\s*(\S+) (\S+))?", ln)
        if not m:
            continue
        if m.group(1) == "BeginResource":
            section = m.group(2, 3)
        what = section if m.group(1) == "EndResource" else m.group(2, 3)
        if what is None or what[0] is None:
            continue
        word = {"BeginResource": "BEGIN", "EndResource": "END",
                "IncludeResource": "INCLUDE"}[m.group(1)]
        out.append(f"({word} {what[0]} {what[1]} ) print "
                   f"/{what[1]} /{CATEGORY.get(what[0], what[0])} tv.status")
    return out


def ghostscript(name, *files):
    return run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage"] + list(files), name)


def ask_ghostscript(name, lines, sets):
    """ghostscript's account of the marked file; the FontSets and CIDFonts
    it has after the file that it lacks alone, as (type, name); the names
    of the fonts of the FontSets `sets`."""
    with tempfile.TemporaryDirectory() as tmp:
        parts = {"teller.ps": TELLER, "marked.ps": "\n".join(marked(lines)) + "\n" + have(sets),
                 "alone.ps": HAVE}
        for part, text in parts.items():
            with open(os.path.join(tmp, part), "w", encoding="latin-1") as f:
                f.write(text)
        teller, copy, alone = (os.path.join(tmp, p) for p in parts)
        said = ghostscript(name + " (marked)", teller, copy).splitlines()
        before = set(ghostscript("the interpreter alone", teller, alone).splitlines())
    cut = said.index("AFTER") if "AFTER" in said else len(said)
    after = [ln.split(" ") for ln in said[cut + 1:] if ln not in before]
    added = [w[1] + " " + w[2] for w in after if w[0] == "HAVE" and len(w) == 3]
    in_sets = {w[1] for w in after if w[0] == "IN" and len(w) == 2}
    return said[:cut], added, in_sets


# A lookup of a resource by name: findresource, findfont, selectfont.
LOOKUP = re.compile(r"/(\S+)\s+/(\w+)\s+findresource|/(\S+)\s+findfont|"
                    r"/(\S+)\s+[-\d.]+\s+selectfont")
# Code the file runs from hexadecimal.
HEX_CODE = re.compile(r"/ASCIIHexDecode filter cvx exec\n([0-9A-Fa-f\s]*)>")


def lookups(code):
    """The resources `code` looks up by name, as (offset, 'type name')."""
    out = []
    for m in LOOKUP.finditer(code):
        if m.group(1):
            out.append((m.start(), TYPE.get(m.group(2), m.group(2)) + " " + m.group(1)))
        else:
            out.append((m.start(), "font " + (m.group(3) or m.group(4))))
    return out


def looked_up(text):
    """The resources the file's code looks up by name, in order of their
    offsets (of its filter, for code run from hexadecimal, read up to the
    bytes of a StartData's table)."""
    found = lookups(text)
    for m in HEX_CODE.finditer(text):
        code = bytes.fromhex(re.sub(r"\s", "", m.group(1))).decode("latin-1")
        start = re.search(r"/\S+ (\d+) StartData ", code)
        found += [(m.start(), r) for _, r in lookups(code[:start.end()] if start else code)]
    return sorted(found)


def check_run(name, text, lines, needed, supplied):
    """What ghostscript sees the file define and what its code looks up,
    against the lists."""
    sets = [s.split(" ", 1)[1] for s in supplied if s.startswith("FontSet ")]
    said, added, in_sets = ask_ghostscript(name, lines, sets)
    section, done = None, []
    for ln in said:
        w = ln.split(" ")
        if len(w) == 4 and w[0] in ("BEGIN", "END", "INCLUDE"):
            what, there = w[1] + " " + w[2], w[3] == "true"
            if w[0] == "BEGIN":
                section = what
                if there:
                    fail(f"{name}: {what} is there before its section")
            elif w[0] == "END":
                section = None
                done.append(what)
                if not there:
                    fail(f"{name}: the section of {what} leaves it undefined")
        elif len(w) == 3 and w[0] == "DEFINE":
            what = TYPE.get(w[1], w[1]) + " " + w[2]
            if section is None:
                fail(f"{name}: {what} is defined outside a section")
            elif what != section:
                fail(f"{name}: the section of {section} defines {what}")
        elif ln.strip():
            fail(f"{name}: ghostscript says {ln!r}")
    if done != supplied:
        fail(f"{name}: ghostscript ran through the sections of {done}")
    for what in added:
        if what not in supplied and not (what.startswith("CIDFont ") and
                                         what.split(" ", 1)[1] in in_sets):
            fail(f"{name}: defines {what}, which it does not list (nor a FontSet it lists)")
    # Each lookup: of a resource whose section has ended before it, or of
    # one needed and included before it.
    ends = {}
    for m in re.finditer(r"^%%EndResource", text, re.M):
        begun = text.rfind("%%BeginResource:", 0, m.start())
        ends[text[begun:].split("\n", 1)[0].split(":", 1)[1].strip()] = m.start()
    includes = {m.group(1): m.start()
                for m in re.finditer(r"^%%IncludeResource: (.*)$", text, re.M)}
    for at, what in looked_up(text):
        if what in ends and ends[what] < at:
            continue
        if what in ends:
            fail(f"{name}: looks up {what} before its section ends")
        elif what not in needed:
            fail(f"{name}: looks up {what}, which it neither supplies nor needs")
        elif includes.get(what, len(text)) > at:
            fail(f"{name}: looks up {what} before its %%IncludeResource")
    wanted = {what for _, what in looked_up(text) if what not in ends}
    if wanted != set(needed):
        fail(f"{name}: needs {needed}, looks up {sorted(wanted)} of the interpreter")


def compact(s):
    return re.sub(r"\s+", "", s)


def check_eps(name, lines):
    """The EPS's own rules; the size of its box (the one in hundredths)."""
    if lines[0] != "%!PS-Adobe-3.0 EPSF-3.0":
        fail(f"{name}: starts {lines[0]!r}")
    if sum(ln.startswith("%%Page:") for ln in lines) != 1 or "%%Pages: 1" not in lines:
        fail(f"{name}: not one page")
    box = [ln for ln in lines if ln.startswith("%%BoundingBox:")]
    m = re.fullmatch(r"%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+)", box[0]) if box else None
    if len(box) != 1 or not m:
        fail(f"{name}: bounding boxes {box}")
        return None
    x0, y0, x1, y1 = map(int, m.groups())
    if x1 <= x0 or y1 <= y0:
        fail(f"{name}: an empty bounding box {box[0]}")
    if any(re.search(r"\bsetpagedevice\b", ln) for ln in lines if not ln.startswith("%")):
        fail(f"{name}: calls setpagedevice")
    hires = [ln for ln in lines if ln.startswith("%%HiResBoundingBox:")]
    if len(hires) != 1:
        fail(f"{name}: high-resolution boxes {hires}")
        return None
    h = [float(v) for v in hires[0].split(":", 1)[1].split()]
    if not (x0 <= h[0] < h[2] <= x1 and y0 <= h[1] < h[3] <= y1):
        fail(f"{name}: {hires[0]} is not inside {box[0]}")
    return h[2] - h[0], h[3] - h[1]


def check_file(file):
    path = os.path.join(folder, file)
    name = file
    data = open(path, "rb").read().decode("latin-1")
    lines = data.split("\n")
    needed, supplied = header_lists(name, lines)
    begun, included = body_sections(name, lines)
    if begun != supplied:
        fail(f"{name}: the header supplies {supplied}, the sections are {begun}")
    if included != needed:
        fail(f"{name}: the header needs {needed}, the inclusions are {included}")
    check_run(name, data, lines, needed, supplied)
    eps = file.endswith(".eps")
    box = check_eps(name, lines) if eps else None
    run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", path], name + " (render)")
    pdf = path + ".pdf"
    run(["ps2pdf"] + (["-dEPSCrop"] if eps else []) + [path, pdf], name + " (ps2pdf)")
    if not os.path.exists(pdf):
        return
    got = compact(run(["pdftotext", pdf, "-"], name + " (pdftotext)"))
    for t in open(path + ".txt", encoding="utf-8").read().splitlines():
        if compact(t) not in got:
            fail(f"{name}: {t!r} does not read back from ps2pdf's PDF; read {got[:200]!r}")
    info = run(["pdfinfo", pdf], name + " (pdfinfo)")
    if not re.search(r"^Pages:\s+1$", info, re.M):
        fail(f"{name}: ps2pdf's PDF has not one page")
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+)", info, re.M)
    if box and size and (abs(float(size.group(1)) - box[0]) > 0.02 or
                         abs(float(size.group(2)) - box[1]) > 0.02):
        fail(f"{name}: ps2pdf -dEPSCrop gives a page of {size.group(0)}, the box is {box}")
    print(f"{name}: needs {needed}, supplies {supplied}")


for f in files:
    check_file(f)
sys.exit(1 if failures else 0)
