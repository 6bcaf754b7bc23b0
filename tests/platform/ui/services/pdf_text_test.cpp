// Fonts in PDF files: the faces the font names of forms and templates draw
// with, and the text layer (copying, searching) that reads back what each
// page shows, checked with the system's PDF text and font tools.
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/printer.h"
#include "tests/support/pdf_tools.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontInfo>
#include <cstdio>
#include <gtest/gtest.h>

#include <utility>

namespace {

struct FontCase {
  const char16_t* name;
  TFontStyles style;
  QStringList families;    // as the font table maps the name
  QStringList embedded;    // base font names in the PDF, subset tags aside
};

const FontCase kFontCases[] = {
    {u"宋体", {}, {"Velmora Noto Serif CJK SC"}, {"VelmoraNotoSerifCJKsc-Regular"}},
    {u"宋体", fsBold, {"Velmora Noto Serif CJK SC"}, {"VelmoraNotoSerifCJKsc-Bold"}},
    {u"黑体", {}, {"Velmora Noto Sans CJK SC"}, {"VelmoraNotoSansCJKsc-Regular"}},
    {u"Arial", {}, {"Liberation Sans", "Velmora Noto Sans CJK SC"},
     {"LiberationSans", "VelmoraNotoSansCJKsc-Regular"}},
    {u"Times New Roman", {}, {"Liberation Serif", "Velmora Noto Serif CJK SC"},
     {"LiberationSerif", "VelmoraNotoSerifCJKsc-Regular"}},
    {u"Courier New", {}, {"Liberation Mono", "Velmora Noto Sans Mono CJK SC"},
     {"LiberationMono", "VelmoraNotoSansMonoCJKsc-Regular"}},
    {u"新宋体", {}, {"Velmora Noto Sans Mono CJK SC"}, {"VelmoraNotoSansMonoCJKsc-Regular"}},
};

// Ideographs the CJK faces also reach from radical code points, digits after
// Latin letters, mixed texts, punctuation.
const QStringList kTexts = {
    QStringLiteral("小用日页月"), QStringLiteral("BG0005"), QStringLiteral("A4复印纸"),
    QStringLiteral("Office supplies 2026-12-12"), QStringLiteral("办公用品一览表 第 3 页，合计：12.50"),
};

TEST(FontTableTest, NamesDrawWithTheirInstalledFaces) {
  for (const FontCase& c : kFontCases) {
    const QString name = QString::fromUtf16(c.name);
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(MapFontFamilies(name, true), c.families);
    TFont font;
    font.SetForDocuments(true);
    font.SetName(name);
    EXPECT_EQ(QFontInfo(font.ToQFont()).family(), c.families.first()) << "face not installed";
  }
  // Forms draw 宋体 with the sans face, legible at their sizes.
  EXPECT_EQ(MapFontFamilies(QStringLiteral("宋体"), false), QStringList({"Velmora Noto Sans CJK SC"}));
  EXPECT_EQ(MapFontFamilies(QStringLiteral("Arial"), false), MapFontFamilies(QStringLiteral("Arial"), true));
  EXPECT_EQ(MapFontFamilies(QStringLiteral(" Arial "), true), MapFontFamilies(QStringLiteral("arial"), true));
  EXPECT_EQ(MapFontFamilies(QStringLiteral("Some Face"), true),
            QStringList({"Some Face", "Velmora Noto Sans CJK SC"}));
  EXPECT_EQ(MapFontFamilies(QString(), true), QStringList({"Velmora Noto Sans CJK SC"}));
}

// Files and font lists name the faces documents use, never the derived ones.
TEST(FontTableTest, DerivedFacesStandForTheNamesTheyDraw) {
  const std::pair<const char*, const char16_t*> cases[] = {
      {"Velmora Noto Sans CJK SC", u"宋体"}, {"Velmora Noto Serif CJK SC", u"宋体"},
      {"Velmora Noto Sans Mono CJK SC", u"新宋体"}, {"Liberation Sans", u"Liberation Sans"},
      {"黑体", u"黑体"}};
  for (const auto& [family, name] : cases)
    EXPECT_EQ(DocumentFaceName(QString::fromUtf8(family)), QString::fromUtf16(name)) << family;
  for (const QString& mapped : MappedFontNames()) MapFontFamilies(mapped, true);
  const QStringList offered = OfferedFontNames();
  EXPECT_TRUE(offered.contains(QStringLiteral("宋体")));
  EXPECT_FALSE(offered.join(u'|').contains(QStringLiteral("Velmora")));
}

// One page per font: its texts read back as drawn, in the faces it maps to.
TEST(PdfTextTest, TextLayerReadsWhatEachFontDrew) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("fonts.pdf"));
  TPrinter printer;
  printer.SetFileName(pdf);
  printer.BeginDoc();
  for (const FontCase& c : kFontCases) {
    if (&c != kFontCases) printer.NewPage();
    TCanvas* canvas = printer.Canvas();
    canvas->Font()->SetForDocuments(true);
    canvas->Font()->SetName(QString::fromUtf16(c.name));
    canvas->Font()->SetStyle(c.style);
    canvas->Font()->SetSize(12);
    int y = 100;
    for (const QString& text : kTexts) {
      canvas->TextOut(100, y, text);
      y += 150;
    }
  }
  printer.EndDoc();
  std::printf("PDF: %s\n", qPrintable(pdf));

  int page = 0;
  for (const FontCase& c : kFontCases) {
    ++page;
    SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + (c.style ? " bold" : ""));
    EXPECT_EQ(PdfTextLines(pdf, page), kTexts);
    QStringList embedded = c.embedded;
    embedded.sort();
    EXPECT_EQ(PdfFontNames(pdf, page), embedded);
  }
}

}  // namespace
