"""The texts that the glyphs of the fonts embedded in a PDF or a PostScript
file stand for, read from the file: what a reader that takes a text back
from its glyphs finds for each.

- PDF: each Type 0 font's codes (those its CIDFont gives widths for, /W)
  and its /ToUnicode CMap (bfchar and bfrange entries). A CIDFont of CFF
  outlines (CIDFontType0, its FontFile3 the bare CFF table) may be shown
  through several Type 0 fonts, each with the texts of some of its CIDs:
  together they must give a text to every glyph of the CFF table (its CIDs
  by the table's charset, read by fontTools), and the widths are those of
  the table's glyphs.
- PostScript and EPS: each Type 42 or Type 3 font's glyph names (its
  /CharStrings or /CharProcs) and its /FontInfo /GlyphNames2Unicode, whose
  UTF-16 texts ghostscript's PDF of the file takes for the glyphs whose
  names it cannot read; and what each name says by the Adobe Glyph List's
  rules (uniXXXX, uXXXX[XX], joined by "_", a suffix after "." left aside).
  Each CIDFont of CFF outlines (made of a FontSet read by StartData, its
  bytes in hexadecimal, each in a resource section of its own) and its
  copies have their GlyphNames2Unicode by CID, and every glyph of the CFF
  table must have its text in the first one.

A further glyph of a cluster, which stands for nothing (the part of Thai
SARA AM above its consonant, whose text the glyph of its other part
carries), is in no font: the writers draw it as its outline. So every
glyph of every font must have its text.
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


def cff_cids(data):
    """The CIDs of the glyphs of a CFF table but .notdef (their glyph
    numbers where the table keys them by name); None when fontTools cannot
    read it."""
    try:
        import io
        from fontTools.cffLib import CFFFontSet
        fs = CFFFontSet()
        fs.decompile(io.BytesIO(data), None)
        top = fs[fs.fontNames[0]]
        names = top.charset
        if hasattr(top, "ROS"):
            return {int(n[3:]) for n in names[1:]}
        return set(range(1, len(names)))
    except Exception:  # noqa: BLE001 - any data it cannot read
        return None


def pdf_faults(doc):
    """From qpdf's JSON of a PDF: for each Type 0 font over a TrueType
    CIDFont, its codes without a text in its ToUnicode map, and for each
    CIDFont of CFF outlines, the glyphs of its table that no Type 0 font
    over it gives a text; '' when there are none."""
    objs = doc["qpdf"][1]

    def value(ref):
        o = objs.get("obj:" + ref, {})
        return o["stream"]["dict"] if "stream" in o else o.get("value", {})

    def stream(ref):
        o = objs.get("obj:" + ref, {})
        return base64.b64decode(o["stream"]["data"]) if "stream" in o else b""
    faults = []
    cff_texts = {}  # CIDFont of CFF outlines -> (name, CID -> text)
    for key, o in objs.items():
        font = o.get("value")
        if not isinstance(font, dict) or font.get("/Subtype") != "/Type0":
            continue
        name = font.get("/BaseFont", key)
        descendant = value(font["/DescendantFonts"][0])
        mapped = cmap_entries(stream(font["/ToUnicode"])) if "/ToUnicode" in font else {}
        codes = width_codes(descendant.get("/W", []))
        if not codes:
            faults.append(f"{name}: no glyph")
            continue
        if descendant.get("/Subtype") == "/CIDFontType0":
            _, texts = cff_texts.setdefault(font["/DescendantFonts"][0], (name, {}))
            for code, text in mapped.items():
                if not text:
                    faults.append(f"{name}: an empty text for code {code}")
                texts.setdefault(code, text)
            continue
        missing = [c for c in codes if not mapped.get(c)]
        if missing:
            faults.append(f"{name}: {len(missing)} of {len(codes)} glyphs without a text, "
                          f"codes {missing[:5]}")
    for ref, (name, texts) in cff_texts.items():
        descendant = value(ref)
        program = value(descendant["/FontDescriptor"]).get("/FontFile3", "")
        glyphs = cff_cids(stream(program)) if program else None
        if glyphs is None:
            faults.append(f"{name}: no CFF table that can be read")
            continue
        untold = sorted(c for c in glyphs if not texts.get(c))
        if untold:
            faults.append(f"{name}: {len(untold)} of {len(glyphs)} glyphs of its CFF table "
                          f"without a text, CIDs {untold[:5]}")
        widths = set(width_codes(descendant.get("/W", [])))
        if widths != glyphs:
            faults.append(f"{name}: widths for CIDs {sorted(widths ^ glyphs)[:5]} that are not "
                          f"the glyphs of its CFF table, or none for them")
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


def g2u_of(body, by_cid=False):
    """The GlyphNames2Unicode maps of a font's resource, each name (or CID)
    -> text, in order."""
    key = rb"(\d+)" if by_cid else rb"/(\S+)"
    maps = []
    for m in re.finditer(rb"/GlyphNames2Unicode \d+ dict dup begin(.*?)\nend", body, re.S):
        found = re.findall(key + rb" <([0-9A-Fa-f]*)> def", m.group(1))
        maps.append({(int(n) if by_cid else n.decode("latin-1")): utf16(h.decode("latin-1"))
                     for n, h in found})
    return maps


def cid_fonts_of(data):
    """The CIDFonts of a PostScript file by the CFF table they are made of:
    for each, the name of the first, the section of the FontSet that holds
    the table and the sections of the CIDFonts made of it (of the FontSet,
    or copies of a CIDFont made of it) joined in the file's order."""
    sets = dict(re.findall(rb"%%BeginResource: FontSet (\S+)(.*?)%%EndResource", data, re.S))
    made_of, fonts = {}, {}
    for name, body in re.findall(rb"%%BeginResource: CIDFont (\S+)(.*?)%%EndResource", data,
                                 re.S):
        m = re.search(rb"/(\S+) /(FontSet|CIDFont) findresource", body)
        source = m and (m.group(1) if m.group(2) == b"FontSet" else made_of.get(m.group(1)))
        made_of[name] = source
        first, _, bodies = fonts.get(source, (name, None, b""))
        fonts[source] = (first, sets.get(source, b""), bodies + body)
    return list(fonts.values())


