#!/usr/bin/python3
"""Writes the faces the font dialog's tests add to the machine's, and the
fontconfig file that adds their folder to the system's configuration.

Each family lacks what a face commonly has first: one has no upright regular
style, one lists Bold before Regular, one lists Condensed before Regular
(fontconfig lists a folder's files in name order). Every face draws the same
box for "A"; only its names and its weight, width and slant differ.

usage: make_test_faces.py FOLDER
"""
import pathlib
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

# file, family, style, weight class, width class (5: normal), italic
FACES = [
    ("1-italic.ttf", "Test Italic Only", "Italic", 400, 5, True),
    ("2-bold.ttf", "Test Italic Only", "Bold", 700, 5, False),
    ("3-bold-italic.ttf", "Test Italic Only", "Bold Italic", 700, 5, True),
    ("4-bold.ttf", "Test Bold First", "Bold", 700, 5, False),
    ("5-regular.ttf", "Test Bold First", "Regular", 400, 5, False),
    ("6-condensed.ttf", "Test Condensed First", "Condensed", 400, 3, False),
    ("7-regular.ttf", "Test Condensed First", "Regular", 400, 5, False),
    ("8-bold.ttf", "Test Condensed First", "Bold", 700, 5, False),
]


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def write_face(path, family, style, weight, width, italic):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "space", "A"])
    builder.setupCharacterMap({0x20: "space", 0x41: "A"})
    builder.setupGlyf({".notdef": box(), "space": TTGlyphPen(None).glyph(), "A": box()})
    builder.setupHorizontalMetrics({".notdef": (600, 100), "space": (300, 0), "A": (600, 100)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": style,
                            "uniqueFontIdentifier": f"{family} {style}",
                            "fullName": f"{family} {style}",
                            "psName": f"{family}-{style}".replace(" ", "")})
    bold = weight >= 700
    # fsSelection: italic 0, bold 5, regular 6; head's macStyle: bold 0, italic 1.
    selection = (1 if italic else 0) | (1 << 5 if bold else 0) | (1 << 6 if not (bold or italic) else 0)
    builder.setupOS2(usWeightClass=weight, usWidthClass=width, fsSelection=selection,
                     sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.updateHead(macStyle=(1 if bold else 0) | (2 if italic else 0))
    builder.setupPost(italicAngle=-12 if italic else 0)
    builder.save(path)


def main():
    folder = pathlib.Path(sys.argv[1])
    faces = folder / "faces"
    faces.mkdir(parents=True, exist_ok=True)
    for name, *face in FACES:
        write_face(faces / name, *face)
    # The folder's cache is written first in the test's own place: root could
    # write it into the system's cache folder.
    (folder / "fonts.conf").write_text(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>{folder / "cache"}</cachedir>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <dir>{faces}</dir>
</fontconfig>
""")


if __name__ == "__main__":
    main()
