#!/usr/bin/env python3
"""Draws the editor's pictures: the toolbar bitmaps (16 x 15), the window icon
(32 x 32) and the database file's document icon (32 x 32), as character
grids, one character per pixel, with a shared palette; '.' is transparent.

    draw_icons.py [RES_DIR]         into res/: XPM files of the toolbar and
                                    the window icon, both icons as SVG texts
                                    in C headers (the file association writes
                                    them), and both as an icon theme in
                                    res/icons/hicolor (the install copies it)
    draw_icons.py --check [RES_DIR] draws everything again into a scratch
                                    folder and compares it with RES_DIR
                                    (default res/, icon theme in
                                    res/icons/hicolor): PNG files by their
                                    pixels, the rest byte for byte; lists
                                    what differs and fails then
    draw_icons.py --hicolor DIR     the window and document icons as PNG files
                                    in the usual sizes and as SVG, in the
                                    folders of an icon theme:
                                    DIR/SIZExSIZE/apps/kvx7300edit.png,
                                    DIR/SIZExSIZE/mimetypes/...-database.png,
                                    DIR/scalable/{apps,mimetypes}/*.svg
"""
import os
import struct
import sys
import zlib

PALETTE = {
    '.': 'None',
    'k': '#000000',  # outline
    'g': '#808080',  # shadow
    'l': '#C0C0C0',  # light grey
    'w': '#FFFFFF',
    'y': '#F0C030',  # folder
    'o': '#B07818',  # folder shadow
    'b': '#2060C0',  # blue
    'c': '#60A0E0',  # light blue
    'r': '#D03020',  # red
    'n': '#208040',  # green
    'm': '#9040A0',  # purple
}

