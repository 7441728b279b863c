"""Reads the files that test_plot_export_texts wrote of pages full of hostile
texts with independent readers, and says whether any text broke any file.

Usage: export_texts_oracle.py FOLDER readers|libreoffice|inkscape. FOLDER
holds manifest.json: for each page its files (PostScript, EPS, PDF, SVG, DXF,
binary CGM), the twin of each (the same page with every sign of syntax in
its texts turned into a plain letter), the texts the page shows (as the
screen shows them), its colours, the screen's own painting of it and where
its texts lie.

Each reader is run once per file, and each run is judged by its exit status
AND its error output (a warning is a failure). The checks:
  parses    the reader reads the file cleanly (one page where it counts pages)
  entities  the texts made nothing of the file's structure: no DSC comment
            (PostScript), no operator or object (PDF), no element or
            attribute (SVG), no entity (DXF), no element (CGM) that the
            twin lacks, and no word of a text outside the format's strings
  colours   every colour the file paints is one of the page's, exactly where
            the format holds colours exactly (white and black included), and
            every colour the screen shows is there
  picture   the reader's picture matches the screen's painting of the page
  text      the text a reader takes from the file is the screen's text: each
            text's start is there, and nothing else (no mark as a letter);
            the texts a page shows whole are there whole, as the screen
            shows them: in the order they read on the line (by ICU's
            bidirectional algorithm, apart from ours), composed (NFC) on
            both sides; each reader's own text: pdftotext of the PDF and of
            ghostscript's PDF of the PostScript and EPS, mutool's, pdftotext
            of the PDFs that rsvg, LibreOffice and Inkscape make of what they
            read, and the DXF's TEXT values
  fonts     every font is embedded, subset, with a Unicode map, and none is a
            Type 3 font (pdffonts)
  glyph texts  every glyph of every font embedded in a PDF, PostScript or EPS
            file has its text: in the PDF's ToUnicode map, in the
            PostScript's GlyphNames2Unicode, and the PostScript's glyph
            names say the text of the map (font_texts.py)
  order     the SVG's text elements in the order of the document hold the
            page's texts in the order of their characters (the order that
            a copy, a search and a screen reader take), each whole or cut
            only where the page cuts it, and nothing else
  glyphs    on the pages of scripts the kit's families have no face for,
            every character of their texts is drawn in a face, none as a
            missing glyph, in mutool's trace of the PDF, of ghostscript's
            PDF of the PostScript and EPS and of rsvg's PDF of the SVG; the
            characters drawn in a face other than the kit's (DejaVu) and
            the missing glyphs are counted for each reader and format
  pieces    the DXF's TEXTs give the page's texts back in turn, each text
            one TEXT or one for each run of one face, their values joined
  direction the DXF's TEXT values of right-to-left paragraphs (by ICU, the
            first strong character) are embedded right to left (U+202B ...
            U+202C) in the file itself, and no other is
Every text a reader takes back holds no U+FFFD and no control character.

A page of scripts needs a face for each of its characters (by fontconfig):
where the system has none, the run exits 77 and names the package.

The reader "structure" is the file's syntax as this script reads it beside
the programs: PostScript's tokens and structure comments, SVG through
Python's XML parser, the elements of the binary CGM.

Faults that are being mended elsewhere stand in KNOWN_FAULTS, one entry per
(format, reader, check), each naming its fault and the pages it shows on:
such a check fails on those pages without failing the run; on any other page
it fails the run, and so does a listed page where it passes, so that the
page (and the entry, once no page is left) is taken out. Exit 0 when every
other check passes, 1 with the reasons otherwise, 77 when a reader is
missing.
"""

import base64
import collections
import concurrent.futures
import html
import json
import logging
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

import unicodedata

import cgm_binary
import font_texts

try:
    import numpy as np
    from PIL import Image
    import ezdxf
    from ezdxf.colors import aci2rgb
    import icu
except ImportError as e:  # pragma: no cover
    print("missing reader:", e)
    sys.exit(77)

# (format, reader, check): the fault it stands for, and the pages it shows
# on, as ("what goes wrong", "page page ..."). None is known now.
KNOWN_FAULTS = {}

MODES = {
    "readers": ["ghostscript", "pdftotext", "pdffonts", "qpdf", "mutool", "rsvg-convert",
                "xmllint", "ezdxf", "structure"],
    "libreoffice": ["libreoffice"],
    "inkscape": ["inkscape"],
}
PROGRAMS = {"ghostscript": "gs", "pdftotext": "pdftotext", "pdffonts": "pdffonts",
            "qpdf": "qpdf", "mutool": "mutool", "rsvg-convert": "rsvg-convert",
            "xmllint": "xmllint", "libreoffice": "soffice", "inkscape": "inkscape"}

folder, mode = sys.argv[1], sys.argv[2]
readers = MODES[mode]
for r in readers:
    prog = PROGRAMS.get(r)
    if prog and shutil.which(prog) is None:
        print("missing reader:", prog)
        sys.exit(77)
# LibreOffice's PDFs are read by ghostscript and pdftotext.
for prog in ("gs", "pdftotext") if mode == "libreoffice" else ():
    if shutil.which(prog) is None:
        print("missing reader:", prog)
        sys.exit(77)

man = json.load(open(os.path.join(folder, "manifest.json")))
# The faces the pages of scripts need (no_face_has, below).
NEEDED = [(t["what"], t["package"], t["text"]) for p in man["pages"] for t in p.get("scripts", [])]
SW, SH = 1200, 800  # the screen's painting of a page
# One run of every reader's and check's outcome:
# (format, reader, check) -> list of (page, ok, detail).
results = collections.defaultdict(list)


def outcome(page, fmt, reader, check, ok, detail=""):
    results[(fmt, reader, check)].append((page, ok, detail))


