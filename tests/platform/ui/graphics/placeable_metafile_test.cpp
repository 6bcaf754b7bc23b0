// Placeable metafile pictures (WMF) drawn by the reader program: a picture
// takes its frame's size and shows its drawing; a damaged one is refused.
#include "tests/support/metafile_pictures.h"

#include "platform/rtl/stream.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/metafile.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

TEST(PlaceableMetafile, APictureTakesItsFramesSizeAndShowsItsDrawing) {
  TMetafile metafile;
  TBytesStream stream(PlaceableMetafile(40, 20, QColor(200, 30, 60)));
  metafile.LoadFromStream(stream);
  EXPECT_EQ(40, metafile.Width());
  EXPECT_EQ(20, metafile.Height());
  const QImage image = metafile.ToImage();
  ASSERT_EQ(QSize(40, 20), image.size());
  EXPECT_EQ(QColor(200, 30, 60), image.pixelColor(20, 10));
}

TEST(PlaceableMetafile, ADamagedPictureIsRefusedAndTheOldOneKept) {
  TMetafile metafile;
  TBytesStream good(PlaceableMetafile(40, 20, Qt::blue));
  metafile.LoadFromStream(good);
  const QByteArray whole = PlaceableMetafile(40, 20, Qt::red);
  const QByteArray damaged[] = {whole.left(24), whole.left(22) + QByteArray(18, '\xFF')};
  for (const QByteArray& bytes : damaged) {
    TBytesStream stream(bytes);
    EXPECT_THROW(metafile.LoadFromStream(stream), EInvalidGraphic) << bytes.toHex().toStdString();
  }
  EXPECT_EQ(40, metafile.Width());
  EXPECT_EQ(QColor(Qt::blue), metafile.ToImage().pixelColor(20, 10));
}

}  // namespace
