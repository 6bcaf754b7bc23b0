// Rich-text memo fields of the control family: recognising them, and reading
// their plain text (for filters and searches) through the one reading of RTF
// the rich edit takes too (rtf_reading.h).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class TField;

// A blob field that the ControlType list of its data set marks as "RichEdit",
// or, with testContents, whose value starts with "{\rtf".
bool IsRichTextField(const TField* field, bool testContents);
// The text a rich edit would show for the RTF bytes (paragraphs and table
// cells end in CR LF, a picture or object is U+FFFC); bytes that are not RTF
// come back as GBK text.
QString RichTextToPlainText(const QByteArray& richText);