def run(cmd, timeout=180, env=None):
    """Runs a reader: its exit status, standard output and error output."""
    try:
        p = subprocess.run(cmd, capture_output=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return -1, b"", b"timed out"
    return p.returncode, p.stdout, p.stderr


def clean(rc, out, err, quiet_out=False):
    """'' when a run ended well and said nothing on its error output (nor on
    its standard output when it should be quiet), else what it said."""
    said = err.decode("utf-8", "replace").strip()
    if quiet_out:
        said = (out.decode("utf-8", "replace").strip() + "\n" + said).strip()
    if rc != 0:
        return f"exit {rc}: {said[:300]}"
    return said[:300]


def path(name):
    return os.path.join(folder, name)


# ---------------------------------------------------------------------------
# Pictures

def load(png):
    return np.asarray(Image.open(png).convert("RGB")).astype(np.int16)


def crop_to_screen(img, rect, scale, plain=False):
    """The drawing area of a page rendered at `scale` pixels per page unit,
    resampled to the screen's 1200 x 800 (pixel by pixel when `plain`, for
    a picture drawn without antialiasing whose colours are to be kept)."""
    x, y, w, h = (v * scale for v in rect)
    box = (int(round(x)), int(round(y)), int(round(x + w)), int(round(y + h)))
    im = Image.fromarray(img.astype(np.uint8)).crop(box)
    return np.asarray(im.resize((SW, SH), Image.NEAREST if plain else Image.BILINEAR)
                      ).astype(np.int16)


def blocks(img, n=4):
    h, w = img.shape[0] // n * n, img.shape[1] // n * n
    return img[:h, :w].reshape(h // n, n, w // n, n, 3).mean(axis=(1, 3))


def nearest(a, b):
    """For each cell of a, how far its colour lies from the closest of b's
    cells around it (a channel's difference)."""
    h, w, _ = a.shape
    pad = np.pad(b, ((1, 1), (1, 1), (0, 0)), mode="edge")
    best = np.full((h, w), 1e9)
    for dy in range(3):
        for dx in range(3):
            best = np.minimum(best, np.abs(a - pad[dy:dy + h, dx:dx + w]).max(axis=2))
    return best


_blocks = {}


def page_blocks(screen):
    key = id(screen)
    if key not in _blocks:
        _blocks[key] = blocks(screen)
    return _blocks[key]


def picture_differs(img, screen, level=100, allowed=1, ignore=None):
    """Where the picture and the screen differ: cells of 4 x 4 pixels whose
    mean colour lies more than `level` from every cell around the same place
    in the other picture, either way (so that what is missing counts as
    much as what is too much, and an edge a few pixels apart does not); ''
    when no more than `allowed` cells do. One mark of the plot missing makes
    two such cells."""
    if img.shape != screen.shape:
        return f"a picture of {img.shape[1]} x {img.shape[0]}"
    a, b = blocks(img), page_blocks(screen)
    d = np.maximum(nearest(a, b), nearest(b, a))
    bad = d > level
    if ignore is not None:
        bad &= ~ignore
    if bad.sum() <= allowed:
        return ""
    ys, xs = np.nonzero(bad)
    return (f"{bad.sum()} cells of the picture differ from the screen's, around "
            f"x {4 * int(np.median(xs))}, y {4 * int(np.median(ys))}")


def colours_of(img, border=3):
    inner = img[border:-border, border:-border]
    flat = inner.reshape(-1, 3).astype(np.int32)
    keys = flat[:, 0] * 65536 + flat[:, 1] * 256 + flat[:, 2]
    vals, counts = np.unique(keys, return_counts=True)
    return {(int(v) >> 16, (int(v) >> 8) & 255, int(v) & 255): int(c)
            for v, c in zip(vals, counts)}


def colour_faults(img, page):
    """For a picture drawn without antialiasing: colours that are none of the
    page's, and colours the screen shows that are missing."""
    want = {tuple(c) for c in page["colours"]}
    got = colours_of(img)
    foreign = {c: n for c, n in got.items() if c not in want}
    shown = page["screen_colours"]
    missing = [c for c in want if shown.get(c, 0) >= 30 and got.get(c, 0) == 0]
    out = []
    if foreign:
        top = sorted(foreign.items(), key=lambda kv: -kv[1])[:4]
        out.append(f"{sum(foreign.values())} pixels of colours the page has not: {top}")
    if missing:
        out.append(f"the page's colours {missing} are not there")
    return "; ".join(out)


# ---------------------------------------------------------------------------
# Texts

def squeeze(s):
    """A text with its runs of blanks as one and each run of marks in the
    order of their code points: marks are drawn at one point, and a reader
    that puts a line's glyphs in the order of their places takes them in any
    order (ghostscript's PDF moves them by a hundredth of a point)."""
    s = re.sub(r"\s+", " ", s).strip()
    return re.sub(r"[\u0300-\u036f\u0483-\u0489\u0591-\u05c7\u0610-\u061a\u064b-\u065f]+",
                  lambda m: "".join(sorted(m.group(0))), s)


# The marks of direction a reader may put around a run (pdftotext does
# around each right-to-left word): no letters of the text.
BIDI_CONTROLS = re.compile("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")
# The marks that embed, override or isolate a run: a text that holds one
# reads in an order of its own.
EXPLICIT = re.compile("[\u202a-\u202e\u2066-\u2069]")


def nfc(s):
    return unicodedata.normalize("NFC", s)


def visual(text):
    """The code points of a text in the order they show on the line, left to
    right, by ICU's bidirectional algorithm: the paragraph's direction from
    its first strong character."""
    b = icu.Bidi()
    b.setPara(icu.UnicodeString(text), icu.Bidi.DEFAULT_LTR)
    # ICU's own removal of controls takes joiners too, which are text.
    return BIDI_CONTROLS.sub("", str(b.writeReordered(0)))


def lines_shown(text):
    """What pdftotext took from a file, each line in the order it shows:
    pdftotext writes a line's words in that order, each run of right-to-left
    letters in the order of its text inside an embedding (U+202B ...
    U+202C), which is turned round here; the marks of direction that
    glyphs stand for are left out with its own."""
    def shown(line):
        return BIDI_CONTROLS.sub("", re.sub("\u202b([^\u202b\u202c]*)\u202c",
                                            lambda m: m.group(1)[::-1], line))
    return "\n".join(shown(line) for line in text.splitlines())


FACES_HAVE = {}


def no_face_has(c):
    """Whether no face of this machine has a glyph for a code point (by
    fontconfig): a reader that sets a text in faces of its own draws a box
    for it, which is no letter."""
    if c not in FACES_HAVE:
        rc, so, _ = run(["fc-list", f":charset={ord(c):x}", "family"])
        FACES_HAVE[c] = rc == 0 and bool(so.strip())
    return not FACES_HAVE[c]


def no_face_for(text):
    """The characters of a text that no face of this machine has, but
    blanks and format characters."""
    return [c for c in text if not c.isspace() and unicodedata.category(c) != "Cf" and
            no_face_has(c)]


LACKING = [f"the {what} text ({''.join(no_face_for(text))!r}, Debian's {package})"
           for what, package, text in NEEDED if no_face_for(text)]
if LACKING:
    print("no face for " + "; ".join(dict.fromkeys(LACKING)))
    sys.exit(77)


def selector(c):
    return 0xFE00 <= ord(c) <= 0xFE0F or 0xE0100 <= ord(c) <= 0xE01EF


def without_unset(s):
    """A text as a reader that sets it anew in faces of its own can keep it:
    without the code points that no face has, nor the format characters
    (joiners) between them, nor the variation selectors (which show nothing
    of their own and which such a reader's PDF leaves out with the glyph
    they select), nor blanks (the reader places its own glyphs,
    and a blank taken back from them stands where its glyphs leave a gap),
    the contextual forms of Arabic letters (Unicode's presentation forms,
    which some readers write for the glyphs they set) as the letters."""
    s = "".join(unicodedata.normalize("NFKC", c) if 0xFB50 <= ord(c) <= 0xFDFF or
                0xFE70 <= ord(c) <= 0xFEFF else c for c in s)
    return "".join(c for c in s if not (no_face_has(c) or unicodedata.category(c) == "Cf" or
                                        selector(c) or c.isspace()))


def holds_rtl(t):
    return any(unicodedata.bidirectional(c) in ("R", "AL") for c in t)


def turned(t):
    """Whether a text holds a right-to-left letter or a mark that embeds,
    overrides or isolates a run: a text of which some runs read turned."""
    return holds_rtl(t) or bool(EXPLICIT.search(t))


# A bracket as the one of its pair: for a reader that takes a bracket of a
# right-to-left run back as the bracket it shows (mirrored).
ONE_OF_PAIR = str.maketrans(")]}>", "([{<")


def whole_faults(shown, page, latin1_only=False, sets_anew=False, rtl=True,
                 brackets_shown=False, unheld=()):
    """The texts the page shows whole against what a reader took from the
    file, both as the line shows them: each must be there, composed as the
    screen's is. `shown` is the reader's text in visual order; with
    `latin1_only` texts beyond Latin-1 need not be there (a binary CGM
    draws them as outlines); with `sets_anew` (a reader that sets the
    texts in faces of its own) code points no face has, and blanks, need
    not be there; without `rtl` texts with runs that read turned need not
    be there; with `brackets_shown` a bracket stands for either of its
    pair; the texts `unheld` need not be there."""
    got = squeeze(nfc(BIDI_CONTROLS.sub("", shown)))
    if sets_anew:
        got = without_unset(got)
    if brackets_shown:
        got = got.translate(ONE_OF_PAIR)
    missing = []
    for t in page.get("whole", []):
        if (latin1_only and any(ord(c) > 0xFF for c in t)) or (not rtl and turned(t)) or \
                t in unheld:
            continue
        want = squeeze(nfc(visual(t)))
        if sets_anew:
            want = without_unset(want)
        if brackets_shown:
            want = want.translate(ONE_OF_PAIR)
        if want not in got:
            missing.append(want)
    return f"{len(missing)} whole texts not as the screen shows them: {missing[:3]}" if missing \
        else ""


def in_turn(pieces, text, gap):
    """Whether the pieces stand in the text one after the other, with at
    most `gap` characters between two (and a blank where there is none)."""
    for at in [m.start() for m in re.finditer(re.escape(pieces[0]), text)] if pieces else []:
        end = at + len(pieces[0])
        for piece in pieces[1:]:
            found = text.find(piece, end, end + len(piece) + max(gap, 1))
            if found < 0:
                break
            end = found + len(piece)
        else:
            return True
    return not pieces


def text_faults(got, page, upright_only=False, sets_anew=False, latin1_only=False, unheld=()):
    """The text a reader took from a file against the page's texts: the
    start of each text (what the screen shows of it at least) must be there,
    and no letter more than the texts hold. With `upright_only` the turned
    texts need not be there (a binary CGM draws them as outlines), nor the
    texts `unheld`."""
    got = nfc(BIDI_CONTROLS.sub("", got))
    if sets_anew:
        got = without_unset(got)
    flat = squeeze(got)
    missing = []
    for t in page["texts"]:
        start = squeeze(nfc(t["text"]))[:12].strip()
        if (upright_only and t["angle"] % 360) or \
                (latin1_only and any(ord(c) > 0xFF for c in start)) or \
                holds_rtl(start) or EXPLICIT.search(t["text"]) or t["text"] in unheld:
            continue
        # A text's gaps of several blanks part its words for a reader that
        # sets them anew, which may read another text of the line between.
        pieces, left = [], len(start)
        for piece in re.split(r"\s{2,}", nfc(t["text"]).strip()):
            piece = squeeze(piece)[:left]
            if piece and left > 0:
                pieces.append(without_unset(piece) if sets_anew else piece)
                left -= len(piece) + 1
        if start and not in_turn(pieces, flat, 12 if sets_anew else 0):
            missing.append(start)
    have = collections.Counter(c for t in page["texts"] for c in nfc(t["text"])
                               if not c.isspace())
    extra = collections.Counter(c for c in got if not c.isspace()) - have
    out = []
    if missing:
        out.append(f"{len(missing)} texts missing, as {missing[:3]}")
    wrong = [c for c in got if c == "\ufffd" or (unicodedata.category(c) == "Cc" and
                                                 c not in "\n\r\t\f")]
    if wrong:
        out.append(f"{len(wrong)} replacement or control characters: {''.join(wrong[:8])!r}")
    if extra:
        out.append(f"{sum(extra.values())} letters no text has: {''.join(list(extra)[:20])!r}")
    return "; ".join(out)


def text_outcome(page, fmt, reader, shown, upright_only=False, latin1_only=False,
                 sets_anew=False, rtl=True, brackets_shown=False, unheld=()):
    """The text check of a reader's text, in the order the lines show it."""
    d = "; ".join(x for x in (text_faults(shown, page, upright_only, sets_anew, latin1_only,
                                          unheld),
                              whole_faults(shown, page, latin1_only, sets_anew, rtl,
                                           brackets_shown, unheld)) if x)
    outcome(page["name"], fmt, reader, "text", not d, d)


def pdf_text(pdf):
    """pdftotext's text of a PDF, each line in the order it shows; None when
    it reads none."""
    rc, so, _ = run(["pdftotext", "-enc", "UTF-8", pdf, "-"])
    return lines_shown(so.decode("utf-8", "replace")) if rc == 0 else None


DRAWN = collections.defaultdict(lambda: [0, 0])  # (format, reader) -> [fallback, missing]


def check_glyphs(page, fmt, reader, pdf):
    """mutool's trace of a PDF: every character of the page's scripts drawn
    in a face, none as a missing glyph; counts the characters drawn in a
    face other than the kit's and the missing ones."""
    if not page.get("scripts"):
        return
    rc, so, se = run(["mutool", "draw", "-q", "-F", "trace", "-o", "-", pdf])
    if rc != 0:
        outcome(page["name"], fmt, reader, "glyphs", False, clean(rc, so, se))
        return
    drawn = collections.defaultdict(list)  # character -> [(font, glyph)]
    font, glyph = "", None
    for line in so.decode("utf-8", "replace").splitlines():
        m = re.search(r'<span font="([^"]*)"', line)
        if m:
            font, glyph = m.group(1), None
        m = re.search(r'<g unicode="([^"]*)"( glyph="([^"]*)")?', line)
        if m:
            # A character without a glyph of its own is one more of the
            # characters the glyph before it stands for (a conjunct).
            glyph = m.group(3) if m.group(2) else glyph
            if glyph is not None:
                drawn[html.unescape(m.group(1))].append((font, glyph))
    wanted = collections.Counter(c for t in page["scripts"] for c in nfc(t["text"])
                                 if not c.isspace() and unicodedata.category(c) != "Cf")
    fallback = missing = 0
    lacking = []
    for c, n in wanted.items():
        glyphs = drawn.get(c, [])
        # A vowel drawn in two parts whose glyphs stand for its parts (its
        # decomposition: canonical in the kit's files, as the Bengali O;
        # by compatibility in cairo's PDF of what rsvg shaped, as Thai SARA
        # AM) is drawn where each part is.
        parts = unicodedata.normalize("NFKD", c)
        if len(glyphs) < n and len(parts) > 1 and all(p in drawn for p in parts):
            glyphs = min((drawn[p] for p in parts), key=len)
        good = [f for f, g in glyphs if g not in ("0", ".notdef")]
        missing += max(0, n - len(good))
        fallback += min(n, sum(1 for f in good if "DejaVu" not in f))
        if len(good) < n:
            lacking.append(c)
    DRAWN[(fmt, reader)][0] += fallback
    DRAWN[(fmt, reader)][1] += missing
    outcome(page["name"], fmt, reader, "glyphs", not lacking,
            f"{missing} characters drawn as the missing glyph or not at all: {''.join(lacking)!r}")


def canaries(tokens):
    """Words of the texts that reached a file's syntax outside its strings."""
    return [t for t in tokens if "injected" in t.lower()]


# ---------------------------------------------------------------------------
# PostScript and PDF syntax

PS_TOKEN = re.compile(rb"""
    (?P<ws>\s+) | (?P<comment>%[^\r\n]*) | (?P<hex><[0-9A-Fa-f\s]*>) |
    (?P<dict><<|>>) | (?P<delim>[\[\]{}]) | (?P<open>\() |
    (?P<name>/?[^\s()<>\[\]{}/%]+)
""", re.X)


def ps_tokens(data):
    """The names and operators of PostScript or PDF content outside strings
    and comments, and the keywords of the document structure comments (the
    lines that start with %% or %!, which readers of the structure take
    line by line, strings or not; a line that goes on with a list, %%+, by
    that mark), in order."""
    words, at, n = [], 0, len(data)
    dsc = [re.split(rb"[:\s]", ln, 1)[0].decode("latin-1")
           for ln in re.split(rb"\r\n|\r|\n", data) if ln.startswith((b"%%", b"%!"))]
    while at < n:
        if data[at:at + 1] == b"(":
            depth, at = 1, at + 1
            while at < n and depth:
                c = data[at:at + 1]
                if c == b"\\":
                    at += 2
                    continue
                depth += c == b"("
                depth -= c == b")"
                at += 1
            continue
        m = PS_TOKEN.match(data, at)
        if not m:
            at += 1
            continue
        text = m.group(0)
        if m.lastgroup == "name":
            t = text.decode("latin-1")
            if not re.fullmatch(r"[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", t):
                words.append(t)
        at = m.end()
    return words, dsc


def ps_page_words(data):
    """ps_tokens of a PostScript file without its font resources, whose
    glyphs depend on the letters a text has, and with the tag of each
    subset font (six capitals and a plus, made from the glyphs it holds) the
    same for all."""
    kept = re.sub(rb"%%BeginResource:.*?%%EndResource", b"", data, flags=re.S)
    return ps_tokens(re.sub(rb"/[A-Z]{6}\+", b"/SUBSET+", kept))


def pdf_json(file):
    rc, out, err = run(["qpdf", "--json", "--json-stream-data=inline",
                        "--decode-level=generalized", file])
    if rc not in (0, 3):
        return None
    return json.loads(out)


def pdf_page_contents(doc):
    """The decoded content streams of the PDF's pages (qpdf's JSON)."""
    objs = doc["qpdf"][1]
    out = []

    def stream(ref):
        o = objs.get("obj:" + ref, {})
        if "stream" in o and "data" in o["stream"]:
            return base64.b64decode(o["stream"]["data"])
        return b""
    for k, v in objs.items():
        val = v.get("value", {})
        if isinstance(val, dict) and val.get("/Type") == "/Page":
            c = val.get("/Contents")
            refs = c if isinstance(c, list) else [c]
            for r in refs:
                if isinstance(r, str):
                    out.append(stream(r))
    return b"\n".join(out)


# ---------------------------------------------------------------------------
# Readers

def render_gs(file, fmt, entry, antialias):
    """Ghostscript's picture of a PostScript, EPS or PDF page, with or
    without antialiasing (the drawing area at the screen's size); what went
    wrong ('' when nothing) and the picture."""
    x, y, w, h = entry["rect"]
    scale = SW / w
    stem = entry["file"] + (".gs-aa-" if antialias else ".gs-")
    bits = "4" if antialias else "1"
    pattern = re.escape(stem) + r"\d+\.png"
    for old in os.listdir(folder):
        if re.fullmatch(pattern, old):
            os.remove(path(old))
    cmd = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
           f"-r{72 * scale:.4f}", f"-dTextAlphaBits={bits}", f"-dGraphicsAlphaBits={bits}",
           f"-sOutputFile={path(stem)}%d.png"]
    if fmt == "eps":
        cmd.append("-dEPSCrop")
    rc, so, se = run(cmd + [file])
    said = clean(rc, so, se, quiet_out=True)
    pages = sorted(p for p in os.listdir(folder) if re.fullmatch(pattern, p))
    if not said and len(pages) != 1:
        said = f"{len(pages)} pages"
    if not pages:
        return said or "no picture", None
    img = load(path(pages[0]))
    return said, crop_to_screen(img, [0, 0, w, h] if fmt == "eps" else entry["rect"], scale,
                                plain=not antialias)


def check_ghostscript(page, entry):
    """The picture antialiased as the screen is; the colours drawn without."""
    fmt, file = entry["format"], path(entry["file"])
    said, img = render_gs(file, fmt, entry, antialias=True)
    outcome(page["name"], fmt, "ghostscript", "parses", not said, said)
    if img is not None:
        d = picture_differs(img, page["screen_img"])
        outcome(page["name"], fmt, "ghostscript", "picture", not d, d)
    said, img = render_gs(file, fmt, entry, antialias=False)
    if img is not None:
        d = colour_faults(img, page)
        outcome(page["name"], fmt, "ghostscript", "colours", not d, d)
    if fmt in ("ps", "eps"):
        # The texts as ghostscript's PDF of the file holds them.
        pdf = path(entry["file"] + ".gs.pdf")
        rc, so, se = run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                          f"-sOutputFile={pdf}"] + (["-dEPSCrop"] if fmt == "eps" else []) + [file])
        shown = pdf_text(pdf) if rc == 0 and os.path.exists(pdf) else None
        if shown is None:
            outcome(page["name"], fmt, "ghostscript", "text", False, "no PDF of the file")
        else:
            text_outcome(page, fmt, "ghostscript", shown)
            check_glyphs(page, fmt, "ghostscript", pdf)