ICONS = {
'open': [
    "................",
    "..........kkk...",
    ".........k...k.k",
    "..............kk",
    ".kkk.........kkk",
    "kyyykkkkkkk.....",
    "kywywywywyk.....",
    "kwywykkkkkkkkk..",
    "kywykoooooooook.",
    "kwykoooooooook..",
    "kykoooooooook...",
    "kkoooooooook....",
    "kkkkkkkkkkk.....",
    "................",
    "................"],
'save': [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbkllkkkllkbk.",
    ".kbbkllkkkllkbk.",
    ".kbbkllllllllbk.",
    "..kkkkkkkkkkkkk.",
    "................",
    "................"],
'cut': [
    "................",
    "...k.....k......",
    "...k.....k......",
    "...k.....k......",
    "...kk...kk......",
    "....k...k.......",
    "....kk.kk.......",
    ".....kkk........",
    "......k.........",
    ".....bkb........",
    "...bbb.bbb......",
    "..b..b.b..b.....",
    "..b..b.b..b.....",
    "..b..b.b..b.....",
    "...bb...bb......"],
'copy': [
    "................",
    "kkkkkk..........",
    "kwwwwkk.........",
    "kwkkwkwk........",
    "kwwwwkkkkkkk....",
    "kwkkkkwwwwwkk...",
    "kwwwkwkkkkwkwk..",
    "kwkkkwwwwwwkkkk.",
    "kwwwkwkkkkkkwwk.",
    "kkkkkwwwwwwwwwk.",
    ".....wkkkkkkkwk.",
    ".....kwwwwwwwwk.",
    ".....kkkkkkkkkk.",
    "................",
    "................"],
'paste': [
    "................",
    "....kkkk........",
    ".kkkkllkkkk.....",
    "kooklkklkook....",
    "kokkkkkkkkok....",
    "kokkkkkkkkok....",
    "kokkkkkkkkkk....",
    "kookkwwwwwwkk...",
    "kookkwkkkkwkwk..",
    "kookkwwwwwwkkkk.",
    "kookkwkkkkkkwwk.",
    "kookkwwwwwwwwwk.",
    ".kkkkwkkkkkkkwk.",
    ".....kwwwwwwwwk.",
    ".....kkkkkkkkkk."],
'delete': [
    "................",
    "................",
    "..rr........rr..",
    "..rrr......rrr..",
    "...rrr....rrr...",
    "....rrr..rrr....",
    ".....rrrrrr.....",
    "......rrrr......",
    ".....rrrrrr.....",
    "....rrr..rrr....",
    "...rrr....rrr...",
    "..rrr......rrr..",
    "..rr........rr..",
    "................",
    "................"],
'tv_radio': [
    "kkkkkkkk........",
    "kccccccgk.......",
    "kcwcccckk.......",
    "kccccccgk.......",
    "kcccccckk.......",
    "kkkkkkkkk.......",
    "...kkk..........",
    "........k.......",
    ".........k......",
    "......kkkkkkkkkk",
    "......kglglkwwwk",
    "......klglgkwkwk",
    "......kglglkwwwk",
    "......kkkkkkkkkk",
    "................"],
'tv': [
    "................",
    "....k.....k.....",
    ".....k...k......",
    "......k.k.......",
    ".kkkkkkkkkkkkk..",
    ".kcccccccccgkk..",
    ".kcwcccccccgkk..",
    ".kccccccccckgk..",
    ".kcccccccccgkk..",
    ".kccccccccckgk..",
    ".kcccccccccgkk..",
    ".kkkkkkkkkkkkk..",
    "...kk.....kk....",
    "................",
    "................"],
'radio': [
    "................",
    "...........k....",
    "..........k.....",
    ".........k......",
    "..kkkkkkkkkkkk..",
    "..kglglglkwwwk..",
    "..klglglgkwkwk..",
    "..kglglglkwwwk..",
    "..klglglgkkkkk..",
    "..kglglglkwwwk..",
    "..klglglgkwkwk..",
    "..kkkkkkkkkkkk..",
    "..kk........kk..",
    "................",
    "................"],
'download': [
    "kkkkkkk.........",
    "klllllk.........",
    "kknnlkk.........",
    "kkkkkkk.........",
    "...nn...........",
    "...nn...........",
    "...nn...........",
    ".nnnnnn.........",
    "..nnnn..kkkkkkkk",
    "...nn...kcccccck",
    "........kcwcccck",
    "........kcccccck",
    "........kkkkkkkk",
    "..........kkkk..",
    "........kkkkkkkk"],
'upload': [
    "kkkkkkk.........",
    "klllllk.........",
    "kknnlkk.........",
    "kkkkkkk.........",
    "...nn...........",
    "..nnnn..........",
    ".nnnnnn.........",
    "...nn...........",
    "...nn...kkkkkkkk",
    "...nn...kcccccck",
    "........kcwcccck",
    "........kcccccck",
    "........kkkkkkkk",
    "..........kkkk..",
    "........kkkkkkkk"],
'load_software': [
    "................",
    "..kkkkkkkkkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwmmwmwmmwwk..",
    "..kwwwwwwwwwwk..",
    "..kwmwmmwmwmwk..",
    "..kwwwwwwwwwwk..",
    "..kwmmwmwmmwwk..",
    "..kkkkkkkkkkkk..",
    "......mm........",
    "....mmmmmm......",
    ".....mmmm.......",
    "......mm........",
    "...kkkkkkkk.....",
    "................"],
'convert_text': [
    ".kkkkkkkkk......",
    ".kwwwwwwwkk.....",
    ".kwkkkkwwkwk....",
    ".kwwwwwwwkkkk...",
    ".kwkkkkkkkwwk...",
    ".kwwwwwwwwwwk...",
    ".kwkkkkkkkkwk...",
    ".kwwwwwwwwwwk...",
    ".kwkkkkkkwwwk...",
    ".kwwwwwwwwwwk...",
    ".kkkkkkkkkkkk...",
    "..........b.....",
    "..........bb....",
    "......bbbbbbb...",
    "..........bb...."],
'about_database': [
    "................",
    "....kkkkkkk.....",
    "..kklllllllkk...",
    "..kkgggggggkk...",
    "..klkkkkkkklk...",
    "..klllllllllk...",
    "..kkgggggggkk...",
    "..klkkkkkkklk...",
    "..klllllbbblk...",
    "..klllllbwbbk...",
    "..kkgggbbbbbb...",
    "..klkkkkbwbbk...",
    "....kkkkbwbb....",
    "........bbb.....",
    "................"],
'about': [
    "................",
    ".....bbbbbb.....",
    "...bbbbbbbbbb...",
    "..bbbbbwwbbbbb..",
    "..bbbbbwwbbbbb..",
    ".bbbbbbbbbbbbbb.",
    ".bbbbbwwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    "..bbbbbwwbbbbb..",
    "..bbbbwwwwbbbb..",
    "...bbbbbbbbbb...",
    ".....bbbbbb.....",
    "................"],
}


