// Reading RTF into a QTextDocument, the document output of the one reading
// the memo's plain text takes too (controls/foundation/rtf_reading.h): text
// in the face's code page ("\'hh" by "\fcharset", else "\ansicpg"), "\uN", the font
// and colour tables, character and paragraph properties (text without
// "\f" in the face "\deff" names, without a size, or one of zero or less,
// at 12 points), the face, size and weight of double-byte text ("\dbch\af",
// "\afs", "\ab", "\ai"), highlight ("\highlight", "\chcbpat"), tab stops,
// lists (the list table's "\ls" and old-style "\pn" numbers), tables
// ("\trowd ... \cellx ... \cell ... \row"), HYPERLINK fields and pictures.
// Groups the document cannot show ("{\object...}", metafile pictures)
// become one inline character that keeps the group's bytes for writing.
//
// Truncated input is read as far as it goes (grid previews pass the start
// of a field). Against hostile input: groups nested deeper than
// kMaxRtfDepth are skipped, table indexes past the tables are ignored,
// measures, sizes, picture scales and table columns are clamped, pictures
// go through the platform's size check; nothing grows beyond what the input
// itself holds.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QByteArray>

class QTextCursor;

class ERtfError : public Exception {
public:
  using Exception::Exception;
};

// Inserts the RTF at the cursor; raises ERtfError when the bytes do not
// start with "{\rtf".
void ReadRtf(const QByteArray& rtf, QTextCursor& cursor);