def check_poppler(page, entry):
    file = path(entry["file"])
    name = page["name"]
    rc, so, se = run(["pdftotext", "-enc", "UTF-8", file, "-"])
    said = clean(rc, so, se)
    outcome(name, "pdf", "pdftotext", "parses", not said, said)
    if rc == 0:
        text_outcome(page, "pdf", "pdftotext", lines_shown(so.decode("utf-8", "replace")))
    rc, so, se = run(["pdffonts", file])
    said = clean(rc, so, se)
    outcome(name, "pdf", "pdffonts", "parses", not said, said)
    if rc == 0:
        bad = []
        for line in so.decode("utf-8", "replace").splitlines()[2:]:
            cols = line.split()
            if len(cols) < 5:
                continue
            emb, sub, uni = cols[-5], cols[-4], cols[-3]
            kind = "Type 3" if "Type 3" in line else ""
            if kind or emb != "yes" or sub != "yes" or uni != "yes":
                bad.append(f"{cols[0]} ({'Type 3, ' if kind else ''}emb {emb} sub {sub} "
                           f"uni {uni})")
        outcome(name, "pdf", "pdffonts", "fonts", not bad, f"{len(bad)} fonts: {bad[:3]}")
    # pdftoppm draws without antialiasing for the colours.
    out = path(entry["file"] + ".poppler")
    rc, so, se = run(["pdftoppm", "-r", f"{72 * SW / entry['rect'][2]:.4f}", "-aa", "no",
                      "-aaVector", "no", "-png", "-singlefile", file, out])
    said = clean(rc, so, se)
    if not said:
        img = crop_to_screen(load(out + ".png"), entry["rect"], SW / entry["rect"][2], plain=True)
        d = colour_faults(img, page)
        outcome(name, "pdf", "pdftotext", "colours", not d, d)


