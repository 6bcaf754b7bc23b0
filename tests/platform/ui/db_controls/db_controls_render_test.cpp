// One form with every data-aware control on the first staff row, rendered
// to dbcontrols.png in the temporary folder for a person to look at; the
// test checks the photo's colour and the navigator's glyphs.
#include "db_controls_fixture.h"

#include "platform/data/field.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/db_controls/db_check_box.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/db_controls/db_image.h"
#include "platform/ui/db_controls/db_memo.h"
#include "platform/ui/db_controls/db_navigator.h"
#include "platform/ui/db_controls/db_radio_group.h"
#include "platform/ui/db_controls/db_text.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/jpeg_image.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace {

using DBControlsRender = DBControlsFixture;

// A blue sky over green grass, as a JPEG.
QByteArray LandscapeJpeg() {
  TBitmap bitmap(64, 48);
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  // The right and bottom edges are exclusive, so the two fills meet at row 30 with no gap or
  // overlap.
  bitmap.Canvas()->FillRect(TRect{0, 0, 64, 30});
  bitmap.Canvas()->Brush()->SetColor(clLime);
  bitmap.Canvas()->FillRect(TRect{0, 30, 64, 48});
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  TMemoryStream stream;
  jpeg.SaveToStream(stream);
  return stream.Bytes();
}

// Counts pixels with lightness below 40 of 255. Both loops include the end, because QRect's
// bottom() and right() name the last pixel inside the area.
int DarkPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y).lightness() < 40) ++count;
  return count;
}

TEST_F(DBControlsRender, OneFormWithEveryControl) {
  // The photo column starts as null in every row, so the picture has to be stored before the image
  // control is placed.
  query->Edit();
  dynamic_cast<TBlobField*>(Field(QStringLiteral("zgpic")))->SetAsBytes(LandscapeJpeg());
  query->Post();
  query->First();
  TStringList sexes;
  sexes.SetText(QString::fromUtf8("男\n女"));

  auto* navigator = Place<TDBNavigator>(10, 10, 240, 25);
  navigator->SetDataSource(&source);
  PlaceBound<TDBEdit>(QStringLiteral("zg_xm"), 10, 50);
  PlaceBound<TDBText>(QStringLiteral("bm_no"), 140, 52, 80, 17);
  auto* combo = Place<TDBComboBox>(10, 80);
  combo->SetStyle(csDropDownList);
  // The items go in before the binding, so the first row's 男 can be found when the field is first
  // shown.
  combo->SetItems(&sexes);
  Bind(combo, QStringLiteral("zg_xb"));
  auto* box = PlaceBound<TDBCheckBox>(QStringLiteral("sflz"), 140, 80, 100, 21);
  box->SetCaption(QString::fromUtf8("是否离职"));
  auto* group = Place<TDBRadioGroup>(10, 110, 120, 70);
  group->SetCaption(QString::fromUtf8("性别"));
  group->SetItems(&sexes);
  Bind(group, QStringLiteral("zg_xb"));
  PlaceBound<TDBMemo>(QStringLiteral("resume"), 140, 110, 200, 70);
  auto* photo = PlaceBound<TDBImage>(QStringLiteral("zgpic"), 260, 10, 96, 72);
  // Stretching scales the 64 x 48 picture by 1.5 to fill the 96 x 72 control, which puts the
  // horizon at 10 + 30 * 1.5 = 55 on the form.
  photo->SetStretch(true);
  // Lets pending events run before the form is grabbed.
  Pump();

  const QImage shown = form->Handle()->grab().toImage();
  ASSERT_TRUE(shown.save(QDir::temp().filePath(QStringLiteral("dbcontrols.png"))));
  // x = 308 is the middle of the photo, 260 + 48. Row 20 lies above the horizon at 55 and row 75
  // below it.
  const QColor sky = shown.pixelColor(308, 20);
  const QColor grass = shown.pixelColor(308, 75);
  // The limits are loose because JPEG does not keep colours exactly.
  EXPECT_GT(sky.blue(), 200);
  EXPECT_LT(sky.red(), 60);
  EXPECT_GT(grass.green(), 200);
  EXPECT_LT(grass.blue(), 60);
  // On the first row "first" is disabled (grey glyph) and "next" enabled (black glyph).
  const auto area = [navigator](TNavigateBtn button) {
    const TSpeedButton* speed = navigator->Buttons(button);
    // A button's Left counts from the navigator, so the navigator's own place is added to reach
    // form coordinates. The 2 pixels cut from each side keep the button's edge out of the count.
    return QRect(navigator->Left() + speed->Left() + 2, navigator->Top() + 2, speed->Width() - 4,
                 speed->Height() - 4);
  };
  EXPECT_EQ(DarkPixels(shown, area(nbFirst)), 0);
  EXPECT_GT(DarkPixels(shown, area(nbNext)), 10);
}

}  // namespace
