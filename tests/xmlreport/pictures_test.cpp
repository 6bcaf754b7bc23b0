#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/image_list.h"
#include "xmlreport/common/pictures.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

// A strip of 22-pixel cells on white, each with a square of its own colour.
void Strip(TBitmap& strip, int columns, int rows, const QList<QColor>& colours) {
  QImage picture(columns * 22, rows * 22, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  for (int i = 0; i < colours.size(); ++i)
    painter.fillRect((i % columns) * 22 + 6, (i / columns) * 22 + 6, 10, 10, colours[i]);
  painter.end();
  strip.SetImage(picture);
}

QColor Centre(const TImageList& list, int index) { return QColor(list.GetImage(index).pixel(11, 11)); }

TEST(XmlReportPicturesTest, AStripIsCutRowByRowAndDisabledCellsTurnWhiteToGrey) {
  TBitmap strip;
  Strip(strip, 2, 2, {Qt::red, Qt::green, Qt::blue, Qt::black});
  TImageList images(22, 22);
  AddImageStrip(strip, 22, 22, nullptr, images);
  ASSERT_EQ(images.Count(), 4);
  EXPECT_EQ(Centre(images, 1), QColor(Qt::green));
  EXPECT_EQ(Centre(images, 2), QColor(Qt::blue));
  EXPECT_EQ(qAlpha(images.GetImage(0).pixel(0, 0)), 0);  // white is the transparent colour

  // A normal cell and its disabled one: white on red, where red is transparent.
  QImage pair(44, 22, QImage::Format_RGB32);
  pair.fill(Qt::white);
  QPainter painter(&pair);
  painter.fillRect(6, 6, 10, 10, Qt::blue);
  painter.fillRect(22, 0, 22, 22, Qt::red);
  painter.fillRect(28, 6, 10, 10, Qt::white);
  painter.end();
  TBitmap pairs;
  pairs.SetImage(pair);
  TImageList normal(22, 22), disabled(22, 22);
  AddImageStrip(pairs, 22, 22, &disabled, normal);
  ASSERT_EQ(normal.Count(), 1);
  ASSERT_EQ(disabled.Count(), 1);
  EXPECT_EQ(Centre(normal, 0), QColor(Qt::blue));
  EXPECT_EQ(disabled.GetImage(0).pixel(11, 11) & 0xFFFFFF, 0xE0E0E0u);
  EXPECT_EQ(qAlpha(disabled.GetImage(0).pixel(1, 1)), 0);
}

}  // namespace
