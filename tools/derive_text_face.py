#!/usr/bin/python3
"""Writes a CJK face whose glyphs read back as the characters they draw.

A PDF's text layer (copying, searching) maps each embedded glyph back to the
first code point whose cmap entry reaches it. The CJK faces reach many
ideographs from a radical code point too (小 from U+2F29), and the radicals
come first, so the ideographs read as radicals; and their localised forms
replace digits after Latin letters with glyphs that no cmap entry reaches, so
those digits read as nothing; and the standard ligatures read back as their
own code points (ﬃ in "Office"). The derived face drops the radical entries
that share a glyph, the localised forms (digits then draw as they do
everywhere else) and the standard ligatures; every other table is copied as it
stands. Its names carry the prefix "Velmora", so that it never stands in for
the installed face of the same name.

usage: derive_text_face.py SOURCE.ttc FACE_INDEX OUTPUT.otf
"""
import sys

from fontTools.ttLib import TTFont

RADICALS = range(0x2E80, 0x2FE0)  # CJK radicals supplement and Kangxi radicals


def drop_shared_radicals(font):
    reached_from = {}
    for code, glyph in font.getBestCmap().items():
        reached_from.setdefault(glyph, set()).add(code)
    for table in font['cmap'].tables:
        if table.isUnicode():
            table.cmap = {code: glyph for code, glyph in table.cmap.items()
                          if code not in RADICALS or len(reached_from[glyph]) == 1}


def drop_features(font, tags):
    gsub = font['GSUB'].table
    dropped = {index for index, record in enumerate(gsub.FeatureList.FeatureRecord)
               if record.FeatureTag in tags}
    for script in gsub.ScriptList.ScriptRecord:
        systems = [script.Script.DefaultLangSys] + [r.LangSys for r in script.Script.LangSysRecord]
        for system in filter(None, systems):
            system.FeatureIndex = [i for i in system.FeatureIndex if i not in dropped]
            system.FeatureCount = len(system.FeatureIndex)


def rename(font):
    for record in font['name'].names:
        if record.nameID in (1, 4, 16, 18):  # family and full names
            record.string = 'Velmora ' + record.toUnicode()
        elif record.nameID in (3, 6):  # unique and PostScript names
            record.string = 'Velmora' + record.toUnicode()


def main(source, index, output):
    # The outlines are copied as they stand: recomputing their bounds would
    # read and rewrite every glyph (most of a build's minute per face) to
    # write the same bytes, and the source's timestamp keeps the face the
    # same from build to build.
    font = TTFont(source, fontNumber=int(index), lazy=True, recalcBBoxes=False, recalcTimestamp=False)
    drop_shared_radicals(font)
    drop_features(font, {'locl', 'liga'})
    rename(font)
    font.save(output)


if __name__ == '__main__':
    main(*sys.argv[1:])
