#!/usr/bin/env python3
"""Draws the program's images (toolbar button strips, the 18 x 18 bitmaps,
the icons) as small pictograms and writes them as XPM text into
resources/resource_table_images_data.inc. Run it again after changing a
pictogram; the output is committed."""

import os

W = 16

PALETTE = {
    '.': 'None', 'k': '#000000', 'w': '#FFFFFF', 'g': '#808080', 'l': '#C0C0C0',
    'r': '#D02020', 'b': '#2050D0', 'y': '#F0D020', 'n': '#20A040', 'o': '#E08020',
    'c': '#20B0C0', 'm': '#B030B0', 'd': '#604020', 'p': '#F0E0B0',
}

# 3 x 5 glyphs for the letters the pictograms use
FONT = {
    'A': ["010", "101", "111", "101", "101"], 'B': ["110", "101", "110", "101", "110"],
    'C': ["011", "100", "100", "100", "011"], 'D': ["110", "101", "101", "101", "110"],
    'E': ["111", "100", "110", "100", "111"], 'F': ["111", "100", "110", "100", "100"],
    'H': ["101", "101", "111", "101", "101"], 'I': ["111", "010", "010", "010", "111"],
    'K': ["101", "110", "100", "110", "101"], 'L': ["100", "100", "100", "100", "111"],
    'M': ["101", "111", "111", "101", "101"], 'N': ["101", "111", "111", "111", "101"],
    'O': ["010", "101", "101", "101", "010"], 'P': ["110", "101", "110", "100", "100"],
    'Q': ["010", "101", "101", "111", "011"], 'R': ["110", "101", "110", "101", "101"],
    'S': ["011", "100", "010", "001", "110"], 'T': ["111", "010", "010", "010", "010"],
    'V': ["101", "101", "101", "101", "010"], 'X': ["101", "101", "010", "101", "101"],
    '2': ["110", "001", "010", "100", "111"], '3': ["110", "001", "010", "001", "110"],
    '?': ["110", "001", "010", "000", "010"], '+': ["000", "010", "111", "010", "000"],
}


class Canvas:
    def __init__(self, w=W, h=W, bg='.'):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.set(x, y, c)
                elif fill:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(self, cx, cy, r, c, fill=None):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if abs(d - r * r) <= r:
                    self.set(x, y, c)
                elif fill and d < r * r:
                    self.set(x, y, fill)

    def text(self, x, y, s, c):
        for ch in s:
            g = FONT[ch]
            for j, row in enumerate(g):
                for i, bit in enumerate(row):
                    if bit == '1':
                        self.set(x + i, y + j, c)
            x += 4

    def tri(self, pts, c):
        # filled triangle by scanning the bounding box
        (ax, ay), (bx, by), (cx, cy) = pts
        def side(px, py, x0, y0, x1, y1):
            return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)
        for y in range(self.h):
            for x in range(self.w):
                s1 = side(x, y, ax, ay, bx, by)
                s2 = side(x, y, bx, by, cx, cy)
                s3 = side(x, y, cx, cy, ax, ay)
                if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                    self.set(x, y, c)


def page(cv, fill='w'):
    cv.rect(3, 1, 12, 14, 'k', fill)
    cv.line(10, 1, 12, 3, 'k')


def folder(cv):
    cv.rect(1, 4, 14, 13, 'd', 'y')
    cv.rect(1, 3, 6, 4, 'd', 'y')


def letter_page(s, colour):
    def draw(cv):
        page(cv)
        cv.text(8 - 2 * len(s), 6, s, colour)
    return draw


def curve(cv, colour='b', base=12):
    ys = [base, base, base - 1, base - 3, base - 8, base - 3, base - 1, base, base, base - 1,
          base - 4, base - 1, base, base]
    for i in range(len(ys) - 1):
        cv.line(1 + i, ys[i], 2 + i, ys[i + 1], colour)


