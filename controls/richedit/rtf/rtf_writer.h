// Writing a QTextDocument as RTF: "{\rtf1\ansi\ansicpg936...}" with the
// faces the document names (never the derived drawing faces), Chinese faces
// declared GBK and named for double-byte text too ("\dbch\afN"), sizes in
// points, characters of a Chinese face that GBK holds as "\'hh" pairs and all
// others as "\uN", background colour as "\highlightN", paragraph measures in the
// twips they were read or set in, links as HYPERLINK fields, and the groups
// the reader kept as bytes written back unchanged. What the reader reads
// from this output is the same document.
#pragma once

#include <QtCore/QByteArray>

class QTextDocument;

// The characters from..to (to -1: the end) of the document: a range within
// one table cell as paragraphs, one across cells as the cells it reaches.
QByteArray WriteRtf(const QTextDocument& document, int from = 0, int to = -1);
