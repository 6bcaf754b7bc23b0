// Reading what a print produced: the pages of a PDF file in order, each
// named by the first number its text shows (the test reports print the page
// number first, in their page header), and the paper size of each page.
#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <vector>

// The first number of each PDF page, in order (0 for a page without one).
std::vector<int> PrintedPageNumbers(const QString& pdf);
// Each page's size in points.
std::vector<QSize> PdfPageSizes(const QString& pdf);
