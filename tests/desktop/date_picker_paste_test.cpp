// Pastes into the windows' date pickers on an X server with a window
// manager, by the keys and the context menu as a user pastes: a new staff
// record (部门员工 → 新建) takes its first pasted date, 确定 stores it; the
// login log's (系统日志) range pickers refuse a text that is no date,
// naming it, and take dates that 查找 then searches between. A middle click
// pastes the X selection by the same rule, and digits typed into 系统日志's
// pickers go into the part clicked.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/maintenance/login_log_form.h"
#include "app/staff/staff_record.h"
#include "app/staff/staff_record_form.h"
#include "controls/edit/date_time_picker.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/date_time_picker.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QPoint>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <utility>

namespace {

class DatePickerPaste : public AppFixture {
protected:
  DatePickerPaste() {
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~DatePickerPaste() override { Application->OnException = handler_; }

  // Pastes text by the control's context menu: a right click, then a click
  // on 粘贴.
  static void PasteByMenu(TWinControl* control, const QString& text) {
    Clipboard()->SetAsText(text);
    PointerRightClick(CentreOf(control));
    QMenu* menu = nullptr;
    ASSERT_TRUE(WaitFor([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        << "no menu";
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    SaveScreen(QStringLiteral("picker-paste-menu"));
    PointerClick(menu->mapToGlobal(menu->actionGeometry(paste).center()));
  }
  // A new staff record of 行政部 the staff window (新建) fills in.
  void AppendStaffOfTheOffice(const char* number, const char* name) {
    data->gdzccon->Execute(QStringLiteral("insert into zd_bm (bm_no,bm_mc) values ('01','行政部')"));
    data->zgxx->Open();
    AppendStaffRow(data->zgxx);
    for (const auto& [field, value] : {std::pair{"zg_no", number}, {"zg_xm", name}, {"bm_no", "01"}, {"bm_mc", "行政部"}})
      data->zgxx->FieldByName(QLatin1String(field))->SetAsString(QString::fromUtf8(value));
  }
  // The window shown, once it has the input; null for another window.
  template <class TWindow>
  static TWindow* ActiveWindow(TCustomForm* shown) {
    auto* window = dynamic_cast<TWindow*>(shown);
    return window && WaitFor([window] { return window->Handle()->isActiveWindow(); }) ? window : nullptr;
  }
  // A click on the window's button, and its modal end.
  static void CloseBy(TCustomForm* window, TButton* button) {
    PointerClick(CentreOf(button));
    WaitFor([window] { return window->ModalResult() != mrNone; });
  }
  // Pastes text as the X selection by a middle click into the control.
  static void PasteBySelection(TWinControl* control, const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    PointerMiddleClick(CentreOf(control));
  }
  static void Focus(TCustomForm* window, TWinControl* control) {
    PointerClick(CentreOf(control));
    ASSERT_TRUE(WaitFor([window, control] { return window->ActiveControl() == control; }));
  }

private:
  TExceptionEvent handler_;
};

// The screen point of a picker's text where a click puts the caret before
// character i.
QPoint CaretPoint(TWinControl* picker, int i) {
  auto* line = picker->Handle()->findChild<QLineEdit*>();
  if (!line) return {};
  const int y = line->height() / 2;
  for (int x = 0; x < line->width(); ++x)
    if (line->cursorPositionAt(QPoint(x, y)) == i) return line->mapToGlobal(QPoint(x, y));
  return {};
}

TEST_F(DatePickerPaste, ANewStaffRecordTakesTheFirstPastedDateAndStoresIt) {
  AppendStaffOfTheOffice("A02", "李四");
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = ActiveWindow<Tfrm_zgedit>(shown);
    ASSERT_NE(window, nullptr) << "the window did not take the input";
    Focus(window, window->zg_birth);
    ASSERT_TRUE(window->zg_birth->Text().isEmpty());
    Clipboard()->Clear();
    KeyboardKeys({QStringLiteral("ctrl+v")});  // nothing on the clipboard: no paste, no word
    Clipboard()->SetAsText(QStringLiteral("2026/1/5"));
    KeyboardKeys({QStringLiteral("ctrl+v")});
    EXPECT_TRUE(WaitFor([window] { return window->zg_birth->Text() == QStringLiteral("2026-01-05"); }))
        << "the first paste: " << window->zg_birth->Text().toStdString();
    PasteByMenu(window->zg_lysj, QStringLiteral("2026年2月6日"));
    EXPECT_TRUE(WaitFor([window] { return window->zg_lysj->Text() == QStringLiteral("2026-02-06"); }));
    SaveScreen(QStringLiteral("staff-pasted-dates"));
    EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
    ran = true;
    CloseBy(window, window->btnok);
  };
  Tfrm_zgedit window(Application, true);
  EXPECT_EQ(window.ShowModal(), mrOk);
  EXPECT_TRUE(ran);
  EXPECT_EQ(Value(QStringLiteral("select zg_birth from zd_zg where zg_no='A02'")).AsDouble(), EncodeDate(2026, 1, 5));
  EXPECT_EQ(Value(QStringLiteral("select zg_lysj from zd_zg where zg_no='A02'")).AsDouble(), EncodeDate(2026, 2, 6));
}

TEST_F(DatePickerPaste, TheLoginLogsRangeTakesPastedDatesAndRefusesATextThatIsNone) {
  for (const TDateTime login : {EncodeDateTime(2026, 1, 4, 9, 0, 0, 0), EncodeDateTime(2026, 1, 6, 9, 0, 0, 0)})
    data->gdzccon->Execute(
        QStringLiteral("insert into sys_log(yh_name,yh_dlsj) values('admin',%1)").arg(login, 0, 'f', 6));
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = ActiveWindow<Tfrm_syslog>(shown);
    ASSERT_NE(window, nullptr) << "the window did not take the input";
    const TDateTime opened = window->DateTimePicker1->DateTime();
    Focus(window, window->DateTimePicker1);
    Clipboard()->SetAsText(QStringLiteral("abc"));
    KeyboardKeys({QStringLiteral("ctrl+v")});
    ASSERT_TRUE(WaitFor([this] { return !sink.Calls.empty(); })) << "no word on abc";
    EXPECT_EQ(sink.LastText(), QStringLiteral("粘贴的“abc”不是有效的日期，原日期不变"));
    EXPECT_EQ(window->DateTimePicker1->DateTime(), opened);
    Clipboard()->SetAsText(QStringLiteral("2026/1/5"));
    KeyboardKeys({QStringLiteral("ctrl+v")});
    EXPECT_TRUE(WaitFor([window] { return window->DateTimePicker1->Date() == EncodeDate(2026, 1, 5); }));
    Focus(window, window->DateTimePicker2);
    Clipboard()->SetAsText(QStringLiteral("2026-01-08"));
    KeyboardKeys({QStringLiteral("shift+Insert")});
    EXPECT_TRUE(WaitFor([window] { return window->DateTimePicker2->Date() == EncodeDate(2026, 1, 8); }));
    PasteByMenu(window->DateTimePicker2, QStringLiteral("2026年1月7日"));
    EXPECT_TRUE(WaitFor([window] { return window->DateTimePicker2->Date() == EncodeDate(2026, 1, 7); }));
    SaveScreen(QStringLiteral("login-log-pasted-range"));
    PointerClick(CentreOf(window->btnfind));
    EXPECT_TRUE(WaitFor([] { return dm->cxtmp->Active() && dm->cxtmp->RecordCount() == 1; }))
        << "查找 searches between the pasted dates";
    EXPECT_EQ(sink.Calls.size(), 1u);
    ran = true;
    CloseBy(window, window->btnexit);
  };
  Tfrm_syslog window(Application);
  window.ShowModal();
  EXPECT_TRUE(ran);
}

TEST_F(DatePickerPaste, AMiddleClickPastesTheXSelectionIntoAStaffRecordsPicker) {
  AppendStaffOfTheOffice("A03", "王五");
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = ActiveWindow<Tfrm_zgedit>(shown);
    ASSERT_NE(window, nullptr) << "the window did not take the input";
    PasteBySelection(window->zg_birth, QString());  // nothing selected: no paste, no word
    PasteBySelection(window->zg_birth, QStringLiteral("20260315"));
    EXPECT_TRUE(WaitFor([window] { return window->zg_birth->Text() == QStringLiteral("2026-03-15"); }))
        << window->zg_birth->Text().toStdString();
    PasteBySelection(window->zg_lysj, QStringLiteral("2026-1-5x"));
    ASSERT_TRUE(WaitFor([this] { return !sink.Calls.empty(); })) << "no word on a text with more than a date";
    EXPECT_EQ(sink.LastText(), QStringLiteral("粘贴的“2026-1-5x”不是有效的日期，原日期不变"));
    EXPECT_EQ(sink.Calls.size(), 1u);
    EXPECT_TRUE(window->zg_lysj->Text().isEmpty());
    ran = true;
    CloseBy(window, window->btnok);
  };
  Tfrm_zgedit window(Application, true);
  EXPECT_EQ(window.ShowModal(), mrOk);
  EXPECT_TRUE(ran);
  EXPECT_EQ(Value(QStringLiteral("select zg_birth from zd_zg where zg_no='A03'")).AsDouble(), EncodeDate(2026, 3, 15));
}

// 系统日志's pickers: a middle click pastes by the rule of Ctrl+V (with
// nothing selected it pastes nothing), and digits typed after a click go
// into the year, month or day clicked.
TEST_F(DatePickerPaste, TheLoginLogsPickersTakeTheXSelectionAndDigitsTypedIntoThePartClicked) {
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = ActiveWindow<Tfrm_syslog>(shown);
    ASSERT_NE(window, nullptr) << "the window did not take the input";
    TDateTimePicker* from = window->DateTimePicker1;
    const TDateTime opened = from->DateTime();
    PasteBySelection(from, QString());  // nothing selected: no paste, no word
    PasteBySelection(from, QStringLiteral("abc"));
    ASSERT_TRUE(WaitFor([this] { return !sink.Calls.empty(); })) << "no word on abc";
    EXPECT_EQ(sink.LastText(), QStringLiteral("粘贴的“abc”不是有效的日期，原日期不变"));
    EXPECT_EQ(from->DateTime(), opened);
    PasteBySelection(from, QStringLiteral("2026/1/5"));
    EXPECT_TRUE(WaitFor([from] { return from->Date() == EncodeDate(2026, 1, 5); }));
    // "2026年01月05日": the month's digits start at 5, the day's at 8.
    TDateTimePicker* to = window->DateTimePicker2;
    to->SetDate(EncodeDate(2026, 1, 5));
    for (const auto& [caret, digits] : {std::pair{6, QStringList{QStringLiteral("0"), QStringLiteral("3")}},
                                        {9, {QStringLiteral("1"), QStringLiteral("5")}},
                                        {2, {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2"),
                                             QStringLiteral("5")}}}) {
      const QPoint at = CaretPoint(to, caret);
      ASSERT_FALSE(at.isNull()) << "no place for the caret at " << caret;
      PointerClick(at);
      KeyboardKeys(digits);
    }
    SaveScreen(QStringLiteral("login-log-typed-date"));
    EXPECT_TRUE(WaitFor([to] { return to->Date() == EncodeDate(2025, 3, 15); }))
        << DateToStr(to->Date()).toStdString();
    EXPECT_EQ(sink.Calls.size(), 1u);
    ran = true;
    CloseBy(window, window->btnexit);
  };
  Tfrm_syslog window(Application);
  window.ShowModal();
  EXPECT_TRUE(ran);
}

}  // namespace
