// The combo box and the date/time picker beside a platform data-aware edit
// of the same height, rendered offscreen: their text sits on the same rows
// whether they paint it themselves (unfocused, list-only) or their line edit
// does (focused). The pictures are kept as PNG files to look at.
#include "controls/edit/combo_box.h"
#include "controls/edit/date_time_picker.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/db_controls/db_edit.h"
#include "tests/controls/foundation/edit_fixture.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <utility>
#include <vector>

namespace {

class TextPlacement : public DcEditFixture {
protected:
  template <class T>
  T* Beside(int height) {
    auto* control = Make<T>();
    control->SetAutoSize(false);
    control->SetBounds(10 + 160 * (form_->ControlCount() - 1), 10, 150, height);
    control->SetDataSource(Source());
    control->SetDataField(QStringLiteral("rq"));
    return control;
  }
  QImage Render() {
    QApplication::processEvents();
    QImage image(form_->Width(), 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    form_->Handle()->render(&image);
    return image;
  }
  // The first and last rows of control's text area (left of any button)
  // that hold text: rows where the colour changes several times.
  std::pair<int, int> TextRows(const QImage& image, TControl* control) {
    const int left = control->Left() + 3, right = control->Left() + 100;
    std::pair<int, int> rows{-1, -1};
    for (int y = control->Top() + 2; y < control->Top() + control->Height() - 2; ++y) {
      int changes = 0;
      for (int x = left + 1; x < right; ++x) changes += image.pixel(x, y) != image.pixel(x - 1, y);
      if (changes < 4) continue;
      if (rows.first < 0) rows.first = y;
      rows.second = y;
    }
    return rows;
  }
};

TEST_F(TextPlacement, ComboBoxesAndPickersPutTheirTextWhereThePlatformEditDoes) {
  for (const int height : {21, 24}) {
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(0, 0, 820, 60);
    auto* platformEdit = Beside<TDBEdit>(height);
    auto* listOnly = Beside<TdcDBComboBox>(height);
    listOnly->SetStyle(csDropDownList);
    auto* editable = Beside<TdcDBComboBox>(height);
    auto* picker = Beside<TdcDBDateTimePicker>(height);
    auto* elsewhere = Make<TEdit>();  // holds the focus first
    elsewhere->SetBounds(660, 10, 100, height);
    Focus(elsewhere);
    const std::vector<TWinControl*> family{listOnly, editable, picker};

    QImage image = Render();
    image.save(QDir::temp().filePath(QStringLiteral("velmora-text-placement-%1.png").arg(height)));
    const std::pair<int, int> expected = TextRows(image, platformEdit);
    ASSERT_GE(expected.first, 0);
    for (TWinControl* control : family) EXPECT_EQ(TextRows(image, control), expected) << height;
    for (TWinControl* control : family) {
      Focus(control);
      EXPECT_EQ(TextRows(Render(), control), expected) << height << " focused";
    }
  }
}

}  // namespace
