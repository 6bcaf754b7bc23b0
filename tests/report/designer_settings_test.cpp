#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/bitmap.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_glyphs.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/memo_view.h"
#include "report/windows/docking.h"

#include "tests/report/report_test_support.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A picture that shows something: more than its background colour.
bool ShowsSomething(const TBitmap& bitmap) {
  const QImage image = bitmap.ToImage();
  if (image.isNull()) return false;
  const QRgb background = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) return true;
  return false;
}

bool HasPixel(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) return true;
  return false;
}

// A designer on a one-page report, with the settings store in a folder of its own.
class DesignerSettingsTest : public ::testing::Test {
protected:
  DesignerSettingsTest() : savedConfig_(qgetenv("VELMORA_CONFIG_DIR")) {
    qputenv("VELMORA_CONFIG_DIR", QFile::encodeName(config_.path()));
  }
  ~DesignerSettingsTest() override {
    form_.reset();
    if (savedConfig_.isEmpty()) qunsetenv("VELMORA_CONFIG_DIR");
    else qputenv("VELMORA_CONFIG_DIR", savedConfig_);
  }
  void SetUp() override {
    ResetRunState();
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    RunState().CurrentReport = &report_;
    memo_ = static_cast<TbrMemoView*>(page_->Add(CreateObjectOfType(brtype::Memo, QString())));
    memo_->SetBounds(36, 72, 72, 36);
    memo_->CreateUniqueName();
    OpenNew();
  }
  void OpenNew() {
    form_.reset();
    form_ = std::make_unique<TbrDesignerForm>(1);
  }

  QTemporaryDir config_;
  QByteArray savedConfig_;
  TbrReport report_;
  TbrPage* page_ = nullptr;
  TbrMemoView* memo_ = nullptr;
  std::unique_ptr<TbrDesignerForm> form_;
};

TEST_F(DesignerSettingsTest, EveryToolbarButtonShowsAPictureOrItsCaption) {
  int buttons = 0;
  for (int i = 0; i < form_->ComponentCount(); ++i) {
    const auto* button = dynamic_cast<const TbrTBButton*>(form_->Components(i));
    if (!button) continue;
    ++buttons;
    const bool pictured = button->Glyph() && ShowsSomething(*button->Glyph());
    EXPECT_TRUE(pictured || !button->Caption().isEmpty()) << button->Hint().toStdString();
  }
  EXPECT_GT(buttons, 50);
}

TEST_F(DesignerSettingsTest, ColourButtonsShowTheirColourAndNoColourLeavesTheBarEmpty) {
  const QRgb mark = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  for (int button = 0; button < 3; ++button) {
    const QImage coloured = ColorButtonGlyph(button, clBlue)->ToImage();
    EXPECT_EQ(coloured.size(), QSize(32, 16));
    EXPECT_TRUE(HasPixel(coloured.copy(0, 0, 16, 16), blue)) << button;
    EXPECT_FALSE(HasPixel(coloured.copy(16, 0, 16, 16), blue)) << button;  // the disabled frame stays grey
    const QImage empty = ColorButtonGlyph(button, clNone)->ToImage();
    EXPECT_FALSE(HasPixel(empty, mark) || HasPixel(empty, blue)) << button;
  }
}

TEST_F(DesignerSettingsTest, TheLineToolShowsThePencil) {
  const QCursor pencil = Screen->Cursors(crPencil);
  EXPECT_EQ(pencil.shape(), Qt::BitmapCursor);
  EXPECT_FALSE(pencil.pixmap().isNull());
  EXPECT_EQ(pencil.hotSpot(), QPoint(0, 15));
}

}  // namespace
