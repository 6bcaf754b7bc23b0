#!/usr/bin/env python3
"""Writes the data navigator's button images: one 18 x 18 XPM per button
style, enabled and disabled ("DC_DBN_<STYLE>_ENABLED" / "_DISABLED").

The pictures are drawn from a few shapes so that they stay consistent; the
disabled look is the enabled silhouette (without its white parts) in grey
with a white shadow one pixel down and right. The background is the key colour #FF00FF, which the
image list makes transparent. Run it from this folder to write the files."""

SIZE = 18
KEY = "#FF00FF"


def polygon(points):
    """Pixels whose centres lie inside the polygon (even-odd rule)."""
    cells = set()
    for y in range(SIZE):
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            inside = False
            for i in range(len(points)):
                (x1, y1), (x2, y2) = points[i], points[i - 1]
                if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                    inside = not inside
            if inside:
                cells.add((x, y))
    return cells


def rect(left, top, right, bottom):
    """Pixels from (left, top) to (right, bottom), both included."""
    return {(x, y) for x in range(left, right + 1) for y in range(top, bottom + 1)}


def ring(cx, cy, outer, inner):
    return {(x, y) for x in range(SIZE) for y in range(SIZE)
            if inner * inner <= (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= outer * outer}


def line(x1, y1, x2, y2, width=2):
    cells = set()
    steps = max(abs(x2 - x1), abs(y2 - y1)) * 4
    for i in range(steps + 1):
        x = x1 + (x2 - x1) * i / steps
        y = y1 + (y2 - y1) * i / steps
        cells |= rect(round(x), round(y), round(x) + width - 1, round(y) + width - 1)
    return cells


def left_arrow(tip):
    return polygon([(tip, 9), (tip + 6, 3), (tip + 6, 15)])


def right_arrow(tip):
    return polygon([(tip, 9), (tip - 6, 3), (tip - 6, 15)])


NAVY = "#000080"
GREEN = "#008000"
RED = "#C00000"
DARK = "#000000"
PAPER = "#FFFFFF"
GOLD = "#C08000"

# Each picture: a list of (colour, pixels) layers, later layers on top.
PICTURES = {
    "FIRST": [(NAVY, rect(4, 4, 5, 14) | left_arrow(7))],
    "PRIOR": [(NAVY, left_arrow(6))],
    "NEXT": [(NAVY, right_arrow(12))],
    "LAST": [(NAVY, right_arrow(11) | rect(12, 4, 13, 14))],
    "INSERT": [(GREEN, rect(8, 3, 9, 14) | rect(3, 8, 14, 9))],
    "DELETE": [(RED, rect(3, 8, 14, 9))],
    "EDIT": [(NAVY, polygon([(9, 3), (15, 13), (3, 13)]))],
    "POST": [(GREEN, line(3, 9, 6, 12) | line(6, 12, 13, 5))],
    "CANCEL": [(RED, line(4, 4, 12, 12) | line(12, 4, 4, 12))],
    "REFRESH": [(GREEN, (ring(9, 9, 6, 3.6) - rect(9, 0, 17, 8)) | polygon([(9, 0.5), (13.5, 4.5), (9, 8.5)]))],
    "PRIORPAGE": [(NAVY, left_arrow(2) | left_arrow(9))],
    "NEXTPAGE": [(NAVY, right_arrow(9) | right_arrow(16))],
    "SAVEBOOKMARK": [(GOLD, polygon([(5, 2), (13, 2), (13, 16), (9, 12), (5, 16)])),
                     (PAPER, rect(8, 4, 9, 9) | rect(6, 6, 11, 7))],
    "RESTOREBOOKMARK": [(GOLD, polygon([(5, 2), (13, 2), (13, 16), (9, 12), (5, 16)])),
                        (PAPER, polygon([(6.5, 7), (9, 4), (11.5, 7)]) | rect(8, 7, 9, 9))],
    "FILTERDIALOG": [(NAVY, polygon([(2, 3), (16, 3), (10, 9), (10, 15), (8, 16), (8, 9)]))],
    "RECORDVIEWDIALOG": [(DARK, rect(2, 2, 15, 15)), (PAPER, rect(3, 3, 14, 14)),
                         (NAVY, rect(4, 5, 6, 6) | rect(8, 5, 13, 6) | rect(4, 8, 6, 9)
                          | rect(8, 8, 13, 9) | rect(4, 11, 6, 12) | rect(8, 11, 13, 12))],
    "LOCATEDIALOG": [(NAVY, ring(7, 7, 5, 3) | line(10, 10, 14, 14, 3))],
    "SEARCHDIALOG": [(DARK, rect(1, 2, 10, 3) | rect(1, 6, 7, 7) | rect(1, 10, 5, 11) | rect(1, 14, 5, 15)),
                     (NAVY, ring(11, 9, 4.5, 2.5) | line(13, 12, 16, 15, 2))],
}

GREY = "#808080"
WHITE = "#FFFFFF"


def layers(name, enabled):
    if enabled:
        return PICTURES[name]
    # The silhouette: what the enabled picture paints, less its white parts.
    colour_at = {}
    for colour, pixels in PICTURES[name]:
        colour_at.update((cell, colour) for cell in pixels)
    shape = {cell for cell, colour in colour_at.items() if colour != PAPER}
    shadow = {(x + 1, y + 1) for x, y in shape if x + 1 < SIZE and y + 1 < SIZE}
    return [(WHITE, shadow), (GREY, shape)]


def xpm(name, enabled):
    state = "ENABLED" if enabled else "DISABLED"
    grid = [[KEY] * SIZE for _ in range(SIZE)]
    for colour, pixels in layers(name, enabled):
        for x, y in pixels:
            if 0 <= x < SIZE and 0 <= y < SIZE:
                grid[y][x] = colour
    colours = sorted({c for row in grid for c in row}, key=lambda c: (c != KEY, c))
    chars = dict(zip(colours, ". #abcdefgh"))
    variable = f"dc_dbn_{name.lower()}_{state.lower()}_xpm"
    lines = [f'"{SIZE} {SIZE} {len(colours)} 1",']
    lines += [f'"{chars[c]} c {c}",' for c in colours]
    lines += ['"' + "".join(chars[c] for c in row) + '",' for row in grid]
    lines[-1] = lines[-1].rstrip(",")
    return (f"/* XPM */\n/* DC_DBN_{name}_{state} */\nstatic const char* const {variable}[] = {{\n"
            + "\n".join(lines) + "\n};\n")


if __name__ == "__main__":
    for name in PICTURES:
        for enabled in (True, False):
            state = "ENABLED" if enabled else "DISABLED"
            with open(f"DC_DBN_{name}_{state}.xpm", "w") as out:
                out.write(xpm(name, enabled))
