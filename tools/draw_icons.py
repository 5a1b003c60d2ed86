#!/usr/bin/env python3
"""Writes the editor's toolbar bitmaps (16 x 15) and its window icon (32 x 32)
as XPM files into res/. The pictures are drawn here as character grids, one
character per pixel, with a shared palette; '.' is transparent."""
import os
import sys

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


def write_xpm(path, name, rows):
    height, width = len(rows), len(rows[0])
    used = sorted({c for r in rows for c in r})
    lines = ['/* XPM */', 'static const char* const %s_xpm[] = {' % name,
             '"%d %d %d 1",' % (width, height, len(used))]
    lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    lines += ['"%s",' % r for r in rows[:-1]] + ['"%s"};' % rows[-1]]
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'res')
    for name, rows in ICONS.items():
        assert len(rows) == 15 and all(len(r) == 16 for r in rows), name
        write_xpm(os.path.join(out, name + '.xpm'), name, rows)
    write_xpm(os.path.join(out, 'app_icon.xpm'), 'app_icon', app_icon())


if __name__ == '__main__':
    main()