def arrow(cv, direction, c='b'):
    if direction == 'left':
        cv.tri([(3, 8), (9, 3), (9, 13)], c)
        cv.rect(9, 6, 13, 10, c, c)
    elif direction == 'right':
        cv.tri([(13, 8), (7, 3), (7, 13)], c)
        cv.rect(3, 6, 7, 10, c, c)
    elif direction == 'up':
        cv.tri([(8, 2), (3, 8), (13, 8)], c)
        cv.rect(6, 8, 10, 13, c, c)
    elif direction == 'down':
        cv.tri([(8, 14), (3, 8), (13, 8)], c)
        cv.rect(6, 3, 10, 8, c, c)


def peak_with(mark):
    def draw(cv):
        curve(cv, 'b')
        if mark == 'ok':
            cv.line(9, 5, 11, 7, 'n'); cv.line(11, 7, 15, 2, 'n')
        else:
            cv.line(10, 2, 15, 7, 'r'); cv.line(15, 2, 10, 7, 'r')
    return draw


def bkg_with(mark):
    def draw(cv):
        curve(cv, 'b')
        for x in (2, 6, 10, 14):
            cv.rect(x - 1, 11, x + 1, 13, 'o', 'o')
        if mark == 'ok':
            cv.line(9, 3, 11, 5, 'n'); cv.line(11, 5, 15, 0, 'n')
        else:
            cv.line(10, 0, 15, 5, 'r'); cv.line(15, 0, 10, 5, 'r')
    return draw


def peaks_with(mark):
    def draw(cv):
        curve(cv, 'b')
        cv.line(5, 1, 5, 3, 'r'); cv.line(11, 5, 11, 7, 'r')
        if mark == 'ok':
            cv.line(10, 10, 12, 12, 'n'); cv.line(12, 12, 15, 8, 'n')
        else:
            cv.line(11, 9, 15, 13, 'r'); cv.line(15, 9, 11, 13, 'r')
    return draw


def d_open(cv): folder(cv); curve(cv, 'b', 11)
def d_saveplot(cv):
    cv.rect(1, 1, 14, 14, 'k', 'b'); cv.rect(4, 1, 11, 6, 'k', 'w'); cv.rect(4, 9, 11, 14, 'k', 'l')
def d_print(cv):
    cv.rect(4, 1, 11, 6, 'k', 'w'); cv.rect(1, 6, 14, 11, 'k', 'g'); cv.rect(4, 10, 11, 14, 'k', 'w')
def d_editpcr(cv):
    page(cv); cv.line(5, 12, 12, 5, 'r'); cv.line(6, 12, 13, 5, 'r')
def d_prism(cv): cv.tri([(8, 1), (1, 14), (14, 14)], 'c'); cv.line(8, 1, 8, 14, 'b')
def d_console(cv):
    cv.rect(1, 2, 14, 13, 'k', 'k'); cv.line(3, 5, 5, 7, 'n'); cv.line(5, 7, 3, 9, 'n'); cv.line(7, 10, 11, 10, 'n')
def d_explorer(cv): folder(cv); cv.circle(10, 10, 3, 'k')
def d_text(cv):
    page(cv)
    for y in (4, 6, 8, 10, 12):
        cv.line(5, y, 10, y, 'g')
def d_web(cv):
    cv.circle(8, 8, 6, 'b', 'c'); cv.line(2, 8, 14, 8, 'b'); cv.line(8, 2, 8, 14, 'b')
def d_reset(cv):
    cv.circle(8, 8, 5, 'n'); cv.rect(8, 1, 10, 4, 'n', 'n'); cv.tri([(12, 3), (8, 0), (8, 6)], 'n')
def d_exit(cv):
    cv.rect(2, 1, 10, 14, 'k', 'd'); cv.line(9, 5, 14, 10, 'r'); cv.line(14, 5, 9, 10, 'r')