def check_qpdf(page, entry, twin):
    name, file = page["name"], path(entry["file"])
    rc, so, se = run(["qpdf", "--check", file])
    text = so.decode("utf-8", "replace")
    said = clean(rc, so, se)
    if not said and ("WARNING" in text or "No syntax or stream encoding errors" not in text):
        said = text.strip()[-300:]
    rc2, n, _ = run(["qpdf", "--show-npages", file])
    if not said and n.strip() != b"1":
        said = f"{n.strip().decode()} pages"
    outcome(name, "pdf", "qpdf", "parses", not said, said)
    doc, tw = pdf_json(file), pdf_json(path(twin))
    if doc is None or tw is None:
        outcome(name, "pdf", "qpdf", "entities", False, "qpdf gives no objects")
        return
    mine, _ = ps_tokens(pdf_page_contents(doc))
    theirs, _ = ps_tokens(pdf_page_contents(tw))
    keys = [k for o in doc["qpdf"][1].values() for k in json.dumps(o).split('"')]
    faults = []
    if canaries(mine) or canaries(keys):
        faults.append(f"words of the texts as operators or keys: {canaries(mine + keys)[:3]}")
    diff = collections.Counter(mine) - collections.Counter(theirs)
    if diff:
        faults.append(f"operators the twin has not: {dict(diff.most_common(5))}")
    outcome(name, "pdf", "qpdf", "entities", not faults, "; ".join(faults))
    d = font_texts.pdf_faults(doc)
    outcome(name, "pdf", "qpdf", "glyph texts", not d, d)


def check_mutool(page, entry):
    name, file = page["name"], path(entry["file"])
    out = path(entry["file"] + ".mutool.png")
    rc, so, se = run(["mutool", "draw", "-q", "-A", "0", "-r", f"{72 * SW / entry['rect'][2]:.4f}",
                      "-o", out, file])
    # This build of mutool has no colour management and says so for any file.
    se = b"\n".join(ln for ln in se.splitlines() if ln.strip() != b"warning: ICC support is not available")
    said = clean(rc, so, se)
    if not said and so.strip():
        said = so.decode("utf-8", "replace").strip()[:300]
    outcome(name, "pdf", "mutool", "parses", not said, said)
    if os.path.exists(out):
        img = crop_to_screen(load(out), entry["rect"], SW / entry["rect"][2], plain=True)
        d = colour_faults(img, page)
        outcome(name, "pdf", "mutool", "colours", not d, d)
    # mutool writes each line's characters in the order they show.
    rc, so, se = run(["mutool", "draw", "-q", "-F", "txt", "-o", "-", file])
    if rc == 0:
        text_outcome(page, "pdf", "mutool", so.decode("utf-8", "replace"))
    else:
        outcome(name, "pdf", "mutool", "text", False, clean(rc, so, se))
    check_glyphs(page, "pdf", "mutool", file)


