// What the system's PDF tools read from a PDF file: the text layer that
// copying and searching use, and the fonts a page embeds.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The non-blank lines of a page's text (pages count from 1), trimmed.
QStringList PdfTextLines(const QString& pdf, int page);
// The base font names a page uses, without subset tags, sorted.
QStringList PdfFontNames(const QString& pdf, int page);
// The number of pages (0 when it cannot be read).
int PdfPageCount(const QString& pdf);
