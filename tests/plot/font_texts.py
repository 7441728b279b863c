"""The texts that the glyphs of the fonts embedded in a PDF or a PostScript
file stand for, read from the file: what a reader that takes a text back
from its glyphs finds for each.

- PDF: each Type 0 font's codes (those its CIDFont gives widths for, /W)
  and its /ToUnicode CMap (bfchar and bfrange entries).
- PostScript and EPS: each Type 42 font's glyph names (its /CharStrings)
  and its /FontInfo /GlyphNames2Unicode, whose UTF-16 texts ghostscript's
  PDF of the file takes for the glyphs whose names it cannot read; and
  what each name says by the Adobe Glyph List's rules (uniXXXX, uXXXX[XX],
  joined by "_", a suffix after "." left aside).

The writers give a glyph no text only where it is a further glyph of a
cluster (whose text its first glyph carries); the test pages hold no such
glyph, so that every glyph of every font must have its text.
"""

import base64
import re


def utf16(hexdigits):
    """A UTF-16BE text given as hex digits; None when it is not one."""
    try:
        return bytes.fromhex(hexdigits).decode("utf-16-be")
    except ValueError:
        return None


def cmap_entries(data):
    """The code -> text entries of a ToUnicode CMap."""
    out = {}
    text = data.decode("latin-1")
    for block in re.findall(r"beginbfchar(.*?)endbfchar", text, re.S):
        for code, uni in re.findall(r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]*)>", block):
            out[int(code, 16)] = utf16(uni)
    for block in re.findall(r"beginbfrange(.*?)endbfrange", text, re.S):
        for lo, hi, rest in re.findall(
                r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(<[0-9A-Fa-f]*>|\[[^\]]*\])", block):
            lo, hi = int(lo, 16), int(hi, 16)
            if rest.startswith("["):
                for k, uni in enumerate(re.findall(r"<([0-9A-Fa-f]*)>", rest)):
                    out[lo + k] = utf16(uni)
            else:
                first = bytes.fromhex(rest[1:-1])
                for k in range(hi - lo + 1):
                    b = first[:-2] + (int.from_bytes(first[-2:], "big") + k).to_bytes(2, "big")
                    out[lo + k] = b.decode("utf-16-be", "replace")
    return out


def width_codes(w):
    """The codes a CIDFont's /W array gives widths for."""
    codes, i = [], 0
    while i < len(w):
        if i + 1 < len(w) and isinstance(w[i + 1], list):
            codes += range(int(w[i]), int(w[i]) + len(w[i + 1]))
            i += 2
        else:
            codes += range(int(w[i]), int(w[i + 1]) + 1)
            i += 3
    return codes


def pdf_faults(doc):
    """From qpdf's JSON of a PDF: for each Type 0 font, its codes without a
    text in its ToUnicode map; '' when there are none."""
    objs = doc["qpdf"][1]

    def value(ref):
        o = objs.get("obj:" + ref, {})
        return o["stream"]["dict"] if "stream" in o else o.get("value", {})

    def stream(ref):
        o = objs.get("obj:" + ref, {})
        return base64.b64decode(o["stream"]["data"]) if "stream" in o else b""
    faults = []
    for key, o in objs.items():
        font = o.get("value")
        if not isinstance(font, dict) or font.get("/Subtype") != "/Type0":
            continue
        name = font.get("/BaseFont", key)
        descendant = value(font["/DescendantFonts"][0])
        codes = width_codes(descendant.get("/W", []))
        if not codes:
            faults.append(f"{name}: no glyph")
            continue
        mapped = cmap_entries(stream(font["/ToUnicode"])) if "/ToUnicode" in font else {}
        missing = [c for c in codes if not mapped.get(c)]
        if missing:
            faults.append(f"{name}: {len(missing)} of {len(codes)} glyphs without a text, "
                          f"codes {missing[:5]}")
    return "; ".join(faults)


def name_text(name):
    """What a glyph name says by the Adobe Glyph List's rules for names of
    code points; None for a name of no such form."""
    out = ""
    for part in name.split(".")[0].split("_"):
        if re.fullmatch(r"uni([0-9A-F]{4})+", part):
            out += "".join(chr(int(part[i:i + 4], 16)) for i in range(3, len(part), 4))
        elif re.fullmatch(r"u[0-9A-F]{4,6}", part):
            out += chr(int(part[1:], 16))
        else:
            return None
    return out


def ps_faults(data):
    """From a PostScript or EPS file: for each Type 42 font, its glyphs
    without a text in its GlyphNames2Unicode and the glyphs whose name says
    another text than the map; '' when there are none."""
    faults = []
    fonts = re.findall(rb"%%BeginResource: font (\S+)(.*?)%%EndResource", data, re.S)
    base = [(n, body) for n, body in fonts if b"/FontType 42" in body]
    if fonts and not base:
        faults.append("no Type 42 font")
    for name, body in base:
        name = name.decode("latin-1")
        m = re.search(rb"/CharStrings \d+ dict dup begin(.*?)\nend", body, re.S)
        glyphs = re.findall(rb"/(\S+) \d+ def", m.group(1)) if m else []
        glyphs = [g.decode("latin-1") for g in glyphs if g != b".notdef"]
        m = re.search(rb"/GlyphNames2Unicode \d+ dict dup begin(.*?)\nend def", body, re.S)
        texts = {n.decode("latin-1"): utf16(h.decode("latin-1"))
                 for n, h in re.findall(rb"/(\S+) <([0-9A-Fa-f]*)> def", m.group(1))} if m else {}
        if not glyphs:
            faults.append(f"{name}: no glyph")
        missing = [g for g in glyphs if not texts.get(g)]
        if missing:
            faults.append(f"{name}: {len(missing)} of {len(glyphs)} glyphs without a text, "
                          f"as {missing[:5]}")
        other = [g for g in glyphs if texts.get(g) and name_text(g) is not None and
                 name_text(g) != texts[g]]
        if other:
            faults.append(f"{name}: {len(other)} glyph names say another text than the map, "
                          f"as {other[:5]}")
    return "; ".join(faults)
