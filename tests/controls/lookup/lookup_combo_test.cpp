// The lookup combo headless over a real SQLite file: the stock-in record's
// supplier key shows as the supplier's name, the pop-up grid is walked with
// keys and the close-up writes the chosen key, typing completes a name, a
// key the supplier table lacks shows nothing, and a drop-down list clears
// only when allowed.
#include "controls/edit/combo_button.h"
#include "controls/lookup/lookup_combo.h"
#include "lookup_fixture.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/core/form.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LookupCombo : public SupplierDatabase {
protected:
  LookupCombo() {
    Connection().Execute(QStringLiteral("create table rk (rkbh TEXT(10) PRIMARY KEY, gysbm TEXT(10))"));
    Connection().Execute(QStringLiteral("insert into rk values ('R1', 'G01'), ('R2', 'G99')"));
    stockIn_.SetConnection(&Connection());
    stockIn_.SQL()->SetText(QStringLiteral("select rkbh, gysbm from rk order by rkbh"));
    stockIn_.Open();
    stockInSource_.SetDataSet(&stockIn_);
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(100, 100, 320, 200);
    combo_ = new TdcDBLookupCombo(form_.get());
    combo_->SetParent(form_.get());
    combo_->SetBounds(10, 10, 200, 21);
    combo_->SetLookupTable(&Query());
    TStringList columns;
    columns.Add(QStringLiteral("gysmc\t20\t供应商名称"));
    columns.Add(QStringLiteral("gysbm\t6\t编码"));
    combo_->SetSelected(&columns);
    combo_->SetLookupField(QStringLiteral("gysbm"));
    form_->Show();
    combo_->SetFocus();
    QApplication::processEvents();
  }

  void Bind() {
    combo_->SetDataSource(&stockInSource_);
    combo_->SetDataField(QStringLiteral("gysbm"));
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(combo_->Handle(), key, modifiers);
  }
  // The supplier key of the first stock-in record as the file holds it.
  QString StoredSupplier() {
    TADOQuery read;
    read.SetConnection(&Connection());
    read.SQL()->SetText(QStringLiteral("select gysbm from rk where rkbh = 'R1'"));
    read.Open();
    return read.FieldByName(QStringLiteral("gysbm"))->IsNull() ? QStringLiteral("<null>")
                                                               : read.FieldByName(QStringLiteral("gysbm"))->AsString();
  }

  TADOQuery stockIn_;
  TDataSource stockInSource_;
  std::unique_ptr<TForm> form_;
  TdcDBLookupCombo* combo_ = nullptr;
};

TEST_F(LookupCombo, KeysWalkTheDropDownAndCloseUpWritesTheKey) {
  Bind();
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
  bool modified = false;
  combo_->OnCloseUp = [&](TObject*, bool changed) { modified = changed; };

  Press(Qt::Key_F4);
  ASSERT_TRUE(combo_->IsDroppedDown());
  EXPECT_EQ(Current(), QStringLiteral("G01"));
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Up);
  Press(Qt::Key_Down);
  EXPECT_EQ(Current(), QStringLiteral("G03"));
  Press(Qt::Key_Return);
  EXPECT_FALSE(combo_->IsDroppedDown());
  EXPECT_TRUE(modified);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G03"));
  stockIn_.Post();
  EXPECT_EQ(StoredSupplier(), QStringLiteral("G03"));

  // Escape puts back the value from before the drop-down.
  Press(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(combo_->IsDroppedDown());
  Press(Qt::Key_Down);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(modified);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G03"));
}

TEST_F(LookupCombo, TypedPrefixIsCompletedWithTheMatchingName) {
  combo_->SetShowMatchText(true);
  TypeText(combo_->Handle(), QStringLiteral("gam"));
  combo_->PerformSearch();
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  EXPECT_EQ(combo_->SelText(), QStringLiteral("ma Pens"));
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G03"));
  EXPECT_TRUE(combo_->Found());

  combo_->SetText(QString());
  TypeText(combo_->Handle(), QStringLiteral("zz"));
  combo_->PerformSearch();
  EXPECT_EQ(combo_->Text(), QStringLiteral("zz"));
  EXPECT_FALSE(combo_->Found());
}