def app_icon():
    """32 x 32: a receiver box under a dish."""
    g = [['.'] * 32 for _ in range(32)]

    def put(x, y, c):
        if 0 <= x < 32 and 0 <= y < 32:
            g[y][x] = c
    # dish: a filled quarter disc
    for y in range(2, 18):
        for x in range(4, 22):
            dx, dy = x - 4, 17 - y
            if dx * dx + dy * dy <= 15 * 15 and dx * dx + dy * dy >= 11 * 11:
                put(x, y, 'b')
            elif dx * dx + dy * dy < 11 * 11 and dx + dy > 8:
                put(x, y, 'c')
    for i in range(9):
        put(9 + i, 12 - i, 'k')
    put(18, 3, 'r'); put(19, 3, 'r'); put(18, 4, 'r'); put(19, 4, 'r')
    # receiver box
    for y in range(20, 29):
        for x in range(2, 30):
            edge = y in (20, 28) or x in (2, 29)
            put(x, y, 'k' if edge else 'l')
    for x in range(5, 14):
        put(x, 23, 'n'); put(x, 24, 'n')
    for x in (20, 23, 26):
        put(x, 24, 'r')
    for x in (4, 27):
        put(x, 29, 'k'); put(x + 1, 29, 'k')
    return [''.join(r) for r in g]


def document_icon():
    """32 x 32: a page with a folded corner and the dish on it."""
    g = [['.'] * 32 for _ in range(32)]

    def put(x, y, c):
        if 0 <= x < 32 and 0 <= y < 32:
            g[y][x] = c
    # page from (6, 1) to (25, 30), corner folded over the last 7 pixels
    for y in range(1, 31):
        for x in range(6, 26):
            if x - 18 > y - 1:
                continue
            edge = y in (1, 30) or x in (6, 25) or x - 18 == y - 1
            put(x, y, 'k' if edge else 'w')
    for i in range(8):
        for x in range(19, 18 + i):
            put(x, 1 + i, 'l')
        put(18, 1 + i, 'k')
        put(18 + i, 1 + i, 'k')
        put(18 + i, 8, 'k')
    # the dish: a quarter disc rim with its arm and the red feed
    for y in range(10, 26):
        for x in range(8, 24):
            dx, dy = x - 9, 24 - y
            if 9 * 9 <= dx * dx + dy * dy <= 12 * 12 and dx >= 0 and dy >= 0:
                put(x, y, 'b')
            elif dx * dx + dy * dy < 9 * 9 and dx >= 0 and dy >= 0 and dx + dy > 6:
                put(x, y, 'c')
    for i in range(6):
        put(12 + i, 20 - i, 'k')
    for x, y in ((17, 13), (18, 13), (17, 14), (18, 14)):
        put(x, y, 'r')
    # a base line under the dish
    for x in range(9, 23):
        put(x, 27, 'g')
    return [''.join(r) for r in g]


def rgba(c):
    """The palette colour of a grid character as (r, g, b, a)."""
    value = PALETTE[c]
    if value == 'None':
        return (0, 0, 0, 0)
    return (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)


