// The family's speed button (glyph by state, flat edges, embossed caption)
// and the transparent panel, rendered through their parent.
#include "controls/foundation/speed_button.h"

#include "controls/foundation/edit_frame.h"
#include "controls/foundation/transparent_panel.h"
#include "edit_fixture.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Twelve 8 x 8 images, image i filled with a grey of 20 * i.
std::unique_ptr<TImageList> NumberedImages() {
  // The grey level carries the image index, so a drawn pixel tells which image was used. The
  // highest level is 20 * 11 = 220, which still fits a colour byte.
  auto images = std::make_unique<TImageList>(8, 8);
  for (int i = 0; i < 12; ++i) {
    TBitmap bitmap(8, 8);
    bitmap.Canvas()->Brush()->SetColor(RGB(20 * i, 20 * i, 20 * i));
    bitmap.Canvas()->FillRect(Rect(0, 0, 8, 8));
    images->Add(&bitmap, nullptr);
  }
  return images;
}

class FoundationSpeedButton : public DcEditFixture {
protected:
  // The image list and the button already exist here, because member initialisers run before the
  // constructor body. With index 8 and four glyphs, the button draws from images 8 to 11. Events
  // are processed so that showing the form has taken effect before a test grabs it.
  FoundationSpeedButton() {
    button->SetImages(images.get());
    button->SetNumGlyphs(4);
    button->SetImageIndex(8);
    button->SetBounds(10, 10, 25, 25);
    form_->Show();
    QApplication::processEvents();
  }
  // The grey level drawn in the middle of the button.
  int DrawnImage() {
    const QImage shot = form_->Handle()->grab().toImage();
    return qRed(shot.pixel(10 + 12, 10 + 12)) / 20;
  }
  std::unique_ptr<TImageList> images = NumberedImages();
  TdcSpeedButton* button = Make<TdcSpeedButton>();
};

// From base index 8 the normal state draws 8, disabled 9, pressed 10 and hot 11.
TEST_F(FoundationSpeedButton, GlyphFollowsTheState) {
  EXPECT_EQ(DrawnImage(), 8);
  button->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(button->Hot());
  EXPECT_EQ(DrawnImage(), 11);
  // The mouse has not left yet, so this also shows that pressed wins over hot.
  button->SetControlState(button->ControlState() | csLButtonDown);
  EXPECT_EQ(DrawnImage(), 10);
  button->SetControlState(button->ControlState() & ~TControlState(csLButtonDown));
  button->Perform(CM_MOUSELEAVE);
  button->SetEnabled(false);
  EXPECT_EQ(DrawnImage(), 9);
  // With a single glyph there is no separate disabled image, so the disabled button falls back to
  // its base image.
  button->SetNumGlyphs(1);
  EXPECT_EQ(DrawnImage(), 8);
}

// The action list and the button share one image list here, which lets the action's index reach
// the button.
TEST_F(FoundationSpeedButton, ActionImageOnlyFromTheSameList) {
  TActionList list(nullptr);
  list.SetImages(images.get());
  TAction action(nullptr);
  action.SetActionList(&list);
  action.SetImageIndex(4);
  button->SetAction(&action);
  EXPECT_EQ(button->ImageIndex(), 4);
  action.SetImageIndex(40);  // outside the image list
  EXPECT_EQ(button->ImageIndex(), 4);
  // The action is a local object that ends before the button does, so the button must let go of it
  // first.
  button->SetAction(nullptr);
}

// Removing the images leaves the caption as the only content. Embossing draws it in a highlight
// and a grey shade, so the scan over the whole button needs just one exact pixel of each.
TEST_F(FoundationSpeedButton, DisabledCaptionIsEmbossed) {
  button->SetImages(nullptr);
  button->SetShowText(true);
  button->SetCaption(QStringLiteral("W"));
  button->SetBounds(10, 10, 40, 25);
  button->SetEnabled(false);
  const QImage shot = form_->Handle()->grab().toImage();
  bool highlight = false;
  bool shade = false;
  for (int x = 10; x < 50; ++x)
    for (int y = 10; y < 35; ++y) {
      const QRgb p = shot.pixel(x, y);
      highlight |= p == ColorToQColor(clBtnHighlight).rgb();
      shade |= p == ColorToQColor(clGray).rgb();
    }
  EXPECT_TRUE(highlight);
  EXPECT_TRUE(shade);
}

TEST_F(FoundationSpeedButton, TransparentPanelLetsTheParentShow) {
  form_->SetColor(clYellow);
  auto* panel = Make<TdcCustomTransparentPanel>();
  panel->SetBounds(60, 60, 80, 40);
  panel->SetColor(clBlue);
  // Grabs the form anew on each call, so it sees the latest state. The point (100, 80) is the
  // centre of the panel, which spans 60 to 140 across and 60 to 100 down.
  const auto middle = [&] { return form_->Handle()->grab().toImage().pixel(100, 80); };
  EXPECT_EQ(middle(), ColorToQColor(clBlue).rgb());
  panel->SetTransparent(true);
  EXPECT_TRUE(panel->IsTransparentActive());
  EXPECT_EQ(middle(), ColorToQColor(clYellow).rgb());
  auto* edit = new TdcDBEdit(form_.get());
  edit->SetParent(panel);
  EXPECT_TRUE(ParentIsTransparent(edit));
  // Design mode switches the effect off although the Transparent property is still set.
  panel->SetDesigning(true);
  EXPECT_FALSE(panel->IsTransparentActive());
}

}  // namespace
