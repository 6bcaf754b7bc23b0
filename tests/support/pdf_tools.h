// What the system's PDF tools read from a PDF file: the text layer that
// copying and searching use, the fonts a page embeds, and the ink on a page.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The non-blank lines of a page's text (pages count from 1), trimmed.
QStringList PdfTextLines(const QString& pdf, int page);
// The base font names a page uses, without subset tags, sorted.
QStringList PdfFontNames(const QString& pdf, int page);
// The number of pages (0 when it cannot be read).
int PdfPageCount(const QString& pdf);
// The dark pixels in the top left corner of a page (its header's place),
// rendered at 48 dots per inch; the page is left to look at under lookName.
// -1 when the page cannot be rendered.
int PdfHeaderInk(const QString& pdf, int page, const QString& lookName);
