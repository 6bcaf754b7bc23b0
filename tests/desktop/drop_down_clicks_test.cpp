// Choosing values with the mouse from every kind of drop-down inside a modal
// dialog, on an X server with a window manager: the list, calendar, lookup
// grid and calculator open from their buttons, a real pointer click (sent to
// the X server) lands on an item, and the value reaches the field. A
// drop-down the dialog's modality blocks, or one the window manager frames
// elsewhere, ignores the click.
// A click beside an open drop-down closes it and lands where it was aimed.
#include "controls/edit/combo_box.h"
#include "controls/edit/date_time_picker.h"
#include "controls/edit/month_calendar.h"
#include "controls/edit/combo_popup_list.h"
#include "controls/lookup/lookup_combo.h"
#include "controls/lookup/lookup_list.h"
#include "extcontrols/calculator.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/modal_result.h"
#include "tests/support/qstring_printer.h"
#include "pointer.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

class ModalDropDowns : public ::testing::Test {
protected:
  ModalDropDowns() {
    const QString file = dir_.filePath(QStringLiteral("stock.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    connection_.Execute(QStringLiteral("create table gys (gysbm TEXT(10) PRIMARY KEY, gysmc TEXT(40))"));
    connection_.Execute(QStringLiteral("insert into gys values ('G01', '华东文具'), ('G02', '北方纸业'), ('G03', '南方笔业')"));
    connection_.Execute(QStringLiteral("create table hp (hpbm TEXT(10) PRIMARY KEY, lb TEXT(20))"));
    connection_.Execute(QStringLiteral("insert into hp values ('H1', '纸张')"));
    suppliers_.SetConnection(&connection_);
    suppliers_.SQL()->SetText(QStringLiteral("select gysbm, gysmc from gys order by gysbm"));
    suppliers_.Open();
    goods_.SetConnection(&connection_);
    goods_.SQL()->SetText(QStringLiteral("select hpbm, lb from hp"));
    goods_.Open();
    goodsSource_.SetDataSet(&goods_);
    dialog_ = std::make_unique<TForm>(nullptr);
    dialog_->SetBounds(200, 150, 420, 320);
  }

  template <class T>
  T* Make(int top) {
    auto* control = new T(dialog_.get());
    control->SetParent(dialog_.get());
    control->SetBounds(20, top, 200, 22);
    return control;
  }

  // A lookup of the suppliers showing their names.
  TdcDBLookupCombo* MakeSupplierLookup() {
    auto* combo = Make<TdcDBLookupCombo>(20);
    combo->SetLookupTable(&suppliers_);
    TStringList columns;
    columns.Add(QStringLiteral("gysmc\t20\t供应商名称"));
    combo->SetSelected(&columns);
    combo->SetLookupField(QStringLiteral("gysbm"));
    return combo;
  }

  // Shows the dialog modally and runs steps inside its modal loop once the
  // window manager has made it the active window.
  void RunModal(const std::function<void()>& steps) {
    QTimer::singleShot(0, [this, steps] {
      if (WaitFor([this] { return dialog_->Handle()->isActiveWindow(); }))
        steps();
      else
        ADD_FAILURE() << "the dialog never became active";
      dialog_->SetModalResult(mrOk);
    });
    dialog_->ShowModal();
  }

  QTemporaryDir dir_;
  TADOConnection connection_;
  TADOQuery suppliers_;
  TADOQuery goods_;
  TDataSource goodsSource_;
  std::unique_ptr<TForm> dialog_;
};

// The list opens on the press in the text; its release chooses nothing.
TEST_F(ModalDropDowns, AClickOnAListItemReachesTheComboBoxField) {
  auto* combo = Make<TdcDBComboBox>(20);
  combo->SetStyle(csDropDownList);
  for (const char* item : {"纸张", "笔类", "文件夹"}) combo->Items()->Add(QString::fromUtf8(item));
  combo->SetDataSource(&goodsSource_);
  combo->SetDataField(QStringLiteral("lb"));
  RunModal([&] {
    PointerClick(CentreOf(combo, Bounds(0, 0, 40, combo->Height())));
    ASSERT_TRUE(WaitFor([&] { return combo->IsDroppedDown(); }));
    TdcPopupListbox* list = combo->PopupList();
    ASSERT_TRUE(WaitFor([&] { return list->Handle()->windowHandle()->isExposed(); }));
    ASSERT_TRUE(combo->IsDroppedDown());
    SaveScreen(QStringLiteral("combo-list"));
    PointerClick(CentreOf(list, list->ItemRect(2)));
    ASSERT_TRUE(WaitFor([&] { return !combo->IsDroppedDown(); }));
    goods_.Post();
    EXPECT_EQ(goods_.FieldByName(QStringLiteral("lb"))->AsString(), QStringLiteral("文件夹"));
  });
}

TEST_F(ModalDropDowns, AClickOnADayReachesTheBorderlessPicker) {
  auto* picker = Make<TdcDBDateTimePicker>(20);
  picker->SetBorderStyle(bsNone);
  picker->SetDate(EncodeDate(2026, 12, 3));
  RunModal([&] {
    PointerClick(CentreOf(picker->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return picker->IsDroppedDown(); }));
    TdcMonthCalendar* calendar = picker->Calendar();
    ASSERT_TRUE(WaitFor([&] { return calendar->Handle()->windowHandle()->isExposed(); }));
    SaveScreen(QStringLiteral("calendar"));
    PointerClick(CentreOf(calendar, calendar->DayRect(EncodeDate(2026, 12, 17))));
    EXPECT_TRUE(WaitFor([&] { return !picker->IsDroppedDown(); }));
    EXPECT_EQ(picker->Date(), EncodeDate(2026, 12, 17));
  });
}

TEST_F(ModalDropDowns, AClickOnALookupRowChoosesThatSupplier) {
  auto* combo = Make<TdcDBLookupCombo>(20);
  combo->SetLookupTable(&suppliers_);
  TStringList columns;
  columns.Add(QStringLiteral("gysmc\t20\t供应商名称"));
  columns.Add(QStringLiteral("gysbm\t6\t编码"));
  combo->SetSelected(&columns);
  combo->SetLookupField(QStringLiteral("gysbm"));
  combo->SetOptions(TdcDBLookupListOptions(loTitles) | loColLines | loRowLines);
  RunModal([&] {
    PointerClick(CentreOf(combo->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return combo->IsDroppedDown(); }));
    TdcPopupGrid* grid = combo->Grid();
    ASSERT_TRUE(WaitFor([&] { return grid->Handle()->windowHandle()->isExposed(); }));
    SaveScreen(QStringLiteral("lookup-list"));
    PointerClick(CentreOf(grid, grid->CellRect(0, 2)));  // titles, then G01, G02
    ASSERT_TRUE(WaitFor([&] { return !combo->IsDroppedDown(); }));
    EXPECT_EQ(combo->LookupValue(), QStringLiteral("G02"));
    EXPECT_EQ(combo->Text(), QStringLiteral("北方纸业"));
  });
}