def d_run(cv): cv.tri([(4, 2), (4, 14), (13, 8)], 'n')
def d_seq(cv): cv.tri([(1, 2), (1, 14), (8, 8)], 'n'); cv.tri([(8, 2), (8, 14), (15, 8)], 'n')
def d_seqres(cv):
    cv.rect(1, 1, 14, 14, 'k', 'w')
    for i, h in enumerate((4, 7, 10, 6)):
        cv.rect(3 + 3 * i, 13 - h, 4 + 3 * i, 13, 'b', 'b')
def d_calc(cv):
    cv.rect(2, 1, 13, 14, 'k', 'l'); cv.rect(4, 3, 11, 5, 'k', 'w')
    for y in (8, 11):
        for x in (4, 7, 10):
            cv.rect(x, y, x + 1, y + 1, 'k', 'k')
def d_excl(cv):
    curve(cv, 'b')
    for x in range(5, 11):
        for y in range(1, 15):
            if (x + y) % 3 == 0:
                cv.set(x, y, 'g')
    cv.line(5, 1, 5, 14, 'k'); cv.line(10, 1, 10, 14, 'k')
def d_graph2d(cv):
    cv.line(1, 14, 14, 14, 'k'); cv.line(1, 1, 1, 14, 'k'); curve(cv, 'r', 12)
def d_contour(cv):
    cv.rect(1, 1, 14, 14, 'k', 'w'); cv.circle(8, 8, 5, 'b'); cv.circle(8, 8, 3, 'n'); cv.circle(8, 8, 1, 'r')
def d_graph3d(cv):
    for k in range(4):
        curve_off = 12 - 3 * k
        for i in range(12):
            cv.set(1 + i + k, curve_off - (3 if i in (4, 5) else 0), 'rbnm'[k])
