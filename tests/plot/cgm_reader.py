"""Reads a CGM file in either encoding into the same list of elements.

The binary encoding by the rules of ISO 8632-3 (element headers of class,
id and parameter length, the long form and its partitions, strings with a
count byte and their long form, colour indices in the precision the
metafile sets, reals as 32-bit fixed point, 16-bit integer VDC); the clear
text by the grammar of ISO 8632-4 (element names and keywords in either
case with '_' and '$' ignored, comments between '%', strings in single or
double quotes with the quote doubled inside, points in parentheses or as
two numbers, numbers with a sign, a base ("16#FF") or an exponent, an
element ended by ';' or '/'). Each element comes as (class, id, name,
values), the values the same in both encodings: numbers, (x, y) tuples,
strings, (r, g, b) tuples for direct colours, and keywords as their
numbers. Only the elements of the table below are known; any other is an
error, as are bytes after the last element and parameters left over.
"""

import re
import struct


class CgmError(Exception):
    pass


# The parameters of each element: I integer, V a VDC value, P a point, S a
# string, CD a direct colour, CI a colour index, CO a colour in the
# metafile's colour selection mode, R a real, E:<words> an enumerated value
# by its keywords in order of value, PREC a precision (bits in binary, the
# largest value in clear text), ELEMLIST the element list, and a trailing
# "*" for a list of the group before it to the end of the element.
ELEMENTS = {
    (0, 1): ("BEGMF", ["S"]),
    (0, 2): ("ENDMF", []),
    (0, 3): ("BEGPIC", ["S"]),
    (0, 4): ("BEGPICBODY", []),
    (0, 5): ("ENDPIC", []),
    (1, 1): ("MFVERSION", ["I"]),
    (1, 8): ("COLRINDEXPREC", ["PREC"]),
    (1, 9): ("MAXCOLRINDEX", ["CI"]),
    (1, 11): ("MFELEMLIST", ["ELEMLIST"]),
    (1, 13): ("FONTLIST", [("S",), "*"]),
    (2, 2): ("COLRMODE", ["E:INDEXED,DIRECT"]),
    (2, 3): ("LINEWIDTHMODE", ["E:ABS,SCALED"]),
    (2, 5): ("EDGEWIDTHMODE", ["E:ABS,SCALED"]),
    (2, 6): ("VDCEXT", ["P", "P"]),
    (2, 7): ("BACKCOLR", ["CD"]),
    (3, 5): ("CLIPRECT", ["P", "P"]),
    (3, 6): ("CLIP", ["E:OFF,ON"]),
    (4, 1): ("LINE", [("P",), "*"]),
    (4, 2): ("DISJTLINE", [("P",), "*"]),
    (4, 4): ("TEXT", ["P", "E:NOTFINAL,FINAL", "S"]),
    (4, 7): ("POLYGON", [("P",), "*"]),
    (4, 8): ("POLYGONSET", [("P", "E:INVIS,VIS,CLOSEINVIS,CLOSEVIS"), "*"]),
    (5, 2): ("LINETYPE", ["I"]),
    (5, 3): ("LINEWIDTH", ["V"]),
    (5, 4): ("LINECOLR", ["CO"]),
    (5, 10): ("TEXTFONTINDEX", ["I"]),
    (5, 14): ("TEXTCOLR", ["CO"]),
    (5, 15): ("CHARHEIGHT", ["V"]),
    (5, 16): ("CHARORI", ["V", "V", "V", "V"]),
    (5, 18): ("TEXTALIGN", ["E:NORMHORIZ,LEFT,CTR,RIGHT,CONTHORIZ",
                            "E:NORMVERT,TOP,CAP,HALF,BASE,BOTTOM,CONTVERT", "R", "R"]),
    (5, 22): ("INTSTYLE", ["E:HOLLOW,SOLID,PAT,HATCH,EMPTY"]),
    (5, 23): ("FILLCOLR", ["CO"]),
    (5, 34): ("COLRTABLE", ["CI", ("CD",), "*"]),
}
BY_NAME = {name: key for key, (name, _) in ELEMENTS.items()}
ELEMENT_LISTS = {(-1, 1): "DRAWINGSET", (-1, 0): "DRAWINGPLUS"}


class State:
    """What earlier elements set for the reading of later ones."""

    def __init__(self):
        self.indexed = True  # colour selection mode: indexed by default
        self.ci_bytes = 1  # colour index precision: 8 bits by default

    def after(self, name, values):
        if name == "COLRMODE":
            self.indexed = values[0] == 0
        elif name == "COLRINDEXPREC":
            self.ci_bytes = values[0] // 8