TEST_F(LookupCombo, LeavingAfterTypingWritesTheKeyFound) {
  Bind();
  auto* other = new TdcDBLookupCombo(form_.get());
  other->SetParent(form_.get());
  other->SetBounds(10, 40, 200, 21);
  combo_->SelectAll();
  TypeText(combo_->Handle(), QStringLiteral("delta"));
  other->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G04"));
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G04"));
}

TEST_F(LookupCombo, KeyMissingFromTheLookupTableShowsNothing) {
  Bind();
  stockIn_.Last();  // R2 refers to G99
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G99"));
  EXPECT_FALSE(combo_->Found());
  EXPECT_EQ(combo_->Text(), QString());
  stockIn_.First();
  EXPECT_TRUE(combo_->Found());
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
}

TEST_F(LookupCombo, DropDownListClearsOnlyWhenAllowed) {
  Bind();
  combo_->SetStyle(csDropDownList);
  Press(Qt::Key_Delete);
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
  combo_->SetAllowClearKey(true);
  Press(Qt::Key_Delete);
  EXPECT_EQ(combo_->Text(), QString());
  EXPECT_EQ(combo_->LookupValue(), QString());
  stockIn_.Post();
  EXPECT_EQ(StoredSupplier(), QStringLiteral("<null>"));
}

TEST_F(LookupCombo, PressOutsideClosesTheListAccepting) {
  Bind();
  Press(Qt::Key_F4);
  Press(Qt::Key_Down);
  const QPoint outside(form_->Width() - 10, form_->Height() - 10);
  QMouseEvent press(QEvent::MouseButtonPress, outside, form_->Handle()->mapToGlobal(outside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_->Handle(), &press);
  QApplication::processEvents();
  EXPECT_FALSE(combo_->IsDroppedDown());
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G02"));
}

TEST_F(LookupCombo, DroppedDownGridRendersUnderTheCombo) {
  Bind();
  Press(Qt::Key_F4);
  ASSERT_TRUE(combo_->IsDroppedDown());
  QApplication::processEvents();
  TdcPopupGrid* grid = combo_->Grid();
  const QPoint formOrigin = form_->Handle()->mapToGlobal(QPoint(0, 0));
  const QPoint gridOrigin = grid->Handle()->mapToGlobal(QPoint(0, 0)) - formOrigin;
  const QPoint comboBottom = combo_->Handle()->mapTo(form_->Handle(), QPoint(0, combo_->Height()));
  EXPECT_EQ(gridOrigin.y(), comboBottom.y());
  EXPECT_EQ(grid->Width(), combo_->Width());

  QImage image(form_->Width(), gridOrigin.y() + grid->Height() + 10, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  form_->Handle()->render(&painter);
  grid->Handle()->render(&painter, gridOrigin);
  painter.end();
  image.save(QDir::temp().filePath(QStringLiteral("velmora-lookup-dropdown.png")));
  // Titles and five rows: the list is not blank.
  const QRgb corner = image.pixel(gridOrigin + QPoint(grid->Width() / 2, grid->Height() - 4));
  bool varied = false;
  for (int y = gridOrigin.y(); y < gridOrigin.y() + grid->Height() && !varied; ++y)
    varied = image.pixel(gridOrigin.x() + 20, y) != corner;
  EXPECT_TRUE(varied);
}

TEST_F(LookupCombo, TheEllipsisStyleDotsTheButtonAndTheArrowComesBack) {
  // Black pixels of the glyph row the dots sit on and of the arrow's top row.
  const auto black = [this](int y) {
    const QImage glyph = combo_->Button()->Glyph()->ToImage();
    int count = 0;
    for (int x = 0; x < glyph.width(); ++x) count += glyph.pixel(x, y) == qRgb(0, 0, 0);
    return count;
  };
  EXPECT_EQ(combo_->ButtonStyle(), cbsDownArrow);
  EXPECT_EQ(black(2), 7);
  combo_->SetButtonStyle(cbsEllipsis);
  EXPECT_EQ(black(2), 0);
  EXPECT_EQ(black(5), 6);
  combo_->SetButtonStyle(cbsDownArrow);
  EXPECT_EQ(black(2), 7);
}

}  // namespace
