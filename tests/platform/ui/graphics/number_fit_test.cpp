/*
 * Checks which texts count as numbers and what is shown when a number is wider than its space. A
 * number that does not fit turns into a row of # marks, while other text is returned whole however
 * narrow the space. The fitting is tried first with a made-up measure of 10 pixels a character,
 * then on a canvas with real fonts, where the measured width must be the exact turning point.
 */
#include "platform/ui/graphics/number_fit.h"

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

// Grouping commas, a sign, brackets, a currency mark, a percent sign, an exponent and outer spaces
// still leave a number. Dates, codes, a lone sign and a space between digits do not.
TEST(NumberFit, TellsNumbersFromOtherTexts) {
  const struct {
    const char16_t* text;
    bool number;
  } cases[] = {
      {u"9,876,543,210.12", true}, {u"-79,025,480,205.36", true}, {u"(1,234.50)", true}, {u"￥1,234.50", true},
      {u"12.5%", true},            {u".5", true},                 {u"1.5E+10", true},    {u" 42 ", true},
      {u"2026-12-28", false},      {u"010-1", false},             {u"合计", false},      {u"RK20261228001", false},
      {u"", false},                {u"-", false},                 {u"1,2 3", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNumberText(QString::fromUtf16(c.text)), c.number) << QString::fromUtf16(c.text).toStdString();
}

// Every character counts 10 pixels here.
TEST(NumberFit, ANumberWiderThanItsSpaceBecomesTheMarksThatFillIt) {
  const TTextMeasure measure = [](const QString& text) { return 10 * static_cast<int>(text.size()); };
  // Eight characters need exactly 80 pixels. At 79 only 79 / 10 = 7 marks fit, and at 3, where not
  // even one fits, a single mark is still given.
  EXPECT_EQ(FitNumberText(QStringLiteral("1,234.50"), 80, measure), QStringLiteral("1,234.50"));
  EXPECT_EQ(FitNumberText(QStringLiteral("1,234.50"), 79, measure), QStringLiteral("#######"));
  EXPECT_EQ(FitNumberText(QStringLiteral("1,234.50"), 3, measure), QStringLiteral("#"));
  EXPECT_EQ(FitNumberText(QStringLiteral("办公用品管理"), 20, measure), QStringLiteral("办公用品管理"));
}

// On a canvas the text is measured only where it may be too wide: the answer
// at the very edge of fitting is the one the measured width gives, in every
// face and style a grid or memo draws numbers in.
TEST(NumberFit, ACanvasAnswersAsItsMeasureAtTheEdgeOfFitting) {
  QImage image(400, 40, QImage::Format_RGB32);
  QPainter painter(&image);
  TCanvas canvas;
  canvas.Attach(&painter);
  const struct {
    const char* face;
    int size;
    TFontStyles style;
  } fonts[] = {{"宋体", 9, {}}, {"Arial", 10, {}}, {"Arial", 12, TFontStyles(fsBold)}, {"Tahoma", 8, {}}};
  for (const auto& font : fonts) {
    canvas.Font()->SetName(QString::fromUtf8(font.face));
    canvas.Font()->SetSize(font.size);
    canvas.Font()->SetStyle(font.style);
    for (const char16_t* number : {u"1,111,111.11", u"-79,025,480,205.36", u"(8,888.88)", u"￥1,234.50", u"100%",
                                   u"6901234567892", u"1.5E+10", u"7"}) {
      const QString text = QString::fromUtf16(number);
      SCOPED_TRACE(QStringLiteral("%1 in %2 %3").arg(text, font.face).arg(font.size).toStdString());
      // The text must stay as it is at its own measured width, and one pixel less must leave
      // nothing but marks.
      const int width = canvas.TextWidth(text);
      EXPECT_EQ(FitNumberText(text, width, &canvas), text);
      EXPECT_EQ(FitNumberText(text, width - 1, &canvas).count(u'#'), FitNumberText(text, width - 1, &canvas).size());
    }
  }
  // The canvas lets go of the painter while both the painter and its image still exist.
  canvas.Detach();
}

}  // namespace