def d_surface(cv):
    for k in range(0, 14, 3):
        cv.line(1 + k // 2, 13 - k // 2, 10 + k // 2, 13 - k // 2, 'o')
        cv.line(1 + k, 13, 7 + k // 2, 4, 'd')
def d_model(cv):
    cv.rect(2, 5, 10, 13, 'b', 'c'); cv.line(2, 5, 6, 1, 'b'); cv.line(10, 5, 14, 1, 'b')
    cv.line(6, 1, 14, 1, 'b'); cv.line(14, 1, 14, 9, 'b'); cv.line(10, 13, 14, 9, 'b')
def d_cif(cv): letter_page('C', 'm')(cv); cv.text(4, 9, 'IF'[:1], 'm')
def d_allleft(cv):
    cv.line(2, 2, 2, 13, 'b'); cv.tri([(3, 8), (9, 3), (9, 13)], 'b'); cv.tri([(8, 8), (14, 3), (14, 13)], 'b')
def d_left(cv): arrow(cv, 'left')
def d_right(cv): arrow(cv, 'right')
def d_allright(cv):
    cv.line(13, 2, 13, 13, 'b'); cv.tri([(12, 8), (6, 3), (6, 13)], 'b'); cv.tri([(7, 8), (1, 3), (1, 13)], 'b')
def d_up(cv): arrow(cv, 'up')
def d_down(cv): arrow(cv, 'down')
def d_contract(cv):
    cv.tri([(1, 8), (6, 4), (6, 12)], 'b'); cv.tri([(14, 8), (9, 4), (9, 12)], 'b')
def d_expand(cv):
    cv.tri([(6, 8), (1, 4), (1, 12)], 'b'); cv.tri([(9, 8), (14, 4), (14, 12)], 'b')
def d_zoombox(cv):
    cv.rect(2, 2, 13, 13, 'k')
    for x in range(2, 14, 2):
        cv.set(x, 2, 'w'); cv.set(x, 13, 'w')
def d_shift(cv):
    curve(cv, 'b', 13); curve(cv, 'r', 9); cv.line(13, 3, 13, 8, 'k'); cv.tri([(13, 2), (11, 5), (15, 5)], 'k')
def d_focus(cv):
    cv.circle(6, 6, 4, 'k', 'c'); cv.line(9, 9, 14, 14, 'k'); cv.line(10, 9, 15, 14, 'k')
def d_qvprev(cv): arrow(cv, 'left', 'n')
def d_qvnext(cv): arrow(cv, 'right', 'n')
def d_qvdir(cv): folder(cv); cv.text(6, 6, 'P', 'k')
def d_qvset(cv): page(cv); curve(cv, 'r', 12); cv.tri([(13, 1), (9, 1), (13, 5)], 'n')
def d_close(cv): cv.rect(1, 1, 14, 14, 'k', 'w'); cv.line(4, 4, 11, 11, 'r'); cv.line(11, 4, 4, 11, 'r')
def d_unknown(cv): cv.rect(1, 1, 14, 14, 'g', 'l'); cv.text(7, 6, '?', 'k')
def d_copy(cv):
    cv.rect(1, 1, 9, 10, 'k', 'w'); cv.rect(6, 5, 14, 14, 'k', 'w'); curve_small(cv)
def curve_small(cv):
    cv.line(7, 12, 9, 8, 'b'); cv.line(9, 8, 11, 12, 'b')

PICTOGRAMS = {
    40014: d_open, 40044: d_saveplot, 40122: d_print, 40104: d_editpcr,
    40117: letter_page('C', 'o'), 40129: letter_page('K', 'm'), 40134: letter_page('D', 'b'),
    40142: letter_page('O', 'n'), 40135: d_run, 40016: letter_page('P', 'r'), 40108: d_prism,
    40112: d_unknown, 40161: d_seq, 40155: d_seqres, 40160: letter_page('DV', 'b'),
    40140: d_calc, 40143: d_calc, 40128: d_console, 40132: d_explorer, 40107: d_text, 40130: d_web,
    40019: d_reset, 40005: d_exit, 40095: peak_with('ok'), 40099: peak_with('no'),
    40096: peaks_with('ok'), 40097: peaks_with('no'), 40138: bkg_with('ok'), 40139: bkg_with('no'),
    40110: d_excl, 40027: d_graph2d, 40031: d_contour, 40028: d_graph3d, 40125: d_surface,
    40022: d_model, 40153: d_cif, 40133: d_allleft, 40106: d_left, 40109: d_right,
    40116: d_allright, 40118: d_up, 40119: d_down, 40136: d_contract, 40137: d_expand,
    40113: d_zoombox, 40105: d_shift, 40021: d_focus, 40127: d_qvdir, 40103: d_qvprev,
    40131: d_qvnext, 40126: d_qvset, 40114: d_close, 40102: d_copy,
}

SEP = 0
TOOLBARS = {
    30101: [40014, 40044, SEP, 40122, SEP, 40104, 40117, 40129, 40134, 40142, 40135, 40016, 40108,
            40112, 40161, 40155, SEP, 40160, SEP, 40140, 40128, 40132, 40107, SEP, 40130, SEP,
            40019, SEP, 40005],
    30102: [40014, 40044, SEP, 40122, SEP, 40095, 40099, SEP, 40096, 40097, SEP, 40138, 40139,
            SEP, 40110, SEP, 40104, 40117, 40129, 40134, 40142, 40135, 40016, 40108, 40112, 40161,
            40155, SEP, 40160, SEP, 40140, 40128, 40132, 40107, SEP, 40130, SEP, 40019, SEP, 40005],
    30103: [40014, 40044, SEP, 40122, SEP, 40027, 40031, 40028, 40125, 40022, SEP, 40110, SEP,
            40104, 40117, 40129, 40134, 40142, 40135, 40016, 40108, 40153, 40161, 40155, SEP,
            40160, SEP, 40143, 40128, 40132, 40107, SEP, 40130, SEP, 40019, SEP, 40005],
    30104: [40133, 40106, 40109, 40116, SEP, 40118, 40119, SEP, 40136, 40137, SEP, 40113, 40105,
            SEP, 40021],
    30105: [40127, SEP, 40103, 40131, SEP, 40126, SEP, 40114],
}


def strip(ids):
    buttons = [i for i in ids if i != SEP]
    cv = Canvas(W * len(buttons), W)
    for k, cmd in enumerate(buttons):
        one = Canvas()
        PICTOGRAMS[cmd](one)
        for y in range(W):
            for x in range(W):
                cv.px[y][k * W + x] = one.px[y][x]
    return cv


def app_icon(size):
    cv = Canvas(size, size, 'w')
    s = size / 32.0
    cv.rect(0, 0, size - 1, size - 1, 'k', 'p')
    ys = [26, 26, 25, 24, 20, 8, 20, 24, 25, 26, 26, 25, 22, 14, 22, 25, 26, 26, 26, 25, 23, 18, 23, 25, 26, 26, 26, 26]
    for i in range(len(ys) - 1):
        cv.line(int((2 + i) * s), int(ys[i] * s), int((3 + i) * s), int(ys[i + 1] * s), 'b')
    for x in (7, 15, 23):
        cv.line(int(x * s), int(28 * s), int(x * s), int(30 * s), 'r')
    cv.text(int(2 * s), int(2 * s), 'TV', 'n')
    return cv


def play_button(size):
    cv = Canvas(size, size)
    cv.tri([(5, 3), (5, 14), (14, 8)], 'n')
    return cv


def small(fn, size=18):
    cv = Canvas(size, size)
    fn(cv)
    return cv


def kit_strip(width, height, n):
    cv = Canvas(width, height)
    cell = width // n
    for k in range(n):
        cv.rect(k * cell + 1, 1, k * cell + cell - 2, height - 2, 'g', 'l')
    return cv


def to_xpm(name, cv):
    used = sorted({c for row in cv.px for c in row})
    lines = ['%d %d %d 1' % (cv.w, cv.h, len(used))]
    for c in used:
        lines.append('%s c %s' % (c, PALETTE[c]))
    for row in cv.px:
        lines.append(''.join(row))
    body = ',\n'.join('    "%s"' % l for l in lines)
    return 'static const char* const %s[] = {\n%s,\n    nullptr};\n' % (name, body)


def main():
    out = []
    for tid, ids in TOOLBARS.items():
        out.append(to_xpm('xpm_%d' % tid, strip(ids)))
        if tid in (30101, 30102, 30103):
            early = [40102 if i == 40044 else i for i in ids]
            out.append(to_xpm('xpm_%d_earlier' % tid, strip(early)))
    out.append(to_xpm('xpm_2002', small(lambda c: arrow(c, 'left', 'n'))))
    out.append(to_xpm('xpm_2003', small(lambda c: arrow(c, 'right', 'n'))))
    out.append(to_xpm('xpm_2004', small(lambda c: c.rect(4, 3, 13, 14, 'n', 'n'))))
    out.append(to_xpm('xpm_2005', small(lambda c: (c.rect(4, 3, 7, 14, 'n', 'n'), c.rect(10, 3, 13, 14, 'n', 'n')))))
    out.append(to_xpm('xpm_2006', play_button(18)))
    out.append(to_xpm('xpm_icon_program', app_icon(32)))
    out.append(to_xpm('xpm_icon_2001', app_icon(32)))
    out.append(to_xpm('xpm_icon_32103', small(lambda c: c.rect(2, 2, 13, 13, 'b', 'c'), 16)))
    out.append(to_xpm('xpm_icon_32104', small(lambda c: c.circle(8, 8, 5, 'b', 'c'), 16)))
    out.append(to_xpm('xpm_32101', kit_strip(112, 15, 7)))
    out.append(to_xpm('xpm_32102', kit_strip(144, 16, 9)))
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, '..', 'resource_table_images_data.inc')
    with open(target, 'w') as f:
        f.write('// Drawn by resources/images/draw_images.py; do not edit by hand.\n\n')
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
