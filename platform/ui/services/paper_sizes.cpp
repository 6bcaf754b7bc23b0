// The numbered paper table and its mapping onto Qt's page sizes.
#include "platform/ui/services/paper_sizes.h"

#include <QtCore/QSizeF>
#include <QtGui/QPageSize>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Order matters here: PaperSizeCode returns the first match, so ascending codes make the lowest
// one win among equal sizes. A code is no index, since 48 and 49 are absent and 50 sits at index
// 47. Some entries are wider than high, such as 4.
constexpr std::array<TPaperSize, 66> kPapers{{
    {1, 2159, 2794},  {2, 2159, 2794},  {3, 2794, 4318},  {4, 4318, 2794},  {5, 2159, 3556},
    {6, 1397, 2159},  {7, 1842, 2667},  {8, 2970, 4200},  {9, 2100, 2970},  {10, 2100, 2970},
    {11, 1480, 2100}, {12, 2500, 3540}, {13, 1820, 2570}, {14, 2159, 3302}, {15, 2150, 2750},
    {16, 2540, 3556}, {17, 2794, 4318}, {18, 2159, 2794}, {19, 984, 2254},  {20, 1048, 2413},
    {21, 1143, 2635}, {22, 1207, 2794}, {23, 1270, 2921}, {24, 4318, 5588}, {25, 5588, 8636},
    {26, 8636, 11176}, {27, 1100, 2200}, {28, 1620, 2290}, {29, 3240, 4580}, {30, 2290, 3240},
    {31, 1140, 1620}, {32, 1140, 2290}, {33, 2500, 3530}, {34, 1760, 2500}, {35, 1760, 1250},
    {36, 1100, 2300}, {37, 984, 1905},  {38, 920, 1651},  {39, 3778, 2794}, {40, 2159, 3048},
    {41, 2159, 3302}, {42, 2500, 3530}, {43, 1000, 1480}, {44, 2286, 2794}, {45, 2540, 2794},
    {46, 3810, 2794}, {47, 2200, 2200}, {50, 2355, 3048}, {51, 2355, 3810}, {52, 2969, 4572},
    {53, 2354, 3223}, {54, 2101, 2794}, {55, 2100, 2970}, {56, 2355, 3048}, {57, 2270, 3560},
    {58, 3050, 4870}, {59, 2159, 3223}, {60, 2100, 3300}, {61, 1480, 2100}, {62, 1820, 2570},
    {63, 3220, 4450}, {64, 1740, 2350}, {65, 2010, 2760}, {66, 4200, 5940}, {67, 2970, 4200},
    {68, 3220, 4450},
}};

// Sizes reported by drivers are rounded to whole points or millimetres, and
// the numbered table itself rounds some sizes up (B4 250 x 354).
constexpr int kTolerance = 10;

// The bound is inclusive: 3530 matches 3540, but 3529 does not.
bool Near(int a, int b) { return std::abs(a - b) <= kTolerance; }

}  // namespace

std::span<const TPaperSize> StandardPaperSizes() { return kPapers; }

std::optional<TPaperSize> FindPaperSize(int code) {
  const auto it = std::find_if(kPapers.begin(), kPapers.end(),
                               [code](const TPaperSize& paper) { return paper.Code == code; });
  if (it == kPapers.end()) return std::nullopt;
  return *it;
}

// Landscape A4, 2970 x 2100, fits code 9 with its sides swapped. The tolerance also merges close
// papers: 2500 x 3530 gives 12 (2500 x 3540), before 33 or 42 is reached.
int PaperSizeCode(int width, int height) {
  for (const TPaperSize& paper : kPapers) {
    if ((Near(paper.Width, width) && Near(paper.Height, height)) ||
        (Near(paper.Width, height) && Near(paper.Height, width)))
      return paper.Code;
  }
  return DMPAPER_USER;
}

QPageSize PaperSizeToPageSize(int code, int customWidth, int customHeight) {
  const std::optional<TPaperSize> paper = FindPaperSize(code);
  // The custom size counts only for a code outside the table; its default of 0 is raised to 1, a
  // side of 0.1 mm.
  const int width = paper ? paper->Width : std::max(customWidth, 1);
  const int height = paper ? paper->Height : std::max(customHeight, 1);
  // Fuzzy matching gives the named Qt size (A4, Letter...) where there is one,
  // so that printer drivers recognise it.
  return QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter, QString(),
                   QPageSize::FuzzyMatch);
}

// Going from code to page size and back need not return the same code: 10 has the size of 9 and
// comes back as 9.
int PageSizeToPaperSize(const QPageSize& pageSize) {
  if (!pageSize.isValid()) return DMPAPER_USER;
  const QSizeF size = pageSize.size(QPageSize::Millimeter);
  return PaperSizeCode(static_cast<int>(std::lround(size.width() * 10)),
                       static_cast<int>(std::lround(size.height() * 10)));
}