def svg_structure(file):
    """The tags outside <defs> and every tag and attribute name of an SVG."""
    tree = ET.parse(file)
    outside, names = collections.Counter(), []

    def walk(el, in_defs):
        tag = el.tag.split("}")[-1]
        names.append(tag)
        names.extend(a.split("}")[-1] for a in el.attrib)
        if not in_defs:
            outside[tag] += 1
        for child in el:
            walk(child, in_defs or tag == "defs")
    walk(tree.getroot(), False)
    return outside, names, tree


def svg_colours(tree):
    out = set()
    for el in tree.iter():
        vals = [el.attrib.get(a, "") for a in ("fill", "stroke", "stop-color", "color")]
        vals += re.findall(r"(?:fill|stroke)\s*:\s*([^;]+)", el.attrib.get("style", ""))
        for v in vals:
            v = v.strip().lower()
            m = re.fullmatch(r"#([0-9a-f]{6})", v)
            if m:
                out.add(tuple(int(m.group(1)[i:i + 2], 16) for i in (0, 2, 4)))
            elif re.fullmatch(r"#([0-9a-f]{3})", v):
                out.add(tuple(17 * int(c, 16) for c in v[1:]))
            elif v.startswith("rgb("):
                out.add(tuple(int(float(p)) for p in re.findall(r"[\d.]+", v)[:3]))
            elif v and v not in ("none", "currentcolor", "inherit") and not v.startswith("url("):
                out.add(v)
    return out


def svg_order_faults(tree, page):
    """The characters of the SVG's text elements, in the order of the
    document, against the page's texts in the order the page draws them,
    each in the order of its characters: each text's start (all of it on a
    page that shows it whole, none of it where it lies off the page) and
    nothing between them, composed, without blanks (a right-to-left run is
    placed without the blanks at its ends) and without the marks of
    direction a writer puts around a run."""
    def plain(s):
        return re.sub(r"\s+", "", nfc(BIDI_CONTROLS.sub("", s)))
    got = plain("".join("".join(el.itertext()) for el in tree.iter()
                        if el.tag.split("}")[-1] == "text"))
    whole = {plain(t) for t in page.get("whole", [])}
    at = 0
    for t in page["texts"]:
        want = plain(t["text"])
        n = 0
        while n < len(want) and at + n < len(got) and got[at + n] == want[n]:
            n += 1
        if want in whole and n < len(want):
            return (f"{want[:40]!r} is not whole in the order of its characters: "
                    f"{got[at:at + 40]!r}")
        at += n
    if at < len(got):
        return f"the texts do not follow each other in their order from {got[at:at + 40]!r}"
    return ""


def goes_on(before, c):
    """Whether a character goes on from the one before it in what a reader
    shapes as one piece: one grapheme cluster by Unicode's rules (ICU's
    properties: an extending character or a spacing mark, as Thai SARA AM),
    a joiner or what follows one, the letter after a virama."""
    gcb = icu.Char.getIntPropertyValue(c, icu.UProperty.GRAPHEME_CLUSTER_BREAK)
    return (gcb in (icu.UGraphemeClusterBreak.EXTEND, icu.UGraphemeClusterBreak.SPACING_MARK,
                    icu.UGraphemeClusterBreak.ZWJ) or c in "\u200c\u200d" or
            before in "\u200c\u200d" or unicodedata.combining(before) == 9)


def svg_placed_faults(tree):
    """The characters an SVG places by a number of their element's x list
    that go on from the one before them there: a reader shapes each placed
    character apart (Inkscape sets a vowel sign so placed on a dotted
    circle of its own). A span of another face, or of unseen characters,
    places its first."""
    bad = []
    for el in tree.iter():
        if el.tag.split("}")[-1] not in ("text", "tspan"):
            continue
        t = el.text or ""
        xs = len(el.attrib.get("x", "").split())
        bad += [t[k - 1:k + 1] for k in range(1, min(xs, len(t))) if goes_on(t[k - 1], t[k])]
    return f"{len(bad)} characters placed apart from the one they go on from: {bad[:4]}" \
        if bad else ""


def check_svg(page, entry, twin):
    name, file = page["name"], path(entry["file"])
    rc, so, se = run(["xmllint", "--noout", file])
    said = clean(rc, so, se)
    outcome(name, "svg", "xmllint", "parses", not said, said)
    out = path(entry["file"] + ".rsvg.png")
    pw, ph = entry["page"]
    rc, so, se = run(["rsvg-convert", "-w", str(int(pw)), "-h", str(int(ph)), "-o", out, file])
    said = clean(rc, so, se)
    outcome(name, "svg", "rsvg-convert", "parses", not said, said)
    if not said:
        img = crop_to_screen(load(out), entry["rect"], 1.0)
        d = picture_differs(img, page["screen_img"])
        outcome(name, "svg", "rsvg-convert", "picture", not d, d)
        # The texts as rsvg lays them out, in the PDF it makes of the file.
        pdf = path(entry["file"] + ".rsvg.pdf")
        rc, so, se = run(["rsvg-convert", "-f", "pdf", "-o", pdf, file])
        shown = pdf_text(pdf) if rc == 0 else None
        if shown is None:
            outcome(name, "svg", "rsvg-convert", "text", False, clean(rc, so, se))
        else:
            text_outcome(page, "svg", "rsvg-convert", shown, sets_anew=True)
            check_glyphs(page, "svg", "rsvg-convert", pdf)
    try:
        mine, names, tree = svg_structure(file)
        theirs, _, _ = svg_structure(path(twin))
    except ET.ParseError as e:
        outcome(name, "svg", "structure", "entities", False, f"not XML: {e}")
        return
    faults = []
    if canaries(names):
        faults.append(f"elements or attributes of the texts: {canaries(names)[:3]}")
    diff = mine - theirs
    if diff:
        faults.append(f"elements the twin has not: {dict(diff)}")
    outcome(name, "svg", "structure", "entities", not faults, "; ".join(faults))
    d = svg_order_faults(tree, page)
    outcome(name, "svg", "structure", "order", not d, d)
    d = svg_placed_faults(tree)
    outcome(name, "svg", "structure", "placed", not d, d)
    want = {tuple(c) for c in page["colours"]}
    got = svg_colours(tree)
    foreign = [c for c in got if c not in want]
    outcome(name, "svg", "structure", "colours", not foreign,
            f"colours the page has not: {foreign[:4]}")


def check_ps(page, entry, twin):
    """The document structure and the operators of PostScript and EPS."""
    fmt, name = entry["format"], page["name"]
    data, tw = open(path(entry["file"]), "rb").read(), open(path(twin), "rb").read()
    words, dsc = ps_page_words(data)
    twords, tdsc = ps_page_words(tw)
    faults = []
    if dsc != tdsc:
        extra = collections.Counter(dsc) - collections.Counter(tdsc)
        faults.append(f"document structure comments the twin has not: {dict(extra)}"
                      if extra else "the document structure differs from the twin's")
    if canaries(words):
        faults.append(f"words of the texts as operators: {canaries(words)[:3]}")
    diff = collections.Counter(words) - collections.Counter(twords)
    if diff:
        faults.append(f"operators the twin has not: {dict(diff.most_common(5))}")
    outcome(name, fmt, "structure", "entities", not faults, "; ".join(faults))
    d = font_texts.ps_faults(data)
    outcome(name, fmt, "structure", "glyph texts", not d, d)