def cid_font_faults(name, table, body):
    """A CIDFont of CFF outlines: the CFF table of the StartData of its
    FontSet's section `table` (in the hexadecimal that follows the filter),
    whose every glyph has its text in the first map of its sections `body`;
    every map's CIDs are glyphs of the table."""
    m = re.search(rb"/ASCIIHexDecode filter cvx exec\n([0-9A-Fa-f\s]*)>", table)
    if not m:
        return [f"{name}: no data of a CFF table"]
    data = bytes.fromhex(re.sub(rb"\s", b"", m.group(1)).decode("ascii"))
    start = re.match(rb"/FontSetInit /ProcSet findresource begin /\S+ (\d+) StartData ", data)
    if not start:
        return [f"{name}: no StartData"]
    glyphs = cff_cids(data[start.end():start.end() + int(start.group(1))])
    if glyphs is None:
        return [f"{name}: no CFF table that can be read"]
    maps = g2u_of(body, by_cid=True)
    if not maps:
        return [f"{name}: no GlyphNames2Unicode"]
    faults = []
    untold = sorted(c for c in glyphs if not maps[0].get(c))
    if untold:
        faults.append(f"{name}: {len(untold)} of {len(glyphs)} glyphs without a text, "
                      f"CIDs {untold[:5]}")
    foreign = sorted(c for g2u in maps for c in g2u if c not in glyphs or not g2u[c])
    if foreign:
        faults.append(f"{name}: texts for CIDs that are no glyph, or empty: {foreign[:5]}")
    return faults


def ps_faults(data):
    """From a PostScript or EPS file: for each Type 42 or Type 3 font, its
    glyphs without a text in its GlyphNames2Unicode and the glyphs whose
    name says another text than the map; for each CIDFont of CFF outlines,
    its glyphs without a text; '' when there are none."""
    faults = []
    fonts = re.findall(rb"%%BeginResource: font (\S+)(.*?)%%EndResource", data, re.S)
    cid_fonts = cid_fonts_of(data)
    base = [(n, body) for n, body in fonts if re.search(rb"/FontType (42|3) ", body)]
    composite = [(n, body) for n, body in fonts if b"/FontType 0 " in body]
    if (fonts or cid_fonts) and not base and not cid_fonts:
        faults.append("no Type 42, Type 3 or CID font")
    for name, table, body in cid_fonts:
        faults += cid_font_faults(name.decode("latin-1"), table, body)
    for name, body in composite:
        if not any(g2u_of(body, by_cid=True)):
            faults.append(f"{name.decode('latin-1')}: no GlyphNames2Unicode")
    for name, body in base:
        name = name.decode("latin-1")
        m = re.search(rb"/Char(?:Strings|Procs) \d+ dict dup begin(.*?)\nend", body, re.S)
        glyphs = re.findall(rb"\n/(\S+) (?:\d+ def|\{|/\S+ load def)", m.group(1)) if m else []
        glyphs = [g.decode("latin-1") for g in glyphs if g != b".notdef"]
        maps = g2u_of(body)
        texts = maps[0] if maps else {}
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