// A click elsewhere closes the list and still lands where it was aimed: one
// click on a button of the dialog presses that button.
TEST_F(ModalDropDowns, AClickOnAButtonWhileTheLookupListShowsPressesThatButton) {
  auto* combo = MakeSupplierLookup();
  auto* button = Make<TButton>(250);
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  RunModal([&] {
    PointerClick(CentreOf(combo->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return combo->IsDroppedDown() && combo->Grid()->Handle()->windowHandle()->isExposed(); }));
    PointerClick(CentreOf(button));
    EXPECT_TRUE(WaitFor([&] { return clicks == 1; })) << "the click closed the list only";
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_TRUE(button->Focused());
  });
}

// A window the modal dialog holds takes no click, a drop-down open or not.
TEST_F(ModalDropDowns, AClickOnAWindowBehindTheDialogPressesNothingThere) {
  TForm behind(nullptr);
  behind.SetBounds(660, 150, 200, 120);
  auto* hidden = new TButton(&behind);
  hidden->SetParent(&behind);
  hidden->SetBounds(20, 20, 120, 40);
  int clicks = 0;
  hidden->OnClick = [&clicks](TObject*) { ++clicks; };
  behind.Show();
  ASSERT_TRUE(WaitFor([&] { return behind.Handle()->windowHandle()->isExposed(); }));
  auto* combo = MakeSupplierLookup();
  RunModal([&] {
    PointerClick(CentreOf(combo->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return combo->IsDroppedDown() && combo->Grid()->Handle()->windowHandle()->isExposed(); }));
    PointerClick(CentreOf(hidden));
    EXPECT_TRUE(WaitFor([&] { return !combo->IsDroppedDown(); }));
    InputTaken();
    EXPECT_EQ(clicks, 0) << "the click went round the modal dialog";
    EXPECT_FALSE(hidden->Focused());
  });
}

// The pop-up holds the keyboard while it shows: the keys still work the editor.
TEST_F(ModalDropDowns, KeysTypedWhileTheLookupListShowsReachTheCombo) {
  auto* combo = Make<TdcDBLookupCombo>(20);
  combo->SetLookupTable(&suppliers_);
  combo->SetLookupField(QStringLiteral("gysbm"));
  RunModal([&] {
    PointerClick(CentreOf(combo->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return combo->IsDroppedDown(); }));
    KeyboardKeys({QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor([&] { return !combo->IsDroppedDown(); }));
    EXPECT_EQ(combo->LookupValue(), QStringLiteral("G02"));

    PointerClick(CentreOf(combo->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return combo->IsDroppedDown(); }));
    KeyboardKeys({QStringLiteral("Down"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitFor([&] { return !combo->IsDroppedDown(); }));
    EXPECT_EQ(combo->LookupValue(), QStringLiteral("G02")) << "Escape keeps the value from before the drop-down";
    EXPECT_TRUE(dialog_->Handle()->isVisible()) << "and does not reach the dialog";
  });
}

TEST_F(ModalDropDowns, ClicksOnTheCalculatorKeysReachTheCurrencyEdit) {
  auto* edit = Make<TCurrencyEdit>(20);
  edit->SetEditButtonWidth(20);
  auto* popup = new TPopupCalculator(edit);
  edit->SetPopup(popup);
  RunModal([&] {
    PointerClick(CentreOf(edit->ButtonHolder()));
    ASSERT_TRUE(WaitFor([&] { return edit->PopupShown(); }));
    ASSERT_TRUE(WaitFor([&] { return popup->Handle()->windowHandle()->isExposed(); }));
    SaveScreen(QStringLiteral("calculator"));
    for (const QChar key : {u'7', u'='}) {
      TCalcButton* button = popup->Calculator()->FindKeyButton(key);
      PointerClick(WindowCentreOf(button->Parent(), button->BoundsRect()));
    }
    EXPECT_TRUE(WaitFor([&] { return !edit->PopupShown(); }));
    EXPECT_EQ(edit->GetValue(), 7);
  });
}

}  // namespace
