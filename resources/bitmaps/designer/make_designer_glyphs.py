#!/usr/bin/env python3
"""Writes the report designer's pictures: one 16 x 16 XPM per toolbar
button ("BR_<NAME>") and the ticks of its menus ("BR_CHECK", "BR_RADIO"), the line tool's cursor "BR_PENCIL" (transparent
background, tip at the bottom left) and the colour buttons' strip
"BR_COLORS" (96 x 16: font, fill and frame colour, each a normal and a
disabled frame of 16 pixels; pure red marks where the chosen colour goes).

Button backgrounds are the key colour #FF00FF, which the buttons make
transparent. Run it from this folder to write the files."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_navigator_glyphs import line, polygon, rect, ring  # noqa: E402

SIZE = 16
KEY = "#FF00FF"
BLACK = "#000000"
NAVY = "#000080"
BLUE = "#0000FF"
GREEN = "#008000"
RED = "#C00000"
GREY = "#808080"
PAPER = "#FFFFFF"
GOLD = "#C08000"
YELLOW = "#FFFF00"
TEAL = "#008080"
SILVER = "#C0C0C0"
MARK = "#FF0000"  # the colour buttons' place for the colour


def hline(x1, x2, y):
    return rect(x1, y, x2, y)


def vline(x, y1, y2):
    return rect(x, y1, x, y2)


def outline(left, top, right, bottom):
    return hline(left, right, top) | hline(left, right, bottom) | vline(left, top, bottom) | vline(right, top, bottom)


def sheet(left, top, right, bottom):
    """A page: white inside a black outline."""
    return [(PAPER, rect(left, top, right, bottom)), (BLACK, outline(left, top, right, bottom))]


def text_lines(rows, spans):
    """Lines of text: one span (x1, x2) per row."""
    cells = set()
    for y, (x1, x2) in zip(rows, spans):
        cells |= hline(x1, x2, y)
    return cells


def arrow_head(x, y, direction):
    """A small filled triangle pointing left, right, up or down from (x, y)."""
    d = {"left": [(x, y + 0.5), (x + 4, y - 3.5), (x + 4, y + 4.5)],
         "right": [(x + 1, y + 0.5), (x - 3, y - 3.5), (x - 3, y + 4.5)],
         "up": [(x + 0.5, y), (x - 3.5, y + 4), (x + 4.5, y + 4)],
         "down": [(x + 0.5, y + 1), (x - 3.5, y - 3), (x + 4.5, y - 3)]}[direction]
    return polygon(d)


ROWS = range(3, 14, 3)
SIDES = {  # the four frame sides of a dotted square
    "TOP": hline(2, 13, 2), "LEFT": vline(2, 2, 13), "BOTTOM": hline(2, 13, 13), "RIGHT": vline(13, 2, 13)}
DOTTED = {(x, y) for x in range(2, 14) for y in (2, 13) if x % 2 == 0} | \
         {(x, y) for y in range(2, 14) for x in (2, 13) if y % 2 == 0}

PICTURES = {
    "NEW": sheet(3, 1, 12, 14),
    "OPEN": [(GOLD, rect(1, 4, 12, 13)), (BLACK, outline(1, 4, 12, 13) | hline(2, 5, 3)),
             (YELLOW, polygon([(3, 8), (15, 8), (13, 13.5), (1, 13.5)]))],
    "SAVE": [(NAVY, rect(1, 1, 14, 14)), (PAPER, rect(4, 2, 11, 7)), (GREY, rect(4, 10, 11, 14)),
             (NAVY, rect(8, 11, 9, 13))],
    "PREVIEW": sheet(1, 1, 10, 13) + [(BLACK, text_lines((4, 6, 8), ((3, 8), (3, 7), (3, 8)))),
                                       (NAVY, ring(10, 10, 3.5, 2) | line(12, 12, 14, 14, 2))],
    "CUT": [(BLACK, ring(4.5, 12.5, 2.5, 1.2) | ring(11.5, 12.5, 2.5, 1.2) | line(5, 10, 10, 2, 1)
             | line(10, 10, 5, 2, 1))],
    "COPY": sheet(1, 1, 9, 10) + sheet(6, 5, 14, 14) + [(BLACK, text_lines((8, 10, 12), ((8, 12),) * 3))],
    "PASTE": [(GOLD, rect(1, 2, 11, 14)), (BLACK, outline(1, 2, 11, 14) | rect(4, 1, 8, 3))]
             + sheet(6, 6, 14, 14) + [(BLACK, text_lines((9, 11), ((8, 12),) * 2))],
    "UNDO": [(NAVY, (ring(8, 9, 6, 3.5) - rect(0, 9, 15, 15) - rect(0, 0, 3, 15)) | arrow_head(2, 9, "down")
              | rect(12, 9, 13, 12))],
    "REDO": [(NAVY, (ring(8, 9, 6, 3.5) - rect(0, 9, 15, 15) - rect(12, 0, 15, 15)) | arrow_head(13, 9, "down")
              | rect(2, 9, 3, 12))],
    "FRONT": [(GREY, rect(1, 1, 9, 9)), (BLACK, outline(1, 1, 9, 9)), (TEAL, rect(5, 5, 14, 14)),
              (BLACK, outline(5, 5, 14, 14))],
    "BACK": [(TEAL, rect(1, 1, 10, 10)), (BLACK, outline(1, 1, 10, 10)), (GREY, rect(6, 6, 14, 14)),
             (BLACK, outline(6, 6, 14, 14)), (TEAL, rect(6, 6, 9, 9))],
    "SELECTALL": [(BLACK, {(x, y) for x in range(1, 15) for y in (1, 14) if x % 2}
                   | {(x, y) for y in range(1, 15) for x in (1, 14) if y % 2}),
                  (TEAL, rect(4, 4, 7, 7) | rect(9, 8, 12, 11))],
    "ADDPAGE": sheet(1, 1, 10, 14) + [(GREEN, rect(11, 6, 12, 15) | rect(7, 10, 15, 11))],
    "ADDDIALOG": [(SILVER, rect(1, 2, 11, 13)), (NAVY, rect(1, 2, 11, 4)), (BLACK, outline(1, 2, 11, 13)),
                  (PAPER, rect(3, 7, 8, 8)), (GREEN, rect(11, 6, 12, 15) | rect(7, 10, 15, 11))],
    "DELPAGE": sheet(1, 1, 10, 14) + [(RED, rect(7, 10, 15, 11))],
    "PAGEOPTIONS": sheet(2, 1, 13, 14) + [(GREY, {(x, 3) for x in range(4, 12, 2)} | {(x, 12) for x in range(4, 12, 2)}
                                          | {(4, y) for y in range(3, 13, 2)} | {(11, y) for y in range(3, 13, 2)})],
    "GRID": [(BLACK, {(x, y) for x in range(1, 15, 3) for y in range(1, 15, 3)})],
    "GRIDALIGN": [(GREY, {(x, y) for x in range(1, 15, 3) for y in range(1, 15, 3)}),
                  (TEAL, rect(4, 4, 10, 10)), (BLACK, outline(4, 4, 10, 10))],
    "FITGRID": [(GREY, {(x, y) for x in range(1, 15, 3) for y in range(1, 15, 3)}),
                (TEAL, rect(5, 5, 10, 10)), (NAVY, arrow_head(1, 3, "right") | arrow_head(14, 12, "left"))],
    # Ticks of the menus' checked items and checked radio items.
    "CHECK": [(BLACK, line(4, 7, 6, 10, 2) | line(6, 10, 11, 4, 2))],
    "RADIO": [(BLACK, ring(8, 8, 2.6, 0))],
    "BOLD": [(BLACK, rect(4, 2, 6, 13) | rect(4, 2, 10, 3) | rect(4, 7, 10, 8) | rect(4, 12, 11, 13)
              | rect(10, 3, 11, 6) | rect(11, 9, 12, 12))],
    "ITALIC": [(BLACK, hline(6, 11, 2) | hline(4, 9, 13) | line(9, 3, 6, 12, 1))],
    "UNDRLINE": [(BLACK, vline(4, 1, 10) | vline(10, 1, 10) | hline(5, 9, 11) | hline(3, 11, 14) | hline(3, 5, 1)
                  | hline(9, 11, 1))],
    "ALIGNLEFT": [(BLACK, text_lines(ROWS, ((1, 14), (1, 9), (1, 12), (1, 7))))],
    "ALIGNCENTER": [(BLACK, text_lines(ROWS, ((1, 14), (4, 11), (2, 13), (5, 10))))],
    "ALIGNRIGHT": [(BLACK, text_lines(ROWS, ((1, 14), (6, 14), (3, 14), (8, 14))))],
    "ALIGNJUSTIFY": [(BLACK, text_lines(ROWS, ((1, 14),) * 4))],
    "ALIGNTOP": [(GREY, outline(1, 1, 14, 14)), (BLACK, text_lines((3, 5), ((3, 12), (3, 12))))],
    "ALIGNMIDDLE": [(GREY, outline(1, 1, 14, 14)), (BLACK, text_lines((6, 8), ((3, 12), (3, 12))))],
    "ALIGNBOTTOM": [(GREY, outline(1, 1, 14, 14)), (BLACK, text_lines((10, 12), ((3, 12), (3, 12))))],
    "ROTATE": [(BLACK, vline(3, 2, 13) | hline(2, 6, 2) | hline(2, 6, 13) | vline(7, 5, 13) | vline(9, 8, 13)),
               (NAVY, (ring(10, 6, 4.5, 3) - rect(0, 0, 9, 15)) | arrow_head(10, 11, "left"))],
    "HIGHLIGHT": [(YELLOW, rect(1, 9, 14, 14)), (BLACK, line(3, 8, 8, 1, 1) | line(8, 1, 13, 8, 1) | hline(5, 11, 5)),
                  (RED, text_lines((11, 12), ((3, 12), (3, 12))))],
    "FRAMETOP": [(GREY, DOTTED), (BLACK, SIDES["TOP"] | hline(2, 13, 3))],
    "FRAMELEFT": [(GREY, DOTTED), (BLACK, SIDES["LEFT"] | vline(3, 2, 13))],
    "FRAMEBOTTOM": [(GREY, DOTTED), (BLACK, SIDES["BOTTOM"] | hline(2, 13, 12))],
    "FRAMERIGHT": [(GREY, DOTTED), (BLACK, SIDES["RIGHT"] | vline(12, 2, 13))],
    "FRAMEALL": [(BLACK, outline(2, 2, 13, 13) | outline(3, 3, 12, 12))],
    "FRAMENONE": [(GREY, DOTTED)],
    "LINESTYLE": [(BLACK, hline(1, 14, 2) | hline(1, 14, 3) | {(x, 7) for x in range(1, 15) if x % 4 < 3}
                   | {(x, 11) for x in range(1, 15) if x % 2} | hline(1, 14, 13) | hline(1, 14, 15))],
    "SELECT": [(BLACK, polygon([(3, 1), (3, 13), (6, 10), (9, 15), (11, 14), (8, 9.5), (12, 9.5)]))],
    "TEXT": [(BLACK, outline(1, 1, 14, 14)), (NAVY, hline(4, 11, 4) | hline(4, 11, 5) | rect(7, 4, 8, 12))],
    "BAND": [(GREY, rect(1, 5, 14, 10)), (BLACK, outline(1, 5, 14, 10) | hline(1, 14, 2) | hline(1, 14, 13))],
    "PICTURE": [(PAPER, rect(1, 2, 14, 13)), (TEAL, polygon([(2, 13), (6, 6), (9, 10), (11, 8), (14, 13)])),
                (YELLOW, ring(11, 5, 1.8, 0)), (BLACK, outline(1, 2, 14, 13))],
    "SUBREPORT": sheet(1, 1, 14, 14) + [(TEAL, rect(5, 6, 12, 12)), (BLACK, outline(5, 6, 12, 12)
                                                                      | text_lines((3,), ((3, 10),)))],
    "LINE": [(BLACK, line(2, 13, 13, 2, 1))],
    # The font names' mark of a scalable face: two overlapping Ts.
    "TRUETYPE": [(GREY, rect(1, 2, 8, 3) | rect(4, 2, 5, 10)), (BLACK, rect(6, 6, 14, 7) | rect(9, 6, 10, 14))],
    # The barcode add-in object: bars of two widths over the digits' line.
    "BARCODEVIEW": [(BLACK, vline(1, 2, 11) | vline(3, 2, 11) | rect(5, 2, 6, 11) | vline(8, 2, 11) | rect(10, 2, 11, 11)
                     | vline(14, 2, 11) | hline(2, 13, 13) | {(x, 14) for x in range(2, 14, 2)})],
    # The help tool: the pointer with a question mark.
    "HELPTOOL": [(BLACK, polygon([(1, 1), (1, 13), (4, 10), (6.5, 15), (8.5, 14), (6, 9.5), (10, 9.5)])),
                 (NAVY, hline(10, 13, 1) | vline(9, 2, 3) | vline(14, 2, 4) | rect(12, 5, 13, 5) | vline(11, 6, 7)
                  | rect(11, 9, 12, 10))],
    "INSERTFIELDS": [(PAPER, rect(1, 1, 14, 14)), (BLACK, outline(1, 1, 14, 14) | hline(1, 14, 5) | vline(7, 1, 14)),
                     (NAVY, rect(2, 2, 6, 4) | rect(8, 2, 13, 4)), (GREEN, rect(11, 8, 12, 15) | rect(9, 10, 14, 11))],
}

# The ten alignment commands: left edges, horizontal centres, centred in the
# band, spaced evenly across, right edges, then the same downwards.
ALIGN_BAR_ROWS = ((2, 4), (7, 9), (12, 14))


def bars(spans, across):
    """Three objects (grey boxes), each a (from, to) span along the axis."""
    cells = set()
    for (a1, a2), (b1, b2) in zip(spans, ALIGN_BAR_ROWS):
        cells |= rect(a1, b1, a2, b2) if across else rect(b1, a1, b2, a2)
    return cells


def spaced(across):
    """Three tall objects at even distances."""
    cells = rect(1, 4, 3, 11) | rect(6, 4, 8, 11) | rect(11, 4, 13, 11)
    return cells if across else {(y, x) for x, y in cells}


def alignment_pictures(across):
    """The five commands of one direction; across lines them up by x."""
    axis = (lambda at: vline(at, 1, 14)) if across else (lambda at: hline(1, 14, at))
    pictures = [
        [(TEAL, bars(((2, 9), (2, 13), (2, 6)), across)), (BLACK, axis(1))],
        [(TEAL, bars(((4, 11), (2, 13), (6, 9)), across)), (BLACK, axis(7) | axis(8))],
        [(TEAL, bars(((5, 10), (5, 10), (5, 10)), across)), (RED, axis(0) | axis(15))],
        [(TEAL, spaced(across))],
        [(TEAL, bars(((6, 13), (2, 13), (9, 13)), across)), (BLACK, axis(14))],
    ]
    return pictures


for number, picture in enumerate(alignment_pictures(True) + alignment_pictures(False), start=1):
    PICTURES[f"ALIGN{number}"] = picture

# The pencil cursor: its tip at (0, 15), the hot spot.
PENCIL = [(BLACK, line(0, 14, 11, 3, 1) | line(3, 15, 14, 4, 1) | line(11, 1, 14, 4, 1) | {(0, 15), (1, 15), (0, 14)}
           | line(0, 13, 2, 15, 1) | line(9, 2, 13, 6, 1)),
          (YELLOW, line(2, 13, 11, 4, 1) | line(1, 13, 10, 4, 1) | line(2, 14, 11, 5, 1)),
          (RED, line(11, 2, 13, 4, 1) | {(12, 2), (13, 3)})]

# The colour buttons: a sign above an outlined bar of the colour; the
# disabled frame is grey.
SIGNS = [hline(5, 10, 1) | line(4, 9, 7, 2, 1) | line(8, 2, 11, 9, 1) | hline(5, 10, 7),  # A
         polygon([(3, 6), (8, 1), (13, 6), (8, 11)]) - polygon([(5, 6), (8, 3), (11, 6), (8, 9)]) | rect(7, 5, 9, 7),
         outline(3, 1, 12, 9) | outline(4, 2, 11, 8)]
COLOR_BAR = rect(2, 12, 13, 13)


def cell_colour(x, y, cells, background):
    for colour, pixels in reversed(cells):
        if (x, y) in pixels:
            return colour
    return background


def xpm(name, width, height, colour_at, background):
    grid = [[colour_at(x, y) or background for x in range(width)] for y in range(height)]
    colours = sorted({c for row in grid for c in row}, key=lambda c: (c != background, c))
    chars = dict(zip(colours, ". #abcdefghijklmnopq"))
    lines = [f'"{width} {height} {len(colours)} 1",']
    lines += [f'"{chars[c]} c {c}",' for c in colours]
    lines += ['"' + "".join(chars[c] for c in row) + '",' for row in grid]
    lines[-1] = lines[-1].rstrip(",")
    return f"/* XPM */\n/* {name} */\nstatic const char* const {name.lower()}_xpm[] = {{\n" + "\n".join(lines) + "\n};\n"


def strip_colour(x, y):
    frame, inside = divmod(x, SIZE)
    cell, disabled = divmod(frame, 2)
    layers = [(GREY if disabled else BLACK, SIGNS[cell] | outline(1, 11, 14, 14)),
              (KEY if disabled else MARK, COLOR_BAR)]
    return cell_colour(inside, y, layers, KEY)


def write(name, text):
    with open(f"{name}.xpm", "w") as out:
        out.write(text)


if __name__ == "__main__":
    for picture, layers in PICTURES.items():
        write(f"BR_{picture}", xpm(f"BR_{picture}", SIZE, SIZE, lambda x, y: cell_colour(x, y, layers, KEY), KEY))
    write("BR_PENCIL", xpm("BR_PENCIL", SIZE, SIZE, lambda x, y: cell_colour(x, y, PENCIL, "None"), "None"))
    write("BR_COLORS", xpm("BR_COLORS", 6 * SIZE, SIZE, strip_colour, KEY))
