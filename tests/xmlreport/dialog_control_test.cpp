/*
 * Checks report dialog objects that wrap a real platform control or show themselves as an icon.
 * The first tests change the report object and read the result from the wrapped control: parent,
 * rounded bounds, enabled and visible state, and font. The drawing tests paint into a QImage
 * through a TCanvas attached to a QPainter and then look at single pixels, so they need no window
 * on the screen.
 */
#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/objects/dialog_control.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

template <class Standard>
class TxrTestControl : public TxrDialogControl {
public:
  explicit TxrTestControl(TComponent* owner) : TxrDialogControl(owner) {
    // The control is made without an owner because the unique_ptr handed over already owns it; an
    // owner as well would free it a second time.
    SetControl(std::make_unique<Standard>(nullptr));
  }
  // The cast holds as long as the control is still the one made in the constructor.
  Standard* Wrapped() const { return static_cast<Standard*>(Control()); }
};
class TxrTestButtonControl : public TxrTestControl<TButton> {
public:
  using TxrTestControl::TxrTestControl;
};
using TxrButtonControl = TxrTestButtonControl;
using TxrPanelControl = TxrTestControl<TPanel>;

// Registered by the initialiser of a namespace constant, so the class name is known before the
// tests run. NameStem later gives that name without its Txr prefix and Control ending.
const bool test_button_registered = [] {
  RegisterClassInfo<TxrTestButtonControl, TxrDialogControl>("TxrTestButtonControl");
  return true;
}();

TEST(XmlReportDialogControlTest, TheWrappedControlFollowsTheObject) {
  TxrPanelControl panel(nullptr);
  // Made on the heap and without an owner, as the test deletes it itself to see that the wrapped
  // button leaves the panel too.
  auto* button = new TxrButtonControl(nullptr);
  EXPECT_EQ(button->Control()->Parent(), GetParkingForm());
  button->AttachToParent(&panel);
  EXPECT_EQ(button->Control()->Parent(), panel.Control());
  // The report object keeps fractions while the control has whole pixels: 10.4 becomes 10 and 20.6
  // becomes 21.
  button->SetBounds(10.4, 20.6, 75, 25);
  EXPECT_EQ(button->Control()->Left(), 10);
  EXPECT_EQ(button->Control()->Top(), 21);
  button->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  button->WriteVisible(false);
  EXPECT_FALSE(button->Control()->Visible());
  panel.Font()->SetSize(14);
  EXPECT_EQ(button->Control()->Font()->Size(), 14);
  EXPECT_EQ(button->NameStem(), "TestButton");
  delete button;
  EXPECT_EQ(static_cast<TWinControl*>(panel.Control())->ControlCount(), 0);
}

TEST(XmlReportDialogControlTest, DrawPaintsTheControlAtItsAbsolutePlace) {
  TxrPanelControl page(nullptr);
  page.SetBounds(10, 10, 200, 100);
  TxrButtonControl button(&page);
  button.SetBounds(5, 5, 60, 20);
  button.Wrapped()->SetCaption("OK");
  QImage image(240, 140, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  TCanvas canvas;
  canvas.Attach(&painter);
  button.Draw(&canvas, 1, 1, 0, 0);
  painter.end();
  EXPECT_NE(image.pixel(20, 20), QColor(Qt::white).rgb());  // inside the button at 15..75 x 15..35
  // This point lies within the page, which covers 10..210 by 10..110, but stays white: Draw paints
  // the button and not its parent.
  EXPECT_EQ(image.pixel(100, 60), QColor(Qt::white).rgb());
}

}  // namespace

namespace {

TEST(XmlReportDialogComponentTest, AnIconKeepsItsSizeAndDrawsItsPictureAndName) {
  TxrUserDataSet data(nullptr);
  data.SetName("Orders");
  data.SetBounds(10, 10, 100, 100);
  EXPECT_EQ(data.Width(), TxrDialogComponent::kIconSize);
  // The red square covers 5 to 16 of the strip both ways. With the icon at 10 and the picture 3
  // pixels in, the pixel read at 24 is 24 - 13 = 11 in the strip, well inside the red.
  QImage strip(22, 22, QImage::Format_RGB32);
  strip.fill(Qt::white);
  QPainter stripPainter(&strip);
  stripPainter.fillRect(5, 5, 12, 12, Qt::red);
  stripPainter.end();
  TBitmap pictures;
  pictures.SetImage(strip);
  GetReportResources().SetObjectImages(pictures, true);
  data.SetImageIndex(0);

  QImage image(80, 70, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  TCanvas canvas;
  canvas.Attach(&painter);
  data.Draw(&canvas, 1, 1, 0, 0);
  painter.end();
  EXPECT_EQ(QColor(image.pixel(24, 24)), QColor(Qt::red));        // the picture, 3 pixels in
  EXPECT_EQ(QColor(image.pixel(12, 35)), ColorToQColor(clBtnFace));  // the face below it
  // One dark pixel in rows 42 to 59 is enough, since the exact shapes of the letters depend on the
  // fonts installed.
  bool nameWritten = false;
  for (int x = 0; x < 80; ++x)
    for (int y = 42; y < 60; ++y) nameWritten = nameWritten || QColor(image.pixel(x, y)).lightness() < 100;
  EXPECT_TRUE(nameWritten);
  // The images belong to the shared report resources and would otherwise still be there for later
  // tests.
  GetReportResources().ObjectImages()->Clear();
}

}  // namespace
