// The combo button's state pictures and the shared glyph cache: buttons with
// glyphs of one size share a list, freed slots are reused, and the cache
// goes when the last button does.
#include "controls/edit/combo_button.h"
#include "platform/ui/graphics/glyph_cache.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A glyph of count square pictures of side size, each filled with a shade.
std::unique_ptr<TBitmap> Glyph(int count, int size) {
  QImage image(count * size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int i = 0; i < count; ++i)
    for (int y = 2; y < size - 2; ++y)
      for (int x = 2; x < size - 2; ++x) image.setPixel(i * size + x, y, qRgb(0, 0, 40 * (i + 1)));
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(image);
  return bitmap;
}

TEST(GlyphList, FreedSlotsAreReusedBeforeTheListGrows) {
  TGlyphList list(16, 16);
  const QImage image(16, 16, QImage::Format_ARGB32);
  EXPECT_EQ(list.Add(image), 0);
  EXPECT_EQ(list.Add(image), 1);
  EXPECT_EQ(list.Add(image), 2);
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Add(image), 1);
  EXPECT_EQ(list.Capacity(), 3);
}

class ComboButtonTest : public ::testing::Test {
protected:
  ComboButtonTest() : form_(std::make_unique<TForm>(nullptr)) { form_->SetBounds(0, 0, 200, 100); }

  TdcComboButton* Make(int glyphCount, int glyphSize) {
    auto* button = new TdcComboButton(form_.get());
    button->SetParent(form_.get());
    button->SetGlyph(Glyph(glyphCount, glyphSize).get());
    return button;
  }
  // Paints the form so every button makes the picture of its state.
  QImage Render() {
    QImage image(form_->Width(), form_->Height(), QImage::Format_ARGB32);
    form_->Show();
    QApplication::processEvents();
    form_->Handle()->render(&image);
    return image;
  }

  std::unique_ptr<TForm> form_;
};

TEST_F(ComboButtonTest, GlyphWidthTellsTheNumberOfPictures) {
  EXPECT_EQ(Make(4, 16)->NumGlyphs(), 4);
  TdcComboButton* button = Make(1, 16);
  button->SetGlyph(Glyph(1, 30).get());
  EXPECT_EQ(button->NumGlyphs(), 1);
  button->SetNumGlyphs(7);
  EXPECT_EQ(button->NumGlyphs(), 4);
  button->SetNumGlyphs(0);
  EXPECT_EQ(button->NumGlyphs(), 4) << "0 is ignored";
  button->SetGlyph(Glyph(5, 16).get());
  EXPECT_EQ(button->NumGlyphs(), 1) << "five or more pictures count as one";
  button->SetNumGlyphs(3);
  auto wide = std::make_unique<TBitmap>();
  wide->SetImage(QImage(30, 16, QImage::Format_RGB32));
  button->SetGlyph(wide.get());
  EXPECT_EQ(button->NumGlyphs(), 3) << "a width that is no multiple of the height keeps the count";
}

TEST_F(ComboButtonTest, ButtonsWithGlyphsOfOneSizeShareOneList) {
  TdcComboButton* first = Make(1, 16);
  TdcComboButton* second = Make(1, 16);
  first->SetBounds(0, 0, 22, 23);
  second->SetBounds(30, 0, 22, 23);
  TdcComboButton* other = Make(1, 12);
  other->SetBounds(60, 0, 22, 23);
  Render();
  ASSERT_NE(CurrentGlyphCache(), nullptr);
  EXPECT_EQ(CurrentGlyphCache()->ListCount(), 2);

  // A new glyph frees the old pictures; the list of the last 12-pixel glyph goes.
  other->SetGlyph(Glyph(1, 16).get());
  EXPECT_EQ(CurrentGlyphCache()->ListCount(), 1);
  form_.reset();
  EXPECT_EQ(CurrentGlyphCache(), nullptr);
}

TEST_F(ComboButtonTest, TheGlyphIsDrawnOnTheFace) {
  TdcComboButton* button = Make(1, 16);
  button->SetBounds(0, 0, 22, 23);
  const QImage image = Render();
  // The middle of the 16-pixel picture centred on the face.
  EXPECT_EQ(QColor(image.pixel(11, 11)).blue(), 40);
}

}  // namespace
