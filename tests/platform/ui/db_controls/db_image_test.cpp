// The data-aware image: JPEG and BMP pictures read from a blob field and
// shown, pictures written back in their own format, unreadable bytes.
#include "db_controls_fixture.h"

#include "platform/data/field.h"
#include "platform/rtl/stream.h"
#include "platform/ui/db_controls/db_image.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/picture.h"
#include "tests/support/forged_pictures.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace {

// A red picture 40 x 20.
void PaintRed(TBitmap& bitmap) {
  bitmap.SetSize(40, 20);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect{0, 0, 40, 20});
}

// Works for a bitmap and a JPEG alike, since each graphic saves itself in its own format.
QByteArray Bytes(TGraphic& graphic) {
  TMemoryStream stream;
  graphic.SaveToStream(stream);
  return stream.Bytes();
}

QByteArray RedBmp() {
  TBitmap bitmap;
  PaintRed(bitmap);
  return Bytes(bitmap);
}

QByteArray RedJpeg() {
  TBitmap bitmap;
  PaintRed(bitmap);
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  return Bytes(jpeg);
}

// Adds photo access for the first row. StorePhoto writes through the query to whichever row is
// current, while StoredPhoto always reads id 1, so the two agree only while the query stands on
// the first row.
class DBImage : public DBControlsFixture {
protected:
  TBlobField* Photo() const { return dynamic_cast<TBlobField*>(Field(QStringLiteral("zgpic"))); }
  void StorePhoto(const QByteArray& bytes) {
    query->Edit();
    Photo()->SetAsBytes(bytes);
    query->Post();
  }
  // Turns each character of the answer into one byte, so values above 0x7F, such as 0xFF and 0xD8,
  // come back as single bytes.
  QByteArray StoredPhoto() { return Stored(QStringLiteral("zgpic"), 1).toLatin1(); }
};

TEST_F(DBImage, ShowsAJpegOrBitmapBlob) {
  const struct {
    const char* name;
    QByteArray bytes;
    bool jpeg;
  } cases[] = {{"JPEG", RedJpeg(), true}, {"BMP", RedBmp(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StorePhoto(c.bytes);
    auto* image = PlaceBound<TDBImage>(QStringLiteral("zgpic"), 10, 10, 100, 60);
    TGraphic* graphic = image->Picture()->Graphic();
    ASSERT_NE(graphic, nullptr);
    // The graphic's class follows the stored bytes: only the JPEG case may give a TJPEGImage.
    EXPECT_EQ(dynamic_cast<TJPEGImage*>(graphic) != nullptr, c.jpeg);
    EXPECT_EQ(graphic->Width(), 40);
    const QImage shown = form->Handle()->grab().toImage();
    // (60, 40) is the middle of the control. The picture is 40 wide, so drawn at the left edge it
    // would end at x = 50; red at 60 shows that it is centred.
    const QColor centre = shown.pixelColor(60, 40);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    query->Next();
    // Row 2 has no photo, so the picture of row 1 must not stay behind.
    EXPECT_EQ(image->Picture()->Graphic(), nullptr);
    query->First();
    // Removed so that the next case starts with a fresh control in the same place.
    delete image;
  }
}

TEST_F(DBImage, APictureSetWhileEditingIsPostedInItsOwnFormat) {
  auto* image = PlaceBound<TDBImage>(QStringLiteral("zgpic"), 10, 10, 100, 60);
  TBitmap bitmap;
  PaintRed(bitmap);
  image->Picture()->SetGraphic(&bitmap);  // browsing: only shown
  query->Next();
  query->First();
  // Moving away and back drops the picture that was only shown, and nothing was written.
  EXPECT_TRUE(StoredPhoto().isEmpty());
  query->Edit();
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  image->Picture()->SetGraphic(&jpeg);
  query->Post();
  // FF D8 opens every JPEG file, so the picture was not turned into a bitmap on its way to the
  // field.
  EXPECT_TRUE(StoredPhoto().startsWith("\xFF\xD8"));
  query->Edit();
  // Setting no graphic during an edit clears the field to null.
  image->Picture()->SetGraphic(nullptr);
  query->Post();
  EXPECT_TRUE(Photo()->IsNull());
}

TEST_F(DBImage, UnreadableBytesShowNoPictureAndStayStored) {
  // The first two bytes announce a JPEG, but what follows cannot be decoded.
  StorePhoto(QByteArray("\xFF\xD8 not a picture"));
  auto* image = PlaceBound<TDBImage>(QStringLiteral("zgpic"), 10, 10, 100, 60);
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  // The control shows nothing, yet an edit that leaves the picture alone must not write that
  // emptiness over the stored bytes.
  query->Edit();
  query->Post();
  EXPECT_EQ(StoredPhoto(), QByteArray("\xFF\xD8 not a picture"));
}

TEST_F(DBImage, APhotoClaimingAHugeFrameShowsNoPicture) {
  StorePhoto(JpegClaimingSize(65500, 65500));  // refused before decoding
  auto* image = PlaceBound<TDBImage>(QStringLiteral("zgpic"), 10, 10, 100, 60);
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  // Also runs the painting of a control that has no picture.
  form->Handle()->grab();
}

}  // namespace