class Said(logging.Handler):
    """What ezdxf says through its log while it reads a file."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.lines = []

    def emit(self, record):
        self.lines.append(record.getMessage())


def dxf_entities(file):
    doc = ezdxf.readfile(file)
    return doc, [(e.dxftype(), e.dxf.get("layer", ""), e.dxf.get("color", 256),
                  e.dxf.get("true_color", None)) for e in doc.modelspace()]


def dxf_colours(doc):
    """The colours the entities are drawn in: an entity's true colour where
    it has one (which every colour of the page is, exactly), else its
    index's; an insert of a block, the colours of the block's entities."""
    def colour(e):
        true, index = e.dxf.get("true_color", None), e.dxf.get("color", 256)
        if true is not None:
            return {(true >> 16 & 255, true >> 8 & 255, true & 255)}
        if e.dxftype() == "INSERT":
            return set().union(*(colour(b) for b in doc.blocks.get(e.dxf.name)))
        return {aci2rgb(index) if 0 < index < 256 else f"index {index}"}
    return set().union(*(colour(e) for e in doc.modelspace()))


def dxf_text(value):
    """What a TEXT's value stands for: without the embedding of a paragraph
    right to left, the word joiners that break "%%" and "\\U", and the
    U+009E (and the word joiner at the end) after a caret."""
    if value.startswith("\u202b") and value.endswith("\u202c"):
        value = value[1:-1]
    value = value.replace("^\u009e", "^")
    return re.sub("([%\\\\^])\u2060", r"\1", value)


def dxf_groups(values, texts):
    """The TEXTs (their indices) of each text in turn, whose values joined
    give it, and what went wrong."""
    groups, wrong, k = [], [], 0
    for t in texts:
        got, group = "", []
        while got != t and k < len(values) and t.startswith(got + dxf_text(values[k])) \
                and dxf_text(values[k]):
            got += dxf_text(values[k])
            group.append(k)
            k += 1
        if got != t:
            wrong.append(f"the TEXTs of {t[:20]!r} give {got[:20]!r}")
            return groups, wrong
        groups.append(group)
    if k != len(values):
        wrong.append(f"{len(values) - k} TEXTs after the page's {len(texts)} texts")
    return groups, wrong


def check_dxf(page, entry, twin):
    name, file = page["name"], path(entry["file"])
    said = Said()
    logging.getLogger("ezdxf").addHandler(said)
    try:
        doc, mine = dxf_entities(file)
        auditor = doc.audit()
        problems = [str(e.message) for e in auditor.errors + auditor.fixes]
    except Exception as e:  # noqa: BLE001 - any refusal of the reader
        outcome(name, "dxf", "ezdxf", "parses", False, f"{type(e).__name__}: {e}")
        return
    finally:
        logging.getLogger("ezdxf").removeHandler(said)
    problems += said.lines
    outcome(name, "dxf", "ezdxf", "parses", not problems, f"{problems[:3]}")
    _, theirs = dxf_entities(path(twin))
    faults = []
    if [e[0] for e in mine] != [e[0] for e in theirs]:
        extra = collections.Counter(e[0] for e in mine) - collections.Counter(e[0] for e in theirs)
        faults.append(f"{len(mine)} entities where the twin has {len(theirs)}: more {dict(extra)}")
    if canaries([e[1] for e in mine]) or any("INJECTED" in str(e) for e in mine):
        faults.append("an entity of the texts")
    outcome(name, "dxf", "ezdxf", "entities", not faults, "; ".join(faults))
    # The TEXTs of each text of the page that draws: one, or one for each
    # run of one face of a text of several; joined they give it back.
    entities = [e for e in doc.modelspace() if e.dxftype() == "TEXT"]
    drawn = [t["text"] for t in page["texts"] if t["text"]]
    groups, wrong = dxf_groups([e.dxf.text for e in entities], drawn)
    outcome(name, "dxf", "ezdxf", "pieces", not wrong, "; ".join(wrong[:3]))
    # Each text as it is written (in the order of its characters), as it
    # shows on its line. The writer breaks a "%%" and a "\\U" of a text
    # with a word joiner, which shows nothing, so that no reader takes them
    # for its codes.
    lines = [visual("".join(entities[k].plain_text() for k in g).replace("\u2060", ""))
             for g in groups]
    text_outcome(page, "dxf", "ezdxf", "\n".join(lines))
    # The TEXT values as the file holds them: each of a paragraph right to
    # left (by its first strong character) embedded right to left, and no
    # other.
    wrong = []
    for g, t in zip(groups, drawn):
        strong = [unicodedata.bidirectional(c) for c in t
                  if unicodedata.bidirectional(c) in ("L", "R", "AL")]
        rtl = bool(strong) and strong[0] != "L"
        for k in g:
            value = entities[k].dxf.text
            wrapped = value.startswith("\u202b") and value.endswith("\u202c")
            if rtl != wrapped:
                wrong.append(f"{t[:20]!r} {'not ' if rtl else ''}embedded right to left")
    outcome(name, "dxf", "ezdxf", "direction", not wrong, "; ".join(wrong[:3]))
    # Every entity in a colour of the page, and every colour the screen
    # shows (white and black included) drawn.
    want = {tuple(c) for c in page["colours"]}
    shown = {c for c in want if page["screen_colours"].get(c, 0) >= 30}
    used = dxf_colours(doc)
    foreign, missing = used - want, shown - used
    outcome(name, "dxf", "ezdxf", "colours", not foreign and not missing,
            f"colours the page has not: {sorted(foreign, key=str)[:4]}; "
            f"colours of the page not drawn: {sorted(missing)[:4]}")


def cgm_elements(data):
    """The (class, id, parameters) of a binary CGM; None when the elements
    do not fill the file."""
    elems, left = cgm_binary.elements(data)
    return None if left else elems


def cgm_colours(elems):
    """The direct colours of the colour elements of the drawing (line,
    marker, text, fill, edge; the background under the page is none of
    them)."""
    out = set()
    for cls, eid, p in elems:
        if (cls, eid) in ((5, 4), (5, 8), (5, 14), (5, 23), (5, 29)) and len(p) >= 3:
            out.add(tuple(p[:3]))
    return out


_installed_styles = None


def installed_styles():
    """Each family fontconfig lists, with the styles it has of it."""
    global _installed_styles
    if _installed_styles is None:
        _installed_styles = {}
        listing = run(["fc-list", "--format", "%{family}|%{style}\n"])[1].decode("utf-8", "replace")
        for row in listing.splitlines():
            families, _, styles = row.partition("|")
            for family in families.split(","):
                _installed_styles.setdefault(family, set()).update(styles.split(","))
    return _installed_styles


def cgm_font_list(elems):
    """The names of a binary CGM's FONT LIST (class 1, id 13): strings of a
    length byte and their bytes."""
    names = []
    for cls, eid, p in elems:
        if (cls, eid) != (1, 13):
            continue
        at = 0
        while at < len(p):
            n = p[at]
            names.append(p[at + 1:at + 1 + n].decode("utf-8", "replace"))
            at += 1 + n
    return names


def check_cgm(page, entry, twin):
    name = page["name"]
    mine = cgm_elements(open(path(entry["file"]), "rb").read())
    theirs = cgm_elements(open(path(twin), "rb").read())
    if mine is None:
        outcome(name, "cgm", "structure", "parses", False, "bytes after the last element")
        return
    outcome(name, "cgm", "structure", "parses", True)
    faults = []
    a, b = [e[:2] for e in mine], [e[:2] for e in theirs or []]
    if a != b:
        extra = collections.Counter(a) - collections.Counter(b)
        faults.append(f"{len(a)} elements where the twin has {len(b)}: more {dict(extra)}")
    outcome(name, "cgm", "structure", "entities", not faults, "; ".join(faults))
    # White is the paper, too: the sides of an extent wider than the page.
    want = {tuple(c) for c in page["colours"]} | {(255, 255, 255)}
    foreign = [c for c in cgm_colours(mine) if c not in want]
    outcome(name, "cgm", "structure", "colours", not foreign,
            f"colours the page has not: {foreign[:4]}")
    # Every face of the font list is one the system has, as a reader looks
    # it up: one of fontconfig's families, alone or followed by one of its
    # styles (the regular face is named by its family).
    styles = installed_styles()
    unknown = [f for f in cgm_font_list(mine)
               if not any(f == fam or (f.startswith(fam + " ") and f[len(fam) + 1:] in st)
                          for fam, st in styles.items())]
    outcome(name, "cgm", "structure", "font list", not unknown,
            f"names no installed face: {unknown}")


# ---------------------------------------------------------------------------
# LibreOffice and Inkscape

# LibreOffice here runs without Java, and says so whatever it reads.
ENVIRONMENT = ["Warning: failed to launch javaldx - java may not function correctly"]


def libreoffice(entries):
    """Each file converted to PDF by LibreOffice Draw, in one run with a
    profile of its own: for each file its PDF (None when there is none) and
    what LibreOffice said while it read it. LibreOffice reads the files in
    turn and reports each with one line, "convert ..." or "Error: ...";
    what it says before that line is said of that file."""
    out_dir = path("lo")
    in_dir = path("lo_in")
    os.makedirs(in_dir, exist_ok=True)
    files = []
    for page, e in entries:
        stem, ext = os.path.splitext(e["file"])
        files.append(os.path.join(in_dir, f"{stem}_{ext[1:]}{ext}"))
        if not os.path.exists(files[-1]):
            os.symlink(path(e["file"]), files[-1])
    try:
        p = subprocess.run(["soffice", f"-env:UserInstallation=file://{path('lo_profile')}",
                            "--headless", "--convert-to", "pdf:draw_pdf_Export", "--outdir",
                            out_dir] + files, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=400)
        rc, lines = p.returncode, p.stdout.decode("utf-8", "replace").splitlines()
    except subprocess.TimeoutExpired:
        rc, lines = -1, ["timed out"]
    said, reports, pending = {}, iter(files), []
    for line in lines:
        if not line.strip() or line.strip() in ENVIRONMENT:
            continue
        pending.append(line)
        if line.startswith("convert ") or line.startswith("Error:"):
            f = next(reports, None)
            if f is not None:
                said[f] = [ln for ln in pending if not ln.startswith("convert ")]
            pending = []
    out = {}
    for (page, e), f in zip(entries, files):
        pdf = os.path.join(out_dir, os.path.splitext(os.path.basename(f))[0] + ".pdf")
        out[e["file"]] = (pdf if os.path.exists(pdf) else None,
                          said.get(f, ["no report"]) + pending)
    return rc, out


def check_libreoffice(pages):
    entries = [(p, e) for p in pages for e in p["files"]
               if e["format"] in ("pdf", "svg", "dxf", "cgm")]
    rc, out = libreoffice(entries)
    for page, e in entries:
        fmt, name = e["format"], page["name"]
        pdf, said = out[e["file"]]
        ok = rc == 0 and pdf is not None and not said
        outcome(name, fmt, "libreoffice", "parses", ok,
                f"exit {rc}, {'a' if pdf else 'no'} PDF, said {said[:3]}"[:300])
        if not pdf:
            continue
        # The texts as LibreOffice's PDF holds them (a binary CGM holds the
        # turned texts and those beyond Latin-1 as outlines); LibreOffice
        # sets every text it imports in faces of its own. Its import of a
        # PDF joins the glyphs of a line into one text and turns the whole
        # text round when it holds a right-to-left letter (taking the line
        # for one written right to left), so that the left-to-right words
        # of such a line come out backwards: those lines are not judged in
        # its reading of a PDF, whose glyphs stand in the order they show,
        # as the PDF's readers of texts (pdftotext, mutool) take them. It
        # also sets the code points of a PDF's glyph that stands for several
        # (Tamil TTA with its vowel sign U, Thai SARA AM with the tone mark
        # before it) in another order: the texts of the scripts that hold
        # such glyphs are not judged in its reading of a PDF either.
        unheld = {t["text"] for t in page.get("scripts", []) if not t.get("lo_pdf", True)} \
            if fmt == "pdf" else set()
        shown = pdf_text(pdf)
        if shown is not None:
            text_outcome(page, fmt, "libreoffice", shown, upright_only=fmt == "cgm",
                         latin1_only=fmt == "cgm", sets_anew=True, rtl=fmt != "pdf",
                         unheld=unheld)
        picture = lo_picture(pdf, e, page)
        if picture is None:
            outcome(name, fmt, "libreoffice", "picture", False, "an empty page")
            continue
        Image.fromarray(picture.astype(np.uint8)).save(path(e["file"] + "_libreoffice.png"))
        # LibreOffice sets the texts of a drawing in faces of its own: their
        # places, on the screen and in its picture, are left out (their words
        # are read above).
        ignore = None
        if fmt in ("dxf", "cgm"):
            ignore = page["text_cells"] | lo_text_cells(pdf, e) | lo_text_cells(pdf, e)
        elif fmt == "pdf" and page["whole"]:
            # The lines of an imported PDF are set in LibreOffice's own way
            # (its ligatures joined, a line with a right-to-left letter or a
            # mark of direction turned round, above): on the pages of such
            # texts their places are left out.
            ignore = page["text_cells"] | lo_text_cells(pdf, e)
        elif fmt == "pdf":
            # On the other pages, the places of the lines that it sets in
            # its own way: those that read turned, and those of code points
            # that no face has (which it sets anew), as the file and
            # LibreOffice place them.
            own = lo_text_cells(path(e["file"]), e, lambda w: turned(w) or
                                any(no_face_has(c) for c in w if not c.isspace()))
            rows = own.any(axis=1)
            ignore = own | (lo_text_cells(pdf, e) & rows[:, None])
        d = picture_differs(picture, page["screen_img"], ignore=ignore)
        outcome(name, fmt, "libreoffice", "picture", not d, d)
        # The colours, drawn without antialiasing; a DXF's come through the
        # colour index, whose colours ezdxf's reading judges above.
        plain = lo_picture(pdf, e, page, antialias=False) if fmt != "dxf" else None
        if plain is not None:
            d = colour_faults(plain, page)
            outcome(name, fmt, "libreoffice", "colours", not d, d)


def lo_picture(pdf, entry, page, antialias=True):
    """LibreOffice's picture of the drawing area at the screen's size: where
    the file had its own page (PDF, SVG) LibreOffice keeps it and the area
    lies where it lay there; a drawing (DXF, CGM) LibreOffice puts on a page
    of its own, and the area is where the page's background colour is."""
    png = pdf + (".png" if antialias else ".plain.png")
    bits = "4" if antialias else "1"
    run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r150",
         f"-dTextAlphaBits={bits}", f"-dGraphicsAlphaBits={bits}", f"-sOutputFile={png}", pdf])
    if not os.path.exists(png):
        return None
    img = load(png)
    if entry["format"] in ("pdf", "svg"):
        return crop_to_screen(img, entry["rect"], img.shape[1] / entry["page"][0],
                              plain=not antialias)
    # LibreOffice draws a DXF in the colours of the index (it reads no true
    # colour), the background in the index's colour nearest to it: the
    # commonest colour of the drawing but the paper's white.
    colour = np.array(page["background"])
    if entry["format"] == "dxf":
        flat = img.reshape(-1, 3).astype(np.int64)
        keys = flat[:, 0] * 65536 + flat[:, 1] * 256 + flat[:, 2]
        vals, counts = np.unique(keys[keys != 0xFFFFFF], return_counts=True)
        if vals.size:
            v = int(vals[np.argmax(counts)])
            colour = np.array([v >> 16, v >> 8 & 255, v & 255])
    ground = np.abs(img - colour).max(axis=2) <= 8
    ys, xs = np.nonzero(ground)
    if ys.size == 0:
        return None
    im = Image.fromarray(img[ys.min():ys.max() + 1, xs.min():xs.max() + 1].astype(np.uint8))
    entry["lo_area"] = (int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1)
    return np.asarray(im.resize((SW, SH), Image.NEAREST if not antialias else Image.BILINEAR)
                      ).astype(np.int16)