def scaled(rows, size):
    """The grid as size x size RGBA pixels: each target pixel is the area
    average of the grid pixels it covers (colours weighted by their alpha),
    so whole multiples stay sharp and other sizes are smoothed evenly."""
    h, w = len(rows), len(rows[0])
    sx, sy = w / size, h / size
    out = []
    for ty in range(size):
        line = []
        y0, y1 = ty * sy, (ty + 1) * sy
        for tx in range(size):
            x0, x1 = tx * sx, (tx + 1) * sx
            acc = [0.0, 0.0, 0.0, 0.0]
            for y in range(int(y0), min(h, int(-(-y1 // 1)))):
                wy = min(y1, y + 1) - max(y0, y)
                if wy <= 0:
                    continue
                for x in range(int(x0), min(w, int(-(-x1 // 1)))):
                    wx = min(x1, x + 1) - max(x0, x)
                    if wx <= 0:
                        continue
                    r, g, b, a = rgba(rows[y][x])
                    weight = wx * wy * a
                    acc[0] += r * weight
                    acc[1] += g * weight
                    acc[2] += b * weight
                    acc[3] += weight
            area = sx * sy
            alpha = acc[3] / area
            if acc[3] == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append(tuple(int(round(v / acc[3])) for v in acc[:3]) + (int(round(alpha)),))
        out.append(line)
    return out


def png_bytes(pixels):
    """An 8-bit RGBA PNG of the pixel rows."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)
    height, width = len(pixels), len(pixels[0])
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in pixels)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def svg_text(rows):
    """The grid as an SVG picture: one rectangle per run of equal pixels in a
    row, drawn without smoothing, so it scales to any size unchanged."""
    h, w = len(rows), len(rows[0])
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
             'shape-rendering="crispEdges">' % (w, h, w, h)]
    for y, row in enumerate(rows):
        x = 0
        while x < w:
            c = row[x]
            end = x
            while end < w and row[end] == c:
                end += 1
            if c != '.':
                lines.append('<rect x="%d" y="%d" width="%d" height="1" fill="%s"/>' % (x, y, end - x, PALETTE[c]))
            x = end
    lines.append('</svg>')
    return '\n'.join(lines) + '\n'


def write_c_string(path, name, text):
    """A C header holding text as one string constant."""
    body = text.replace('\\', '\\\\').replace('"', '\\"').split('\n')
    lines = ['// Drawn by tools/draw_icons.py; do not edit.', '#pragma once', '',
             'static const char* const %s =' % name]
    lines += ['    "%s\\n"' % b for b in body[:-1]]
    lines[-1] += ';'
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
APP_ICON_NAME = 'kvx7300edit'
DOCUMENT_ICON_NAME = 'application-x-kvx7300edit-database'


def write_hicolor(out):
    for rows, folder, name in ((app_icon(), 'apps', APP_ICON_NAME),
                               (document_icon(), 'mimetypes', DOCUMENT_ICON_NAME)):
        for size in HICOLOR_SIZES:
            d = os.path.join(out, '%dx%d' % (size, size), folder)
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, name + '.png'), 'wb') as f:
                f.write(png_bytes(scaled(rows, size)))
        d = os.path.join(out, 'scalable', folder)
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, name + '.svg'), 'w') as f:
            f.write(svg_text(rows))


def write_xpm(path, name, rows):
    height, width = len(rows), len(rows[0])
    used = sorted({c for r in rows for c in r})
    lines = ['/* XPM */', 'static const char* const %s_xpm[] = {' % name,
             '"%d %d %d 1",' % (width, height, len(used))]
    lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    lines += ['"%s",' % r for r in rows[:-1]] + ['"%s"};' % rows[-1]]
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def png_pixels(path):
    """The header and the decompressed pixel rows of a PNG file."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        return None
    pos, header, idat = 8, None, b''
    while pos + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = body
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    return header, zlib.decompress(idat)


def write_all(res, hicolor):
    write_res(res)
    write_hicolor(hicolor)


def check(res):
    import filecmp
    import tempfile
    differ = []
    with tempfile.TemporaryDirectory() as scratch:
        fresh_res = os.path.join(scratch, 'res')
        os.makedirs(fresh_res)
        write_all(fresh_res, os.path.join(fresh_res, 'icons', 'hicolor'))
        for folder, _, names in os.walk(fresh_res):
            for name in names:
                fresh = os.path.join(folder, name)
                rel = os.path.relpath(fresh, fresh_res)
                kept = os.path.join(res, rel)
                if not os.path.exists(kept):
                    differ.append(rel + ' (missing)')
                elif name.endswith('.png'):
                    if png_pixels(fresh) != png_pixels(kept):
                        differ.append(rel)
                elif not filecmp.cmp(fresh, kept, shallow=False):
                    differ.append(rel)
    for rel in sorted(differ):
        print('differs from its drawing: ' + rel)
    return 1 if differ else 0


def main():
    default_res = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'res')
    if len(sys.argv) == 3 and sys.argv[1] == '--hicolor':
        write_hicolor(sys.argv[2])
        return 0
    if len(sys.argv) in (2, 3) and sys.argv[1] == '--check':
        return check(sys.argv[2] if len(sys.argv) == 3 else default_res)
    out = sys.argv[1] if len(sys.argv) > 1 else default_res
    write_all(out, os.path.join(out, 'icons', 'hicolor'))
    return 0


def write_res(out):
    for name, rows in ICONS.items():
        assert len(rows) == 15 and all(len(r) == 16 for r in rows), name
        write_xpm(os.path.join(out, name + '.xpm'), name, rows)
    write_xpm(os.path.join(out, 'app_icon.xpm'), 'app_icon', app_icon())
    write_c_string(os.path.join(out, 'document_icon_svg.h'), 'kDocumentIconSvg', svg_text(document_icon()))
    write_c_string(os.path.join(out, 'app_icon_svg.h'), 'kAppIconSvg', svg_text(app_icon()))


if __name__ == '__main__':
    sys.exit(main())