def _specs(spec):
    """The parameter types of an element, the repeated group last."""
    fixed = [s for s in spec if s != "*" and not isinstance(s, tuple)]
    group = next((s for s in spec if isinstance(s, tuple)), None)
    return fixed, group


# ---------------------------------------------------------------------------
# Binary

def _partitions(data, at, padded):
    """The bytes of a long form from `at` on: partitions of a 16-bit word
    (bit 15 set when another follows) and its count of bytes, padded to a
    whole word in an element's parameters; and where they end."""
    out, more = b"", True
    while more:
        word = struct.unpack(">H", data[at:at + 2])[0]
        at += 2
        more, n = bool(word & 0x8000), word & 0x7FFF
        out += data[at:at + n]
        at += n + (n & 1 if padded else 0)
    return out, at


def _binary_value(kind, data, at, state):
    if kind in ("I", "V") or kind.startswith("E:"):
        return struct.unpack(">h", data[at:at + 2])[0], at + 2
    if kind == "P":
        x, y = struct.unpack(">hh", data[at:at + 4])
        return (x, y), at + 4
    if kind == "PREC":
        return struct.unpack(">h", data[at:at + 2])[0], at + 2
    if kind == "R":
        whole, frac = struct.unpack(">hH", data[at:at + 4])
        return whole + frac / 65536.0, at + 4
    if kind == "CD":
        return tuple(data[at:at + 3]), at + 3
    if kind == "CI":
        n = state.ci_bytes
        return int.from_bytes(data[at:at + n], "big"), at + n
    if kind == "CO":
        return _binary_value("CI" if state.indexed else "CD", data, at, state)
    if kind == "S":
        n = data[at]
        at += 1
        if n < 255:
            return data[at:at + n].decode("latin-1"), at + n
        text, at = _partitions(data, at, False)
        return text.decode("latin-1"), at
    raise CgmError(f"no reading of a parameter of type {kind}")


def _binary_params(name, spec, data, state):
    if spec == ["ELEMLIST"]:
        count = struct.unpack(">h", data[:2])[0]
        pairs = struct.unpack(f">{2 * count}h", data[2:2 + 4 * count])
        return [ELEMENT_LISTS.get(pairs[k:k + 2], pairs[k:k + 2]) for k in range(0, len(pairs), 2)]
    fixed, group = _specs(spec)
    values, at = [], 0
    for kind in fixed:
        v, at = _binary_value(kind, data, at, state)
        values.append(v)
    while group and at < len(data):
        for kind in group:
            v, at = _binary_value(kind, data, at, state)
            values.append(v)
    if at != len(data):
        raise CgmError(f"{name}: {len(data) - at} bytes of parameters left over")
    return values


def read_binary(data):
    """The elements of a binary metafile."""
    at, out, state = 0, [], State()
    while at + 2 <= len(data):
        head = struct.unpack(">H", data[at:at + 2])[0]
        at += 2
        cls, eid, n = head >> 12, (head >> 5) & 0x7F, head & 0x1F
        if n < 31:
            params = data[at:at + n]
            at += n + (n & 1)
        else:
            params, at = _partitions(data, at, True)
        if (cls, eid) not in ELEMENTS:
            raise CgmError(f"binary element ({cls}, {eid}) is not one the writer writes")
        name, spec = ELEMENTS[(cls, eid)]
        values = _binary_params(name, spec, params, state)
        state.after(name, values)
        out.append((cls, eid, name, values))
    if at != len(data):
        raise CgmError(f"{len(data) - at} bytes after the last element")
    return out


# ---------------------------------------------------------------------------
# Clear text

_TOKEN = re.compile(r"""
    \s+ | ,                                   # separators
  | %[^%]*%                                   # a comment
  | (?P<str>'(?:[^']|'')*'|"(?:[^"]|"")*")    # a string
  | (?P<open>\() | (?P<close>\))
  | (?P<end>[;/])
  | (?P<num>[-+]?(?:\d+\#[0-9A-Za-z]+|(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?))
  | (?P<word>[A-Za-z_$][A-Za-z0-9_$]*)
""", re.VERBOSE)


