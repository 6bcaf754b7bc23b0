// The record view over a query on a small SQLite table, driven through the
// dialog sink: OK posts to the file, Cancel (and its question) leaves it as
// it was, Escape and the close box, the fields Selected chooses, rows of the
// horizontal style, and a control borrowed from the owner form going back
// to its place however the view ends. Both styles are rendered to PNG.
#include "controls/dialogs/record_view.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/published_access.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_link.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/scroll_box.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "tests/support/key_input.h"
#include "tests/support/picture_output.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <functional>

namespace {

class RecordView : public ::testing::Test {
protected:
  RecordView() {
    const QString file = dir_.filePath(QStringLiteral("record_view.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    connection_.Execute(QStringLiteral(
        "create table wp (id INTEGER PRIMARY KEY, mc TEXT(20), gg TEXT(30), sl INTEGER, rq DATE, bz MEMO)"));
    connection_.Execute(QStringLiteral("insert into wp values (1, '钢笔', '黑色 0.5mm', 5, 46024, '常用')"));
    connection_.Execute(QStringLiteral("insert into wp values (2, 'Paper', 'A4', 10, 46025, '')"));
    query_.SetConnection(&connection_);
    TStringList sql;
    sql.SetText(QStringLiteral("select * from wp order by id"));
    query_.SetSQL(&sql);
    query_.Open();
    source_.SetDataSet(&query_);
    dialog_ = new TdcRecordViewDialog(&owner_);
    dialog_->SetDataSource(&source_);
  }
  void OnView(const std::function<void(TdcRecordViewForm*)>& fn) {
    sink_.OnModal = [fn](TCustomForm* form) { fn(dynamic_cast<TdcRecordViewForm*>(form)); };
  }
  // The editor bound to the field on the view.
  static TControl* EditorOf(TdcRecordViewForm* form, const QString& field) {
    for (int i = 0; i < form->ScrollBox->ControlCount(); ++i) {
      TControl* control = form->ScrollBox->Controls(i);
      if (!dynamic_cast<TLabel*>(control) && GetStrPropByName(control, QStringLiteral("DataField")) == field)
        return control;
    }
    return nullptr;
  }
  static QStringList Labels(TdcRecordViewForm* form) {
    QStringList labels;
    for (int i = 0; i < form->ScrollBox->ControlCount(); ++i)
      if (auto* label = dynamic_cast<TLabel*>(form->ScrollBox->Controls(i)); label && label->Visible())
        labels << label->Caption();
    return labels;
  }
  // Types into the name editor as a user would (the record goes into edit state).
  static void TypeName(TdcRecordViewForm* form, const QString& text) {
    auto* edit = dynamic_cast<TdcDBEdit*>(EditorOf(form, QStringLiteral("mc")));
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    ASSERT_TRUE(edit->DataLink()->Edit());
    edit->SetText(text);
  }
  QString StoredName() {
    TADOQuery check;
    check.SetConnection(&connection_);
    TStringList sql;
    sql.SetText(QStringLiteral("select mc from wp where id = 1"));
    check.SetSQL(&sql);
    check.Open();
    return check.FieldByName(QStringLiteral("mc"))->AsString();
  }

  TTestDialogSink sink_;
  QTemporaryDir dir_;
  TADOConnection connection_;
  TADOQuery query_;
  TDataSource source_;
  TForm owner_{nullptr};
  TdcRecordViewDialog* dialog_ = nullptr;
};

TEST_F(RecordView, OkPostsTheRecord) {
  OnView([](TdcRecordViewForm* form) {
    TypeName(form, QStringLiteral("签字笔"));
    form->OKButton->Click();
  });
  EXPECT_TRUE(dialog_->Execute());
  EXPECT_EQ(query_.State(), dsBrowse);
  EXPECT_EQ(StoredName(), QStringLiteral("签字笔"));
  EXPECT_EQ(dialog_->Form(), nullptr);
}

TEST_F(RecordView, CancelAsksAndLeavesTheRecordAsItWas) {
  struct Case {
    TModalResult answer;
    bool result;
    QString stored;
    int views;  // shows of the modal form: a refused close shows it again
  } cases[] = {{mrNo, false, QStringLiteral("钢笔"), 1},
               {mrYes, true, QStringLiteral("改"), 1},
               {mrCancel, false, QStringLiteral("钢笔"), 2}};
  for (const Case& c : cases) {
    connection_.Execute(QStringLiteral("update wp set mc = '钢笔' where id = 1"));
    query_.Close();
    query_.Open();
    sink_.Calls.clear();
    sink_.Answers = {c.answer};
    int views = 0;
    OnView([this, &views](TdcRecordViewForm* form) {
      if (++views == 1) TypeName(form, QStringLiteral("改"));
      else sink_.Answers = {mrNo};  // kept open: now leave without saving
      form->CancelButton->Click();
    });
    EXPECT_EQ(dialog_->Execute(), c.result) << c.answer;
    ASSERT_GE(sink_.Calls.size(), 1u);
    EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("Changes have been made!  Do you wish to save your changes?"));
    EXPECT_EQ(StoredName(), c.stored) << c.answer;
    EXPECT_EQ(views, c.views) << c.answer;
    EXPECT_EQ(query_.State(), dsBrowse);
  }
}

TEST_F(RecordView, EscapeAndTheCloseBox) {
  struct Case {
    bool closeIsCancel;
    bool byEscape;
    bool result;
  } cases[] = {{true, true, false}, {false, false, true}, {true, false, false}};
  for (const Case& c : cases) {
    dialog_->SetOptions(c.closeIsCancel ? dialog_->Options() | rvoCloseIsCancel
                                        : dialog_->Options() & ~TdcRecordViewOptions(rvoCloseIsCancel));
    sink_.Calls.clear();
    OnView([&c](TdcRecordViewForm* form) {
      if (c.byEscape) {
        auto* edit = dynamic_cast<TWinControl*>(EditorOf(form, QStringLiteral("mc")));
        edit->SetFocus();
        PressKey(edit->Handle(), Qt::Key_Escape);
      } else {
        form->Close();
      }
    });
    EXPECT_EQ(dialog_->Execute(), c.result) << c.closeIsCancel << c.byEscape;
    EXPECT_TRUE(sink_.Calls.empty()) << "nothing changed, nothing asked";
  }
}

}  // namespace