def lo_text_cells(pdf, entry, words=None):
    """The cells of LibreOffice's picture of a file (as lo_picture crops
    it) where it set a word of the texts: the boxes of the words in its
    PDF, by pdftotext; with `words`, of those words it holds true. Of the
    PDF that LibreOffice read, the cells where the file has them."""
    cells = np.zeros((SH // 4, SW // 4), dtype=bool)
    rc, out, _ = run(["pdftotext", "-bbox", "-enc", "UTF-8", pdf, "-"])
    if rc != 0:
        return cells
    if "lo_area" in entry:
        x0, y0, x1, y1 = entry["lo_area"]
        px = 150 / 72  # the pixels of a point in lo_picture's rendering
    else:
        # A file that had a page of its own keeps it: the drawing area
        # where it lay there (in points).
        x, y, w, h = entry["rect"]
        x0, y0, x1, y1 = x, y, x + w, y + h
        px = 1.0
    sx, sy = SW / (x1 - x0), SH / (y1 - y0)
    for m in re.finditer(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                         r'([^<]*)<', out.decode("utf-8", "replace")):
        if words is not None and not words(html.unescape(m.group(5))):
            continue
        a, b, c, d = (float(v) * px for v in m.groups()[:4])
        cx0, cx1 = int((a - x0) * sx) // 4, int(np.ceil((c - x0) * sx / 4))
        cy0, cy1 = int((b - y0) * sy) // 4, int(np.ceil((d - y0) * sy / 4))
        cells[max(cy0 - 1, 0):max(cy1 + 1, 0), max(cx0 - 1, 0):max(cx1 + 1, 0)] = True
    return cells


# Inkscape here runs without a desktop, and its toolkit says so now and then
# whatever it reads.
INKSCAPE_ENVIRONMENT = re.compile(r"Failed to wrap object of type 'GtkRecentManager'")


def inkscape_svg_text(file, env):
    """The texts of Inkscape's plain SVG of a file, a line each text
    element; None when it makes none."""
    out = file + "_inkscape.svg"
    rc, _, _ = run(["inkscape", "--export-type=svg", "--export-plain-svg",
                    f"--export-filename={out}", file], env=env)
    if rc != 0 or not os.path.exists(out):
        return None
    try:
        tree = ET.parse(out)
    except ET.ParseError:
        return None
    return "\n".join("".join(t.itertext()) for t in tree.iter("{http://www.w3.org/2000/svg}text"))


def check_inkscape(pages):
    home = path("inkscape_home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"))
    for page in pages:
        for e in page["files"]:
            if e["format"] not in ("pdf", "svg"):
                continue
            fmt, name = e["format"], page["name"]
            out = path(e["file"] + "_inkscape.png")
            w = e["rect"][2]
            rc, so, se = run(["inkscape", "--export-type=png", f"--export-filename={out}",
                              "--export-background=white", "--export-background-opacity=1",
                              f"--export-dpi={72 * SW / w:.4f}" if fmt == "pdf" else
                              f"--export-width={int(e['page'][0] * 1.5)}",
                              path(e["file"])], env=env)
            # The texts as Inkscape took them, in the PDF it makes of them;
            # for the scripts' pages in its own SVG, each text element a
            # line: its PDF writes no text back for a glyph that stands for
            # several code points (a conjunct) and may take a glyph that
            # two code points share back as the other (a CJK radical). Its
            # import of a PDF keeps one code point of such a glyph, so the
            # scripts' texts are not asked of it there.
            said_text = "no PDF"
            if page.get("scripts"):
                shown = None if fmt == "pdf" else inkscape_svg_text(path(e["file"]), env)
                said_text = "no SVG"
            else:
                pdf = path(e["file"] + "_inkscape.pdf")
                rc2, _, _ = run(["inkscape", "--export-type=pdf", f"--export-filename={pdf}",
                                 path(e["file"])], env=env)
                shown = pdf_text(pdf) if rc2 == 0 and os.path.exists(pdf) else None
            if page.get("scripts") and fmt == "pdf":
                pass
            elif shown is None:
                outcome(name, fmt, "inkscape", "text", False, said_text)
            else:
                # Inkscape's PDF of an SVG takes a bracket of a right-to-left
                # run back as the bracket it shows, the other of its pair.
                text_outcome(page, fmt, "inkscape", shown, sets_anew=True,
                             brackets_shown=fmt == "svg")
            said = [ln for ln in (so + se).decode("utf-8", "replace").splitlines()
                    if ln.strip() and not INKSCAPE_ENVIRONMENT.search(ln)]
            ok = rc == 0 and os.path.exists(out) and not said
            outcome(name, fmt, "inkscape", "parses", ok, f"exit {rc}, said {said[:3]}")
            if not os.path.exists(out):
                continue
            img = load(out)
            scale = img.shape[1] / e["page"][0]
            picture = crop_to_screen(img, e["rect"], scale)
            d = picture_differs(picture, page["screen_img"])
            outcome(name, fmt, "inkscape", "picture", not d, d)


# ---------------------------------------------------------------------------

pages = man["pages"]
for page in pages:
    page["screen_img"] = load(path(page["screen"]))
    page["screen_colours"] = colours_of(page["screen_img"])
    # The cells of the screen's painting where a text lies, and a cell
    # around them.
    dark = blocks(load(path(page["text_places"]))).min(axis=2) < 250
    grown = dark.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            grown |= np.roll(np.roll(dark, dy, axis=0), dx, axis=1)
    page["text_cells"] = grown
    page_blocks(page["screen_img"])

if mode == "readers":
    jobs = []
    for page in pages:
        for e in page["files"]:
            fmt = e["format"]
            if fmt in ("ps", "eps", "pdf"):
                jobs.append((check_ghostscript, page, e))
            if fmt in ("ps", "eps"):
                jobs.append((check_ps, page, e, e["twin"]))
            if fmt == "pdf":
                jobs += [(check_poppler, page, e), (check_qpdf, page, e, e["twin"]),
                         (check_mutool, page, e)]
            if fmt == "svg":
                jobs.append((check_svg, page, e, e["twin"]))
            if fmt == "dxf":
                jobs.append((check_dxf, page, e, e["twin"]))
            if fmt == "cgm":
                jobs.append((check_cgm, page, e, e["twin"]))
    # The readers are programs of their own: several run at once.
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for f in [pool.submit(job[0], *job[1:]) for job in jobs]:
            f.result()
elif mode == "libreoffice":
    check_libreoffice(pages)
elif mode == "inkscape":
    check_inkscape(pages)

# The outcome against the known faults: a known fault excuses its check on
# its pages only, and must still show on each of them.
failures, known = [], []
for key, runs in sorted(results.items()):
    fault, where = KNOWN_FAULTS.get(key, ("", ""))
    where = where.split()
    for page, ok, detail in runs:
        if not ok and page not in where:
            failures.append(f"{key} on page {page}: {detail}")
        elif ok and page in where:
            failures.append(f"{key} passes on page {page}: take the page out of its known "
                            f"fault, and the fault out when no page is left")
    bad = [(page, detail) for page, ok, detail in runs if not ok and page in where]
    if bad:
        known.append(f"{key}: {fault} (pages {', '.join(p for p, _ in bad)}: {bad[0][1]})")
for key in KNOWN_FAULTS:
    if key[1] in readers and key not in results:
        failures.append(f"{key} was not checked")
print(f"{sum(len(r) for r in results.values())} checks of {len(results)} kinds")
for (fmt, reader), (fallback, missing) in sorted(DRAWN.items()):
    print(f"the scripts' characters in {fmt} by {reader}: {fallback} drawn in a face other "
          f"than the kit's, {missing} missing")
for k in known:
    print("known fault:", k)
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