def _statements(text):
    """The statements of a clear-text metafile, each a list of tokens:
    ("word", WORD), ("num", value), ("str", text), ("point", (x, y))."""
    stmts, cur, at, point = [], [], 0, None
    while at < len(text):
        m = _TOKEN.match(text, at)
        if not m or m.end() == at:
            raise CgmError(f"clear text: no token at {text[at:at + 20]!r}")
        at = m.end()
        if m.group("str"):
            q = m.group("str")
            cur.append(("str", q[1:-1].replace(q[0] * 2, q[0])))
        elif m.group("open"):
            point = []
        elif m.group("close"):
            if point is None or len(point) != 2:
                raise CgmError("clear text: a point of other than two numbers")
            cur.append(("point", tuple(point)))
            point = None
        elif m.group("end"):
            if point is not None:
                raise CgmError("clear text: a point left open")
            if cur:
                stmts.append(cur)
            cur = []
        elif m.group("num"):
            s = m.group("num")
            if "#" in s:
                base, digits = s.lstrip("+-").split("#")
                v = int(digits, int(base)) * (-1 if s[0] == "-" else 1)
            elif re.fullmatch(r"[-+]?\d+", s):
                v = int(s)
            else:
                v = float(s)
            (point if point is not None else cur).append(v if point is not None else ("num", v))
        elif m.group("word"):
            cur.append(("word", m.group("word").replace("_", "").replace("$", "").upper()))
    if cur or point is not None:
        raise CgmError("clear text does not end with a complete statement")
    return stmts


def _text_value(kind, tokens, at, state, name):
    def take(kinds):
        if at >= len(tokens) or tokens[at][0] not in kinds:
            got = tokens[at] if at < len(tokens) else "the end"
            raise CgmError(f"{name}: {kinds} expected, {got} found")
        return tokens[at][1]

    if kind.startswith("E:"):
        words = kind[2:].split(",")
        w = take(("word",))
        if w not in words:
            raise CgmError(f"{name}: {w} is none of {words}")
        return words.index(w), at + 1
    if kind in ("I", "V", "CI", "PREC"):
        v = take(("num",))
        if not isinstance(v, int):
            raise CgmError(f"{name}: {v} is not an integer")
        if kind == "PREC":
            v = (v + 1).bit_length()  # the largest value: 32767 is 16 bits
        return v, at + 1
    if kind == "R":
        return float(take(("num",))), at + 1
    if kind == "S":
        return take(("str",)), at + 1
    if kind == "P":
        if at < len(tokens) and tokens[at][0] == "point":
            return tokens[at][1], at + 1
        x = take(("num",))
        at += 1
        y = take(("num",))
        return (x, y), at + 1
    if kind == "CD":
        vals = []
        for _ in range(3):
            vals.append(take(("num",)))
            at += 1
        return tuple(vals), at
    if kind == "CO":
        return _text_value("CI" if state.indexed else "CD", tokens, at, state, name)
    raise CgmError(f"no reading of a parameter of type {kind}")


def read_clear_text(text):
    """The elements of a clear-text metafile."""
    out, state = [], State()
    for stmt in _statements(text):
        if stmt[0][0] != "word" or stmt[0][1] not in BY_NAME:
            raise CgmError(f"clear text: {stmt[0][1]!r} is not an element the writer writes")
        name = stmt[0][1]
        cls, eid = BY_NAME[name]
        spec = ELEMENTS[(cls, eid)][1]
        tokens, values, at = stmt[1:], [], 0
        if spec == ["ELEMLIST"]:
            values = [t[1].upper().replace("_", "") for t in tokens]
            at = len(tokens)
        else:
            fixed, group = _specs(spec)
            for kind in fixed:
                v, at = _text_value(kind, tokens, at, state, name)
                values.append(v)
            while group and at < len(tokens):
                for kind in group:
                    v, at = _text_value(kind, tokens, at, state, name)
                    values.append(v)
        if at != len(tokens):
            raise CgmError(f"{name}: parameters left over: {tokens[at:at + 3]}")
        state.after(name, values)
        out.append((cls, eid, name, values))
    return out


def read(data, clear_text):
    """The elements of a file's bytes in the given encoding."""
    return read_clear_text(data.decode("latin-1")) if clear_text else read_binary(data)


def same_elements(a, b):
    """Where two element lists differ: None when they are equal element for
    element (reals within a thousandth), else a description of the first
    difference."""
    def same(x, y):
        if isinstance(x, float) or isinstance(y, float):
            return abs(x - y) < 1e-3
        if isinstance(x, tuple) and isinstance(y, tuple):
            return len(x) == len(y) and all(same(u, v) for u, v in zip(x, y))
        return x == y

    for k, (ea, eb) in enumerate(zip(a, b)):
        if ea[:2] != eb[:2] or len(ea[3]) != len(eb[3]) or not all(
                same(x, y) for x, y in zip(ea[3], eb[3])):
            return f"element {k}: {ea[2]} {ea[3][:6]} against {eb[2]} {eb[3][:6]}"
    if len(a) != len(b):
        return f"{len(a)} elements against {len(b)}"
    return None
