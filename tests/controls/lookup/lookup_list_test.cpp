// The lookup list standing alone, bound to the stock-in record's supplier
// key: its options become grid options, the record holding the key is the
// one highlighted, a click on a row writes that row's key, and it refuses
// the lookup table as its own data source; focus frames the value's row
// and the scroll-bar arrows move the rows by one line.
#include "controls/lookup/lookup_list.h"
#include "lookup_fixture.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/messages.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class LookupList : public StockInDatabase {
protected:
  LookupList() {
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(100, 100, 320, 200);
    list_ = new TdcDBLookupList(form_.get());
    list_->SetParent(form_.get());
    list_->SetBounds(10, 10, 280, 150);
    list_->SetOptions(TdcDBLookupListOptions(loTitles) | loRowLines);
    list_->SetUseTFields(false);
    list_->SetLookupTable(&Query());
    TStringList columns;
    columns.Add(QStringLiteral("gysmc\t20\t供应商名称"));
    list_->SetSelected(&columns);
    list_->SetLookupField(QStringLiteral("gysbm"));
    list_->SetDataSource(&StockInSource());
    list_->SetDataField(QStringLiteral("gysbm"));
    form_->Show();
    QApplication::processEvents();
  }

  std::unique_ptr<TForm> form_;
  TdcDBLookupList* list_ = nullptr;
};

void ClickCell(TdcDBLookupList* list, int col, int row) {
  const TRect cell = list->CellRect(col, row);
  const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  QWidget* widget = list->ContainerWidget();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

TEST_F(LookupList, ShowsTheBoundKeyAndWritesTheRowClicked) {
  EXPECT_EQ(list_->TdcCustomDBGrid::Options(),
            TdcDBGridOptions(dgRowSelect) | dgRowLinesDisableFixed | dgTitles | dgRowLines);
  EXPECT_EQ(list_->KeyText(0), QStringLiteral("G02"));
  EXPECT_EQ(list_->DisplayText(), QStringLiteral("Beta paper"));
  EXPECT_EQ(Current(), QStringLiteral("G02"));
  // One column fills the list.
  EXPECT_EQ(list_->ColWidths(0), list_->ClientWidth());

  StockIn().Edit();
  ClickCell(list_, 0, 4);  // titles, then G01..G05
  QApplication::processEvents();
  EXPECT_EQ(list_->KeyText(0), QStringLiteral("G04"));
  EXPECT_EQ(StockIn().FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G04"));
  EXPECT_EQ(list_->DisplayText(), QStringLiteral("Delta Paper"));

  EXPECT_THROW(list_->SetDataSource(&Suppliers()), EInvalidOperation);
}

TEST_F(LookupList, AGapInTheKeyFieldsEndsThem) {
  list_->SetLookupField(QStringLiteral("gysbm;nosuchfield;gysmc"));
  EXPECT_EQ(list_->KeyCount(), 1);
  list_->SetLookupValue(QStringLiteral("G04"));
  EXPECT_EQ(list_->DisplayText(), QStringLiteral("Delta Paper"));
  list_->ContainerWidget()->grab();  // paints the rows through the key fields
}

TEST_F(LookupList, FocusFramesTheRowOfTheValueWhereverTheTableStands) {
  Query().Last();  // the grid's current row is G05; the value is G02
  const TRect row = list_->CellRect(0, 2);  // titles, G01, G02; one column
  const auto leftEdge = [&](const QImage& image) {
    std::vector<QRgb> pixels;
    for (int y = row.Top + 2; y < row.Bottom - 2; ++y) pixels.push_back(image.pixel(row.Left, y));
    return pixels;
  };
  auto* other = new TdcDBLookupList(form_.get());
  other->SetParent(form_.get());
  other->SetBounds(10, 170, 100, 20);
  other->SetFocus();
  QApplication::processEvents();
  ASSERT_FALSE(list_->Focused());
  const QImage unfocused = list_->ContainerWidget()->grab().toImage();
  list_->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(list_->Focused());
  const QImage focused = list_->ContainerWidget()->grab().toImage();
  focused.save(QDir::temp().filePath(QStringLiteral("velmora-lookup-list-focused.png")));
  EXPECT_NE(leftEdge(focused), leftEdge(unfocused));
}

TEST_F(LookupList, ScrollBarArrowsMoveTheRowsByOneLine) {
  list_->SetHeight(list_->RowHeights(0) + 2 * (list_->DefaultRowHeight() + 1) + 4);  // two rows
  QApplication::processEvents();
  Query().First();
  const struct {
    int code;
    const char* current;
  } steps[] = {{SB_LINEDOWN, "G03"}, {SB_LINEDOWN, "G04"}, {SB_LINEUP, "G02"}};
  for (const auto& step : steps) {
    list_->Perform(WM_VSCROLL, step.code);
    EXPECT_EQ(Current(), QString::fromUtf8(step.current));
  }
  EXPECT_EQ(list_->KeyText(0), QStringLiteral("G02")) << "scrolling chooses nothing";
}

}  // namespace
