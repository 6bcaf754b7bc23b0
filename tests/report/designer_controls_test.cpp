#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/services/color_dialog.h"
#include "report/designer/color_selector.h"
#include "report/designer/toolbar_combos.h"
#include "report/engine/globals.h"
#include "report/windows/speed_button.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtWidgets/QColorDialog>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ColorSelectorTest, PicksPaletteTransparentAndDialogColours) {
  TForm form(nullptr);
  TColorSelector selector(&form);
  int reports = 0;
  selector.OnColorSelected = [&reports](TColorSelector*) { ++reports; };
  selector.Button(10)->Click();
  EXPECT_EQ(selector.SelectedColor(), 0xFF) << "clRed";
  selector.Button(16)->Click();
  EXPECT_EQ(selector.SelectedColor(), 0x1FFFFFFF);
  EXPECT_EQ(reports, 2);

  TTestDialogSink sink;
  sink.OnModal = [](TCustomForm* dialog) { static_cast<TColorDialogForm*>(dialog)->Cancel(); };
  selector.Button(17)->Click();
  EXPECT_EQ(selector.SelectedColor(), 0x1FFFFFFF) << "a cancelled dialog changes nothing";
  EXPECT_EQ(reports, 2);
  sink.OnModal = [](TCustomForm* dialog) {
    static_cast<TColorDialogForm*>(dialog)->ColorWidget()->setCurrentColor(QColor(0x12, 0x34, 0x56));
    static_cast<TColorDialogForm*>(dialog)->Accept();
  };
  selector.Button(17)->Click();
  EXPECT_EQ(selector.SelectedColor(), 0x563412);
  EXPECT_EQ(reports, 3);

  selector.SetSelectorColor(0xFF);
  EXPECT_TRUE(selector.Button(10)->Down());
  EXPECT_TRUE(selector.Button(17)->Glyph()->Empty());
  selector.SetSelectorColor(0x563412);
  EXPECT_FALSE(selector.Button(17)->Glyph()->Empty()) << "an unlisted colour shows on the other button";
}

class FontComboTest : public ::testing::Test {
protected:
  FontComboTest() : saved_(qgetenv("VELMORA_CONFIG_DIR")) {
    qputenv("VELMORA_CONFIG_DIR", QFile::encodeName(dir_.path()));
  }
  ~FontComboTest() override {
    if (saved_.isEmpty()) qunsetenv("VELMORA_CONFIG_DIR");
    else qputenv("VELMORA_CONFIG_DIR", saved_);
  }
  QString Slot(int n) {
    TRegistry registry;
    registry.OpenKey(combo_.MRURegKey(), true);
    return registry.ReadString(QStringLiteral("Font%1").arg(n));
  }
  // Chooses the installed font of that rank in the list after the recent ones.
  void ChooseInstalled(int rank) { combo_.ChooseFont(combo_.MRUCount() + 1 + rank); }

  QTemporaryDir dir_;
  QByteArray saved_;
  TForm form_{nullptr};
  TbrFontComboBox combo_{&form_};
};

TEST_F(FontComboTest, RecentFontsHeadTheListAndTheOldestDropsOut) {
  combo_.PopulateFonts();
  ASSERT_GE(combo_.Items()->Count(), 7);
  EXPECT_EQ(combo_.MRUCount(), -1);
  combo_.ChooseFont(0);
  EXPECT_EQ(combo_.MRUCount(), -1) << "item 0 records nothing";
  QStringList chosen;
  for (int rank = 0; rank < 6; ++rank) {
    chosen.prepend(combo_.Items()->Get(combo_.MRUCount() + 1 + rank));
    ChooseInstalled(rank);
  }
  EXPECT_EQ(combo_.MRUCount(), 4);
  EXPECT_EQ(combo_.Items()->Get(0), chosen[0]);
  EXPECT_EQ(Slot(4), chosen[4]) << "the sixth font pushed out the first";
  combo_.ChooseFont(3);
  EXPECT_EQ(combo_.MRUCount(), 4) << "a recent font again moves up without growing the section";
  EXPECT_EQ(Slot(0), chosen[3]);
  EXPECT_EQ(Slot(1), chosen[0]);

  {
    TRegistry registry;
    registry.OpenKey(combo_.MRURegKey(), true);
    registry.WriteString(QStringLiteral("Font2"), QStringLiteral("No Such Face"));
  }
  TbrFontComboBox reopened(&form_);
  reopened.PopulateFonts();
  EXPECT_EQ(reopened.MRUCount(), 3);
  EXPECT_EQ(reopened.Items()->Get(0), chosen[3]);
  EXPECT_EQ(Slot(2), QString()) << "a font no longer installed is cleared";
}

TEST_F(FontComboTest, WithoutRecentFontsTheStoreIsUntouched) {
  combo_.SetShowMRU(false);
  combo_.PopulateFonts();
  ChooseInstalled(2);
  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists(combo_.MRURegKey()));
}

}  // namespace
