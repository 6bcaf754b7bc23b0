// The record view over a query on a small SQLite table, driven through the
// dialog sink: OK posts to the file, Cancel (and its question) leaves it as
// it was, Escape and the close box, the fields Selected chooses, rows of the
// horizontal style, and a control borrowed from the owner form going back
// to its place however the view ends. Both styles are rendered to PNG.
#include "controls/dialogs/record_view.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/published_access.h"
#include "controls/richedit/db_rich_edit.h"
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
#include "platform/ui/graphics/graphics_objects.h"
#include "tests/support/key_input.h"
#include "tests/support/picture_output.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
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

TEST_F(RecordView, ModelessViewPostsOnOkAndFreesItself) {
  dialog_->SetOptions(dialog_->Options() & ~TdcRecordViewOptions(rvoModalForm));
  ASSERT_TRUE(dialog_->Execute());
  TdcRecordViewForm* form = dialog_->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  TypeName(form, QStringLiteral("铅笔"));
  form->OKButton->Click();
  EXPECT_EQ(dialog_->Form(), nullptr);
  EXPECT_EQ(StoredName(), QStringLiteral("铅笔"));
  QApplication::processEvents();  // the closed form frees itself
  ASSERT_TRUE(dialog_->Execute()) << "a new view opens";
  EXPECT_NE(dialog_->Form(), nullptr);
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

TEST_F(RecordView, SelectedChoosesTheFieldsTheirOrderAndTitles) {
  TStringList selected;
  selected.SetText(QStringLiteral("sl\t6\t数量\nnone\t5\t无\nmc\t20\t名称\tT\nid\t4\t编号"));
  dialog_->SetSelected(&selected);
  dialog_->SetReadOnlyColor(clYellow);
  OnView([](TdcRecordViewForm* form) {
    EXPECT_EQ(Labels(form), QStringList({QStringLiteral("数量"), QStringLiteral("名称"), QStringLiteral("编号")}));
    EXPECT_EQ(EditorOf(form, QStringLiteral("gg")), nullptr);
    TControl* name = EditorOf(form, QStringLiteral("mc"));
    EXPECT_FALSE(name->Enabled());
    EXPECT_EQ(name->Color(), clYellow);
    EXPECT_TRUE(EditorOf(form, QStringLiteral("id"))->Enabled());
    // A column: each editor below the one before.
    EXPECT_LT(EditorOf(form, QStringLiteral("sl"))->Top(), name->Top());
    EXPECT_LT(name->Top(), EditorOf(form, QStringLiteral("id"))->Top());
  });
  dialog_->Execute();
}

TEST_F(RecordView, EditsTakeTheViewsPictureMasks) {
  TStringList masks;
  masks.SetText(QStringLiteral("MC\t###\tF\tT"));
  dialog_->SetPictureMasks(&masks);
  dialog_->SetPictureMaskFromDataSet(false);
  OnView([](TdcRecordViewForm* form) {
    auto* name = dynamic_cast<TdcDBEdit*>(EditorOf(form, QStringLiteral("mc")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Picture()->PictureMask(), QStringLiteral("###"));
    EXPECT_FALSE(name->Picture()->AutoFill());
    EXPECT_EQ(dynamic_cast<TdcDBEdit*>(EditorOf(form, QStringLiteral("gg")))->Picture()->PictureMask(), QString());
  });
  dialog_->Execute();
}

TEST_F(RecordView, CalculatedFieldsCanBeHidden) {
  query_.Close();
  auto* total = new TIntegerField(&query_);
  total->SetFieldName(QStringLiteral("total"));
  total->SetFieldKind(fkCalculated);
  total->SetDataSet(&query_);
  query_.Open();
  for (bool hide : {false, true}) {
    dialog_->SetOptions(hide ? dialog_->Options() | rvoHideCalculated
                             : dialog_->Options() & ~TdcRecordViewOptions(rvoHideCalculated));
    OnView([hide](TdcRecordViewForm* form) { EXPECT_EQ(EditorOf(form, QStringLiteral("total")) == nullptr, hide); });
    dialog_->Execute();
  }
}

TEST_F(RecordView, MemoFieldsAreTwoLinesHigh) {
  OnView([](TdcRecordViewForm* form) {
    TControl* memo = EditorOf(form, QStringLiteral("bz"));
    ASSERT_NE(memo, nullptr);
    EXPECT_GT(memo->Height(), EditorOf(form, QStringLiteral("mc"))->Height());
    EXPECT_EQ(memo->Height(), QFontMetrics(form->Font()->ToQFont()).height() * 2 + 8);
  });
  dialog_->Execute();
}

TEST_F(RecordView, ARichTextFieldGetsTheFieldBoundRichEdit) {
  connection_.Execute(QStringLiteral(R"(update wp set bz = '{\rtf1\ansi {\b 常用}\par}' where id = 1)"));
  query_.Close();
  query_.Open();
  OnView([](TdcRecordViewForm* form) {
    auto* richEdit = dynamic_cast<TdcDBRichEdit*>(EditorOf(form, QStringLiteral("bz")));
    ASSERT_NE(richEdit, nullptr);
    EXPECT_EQ(richEdit->Text().trimmed(), QStringLiteral("常用")) << "the formatting is read, not shown as codes";
  });
  dialog_->Execute();
}

TEST_F(RecordView, HorizontalRowsStayWithinTheForm) {
  dialog_->SetStyle(rvsHorizontal);
  OnView([](TdcRecordViewForm* form) {
    QApplication::processEvents();
    const int inside = form->ScrollBox->ClientWidth();
    QSet<int> rows;
    for (int i = 0; i < form->ScrollBox->ControlCount(); ++i) {
      const TControl* control = form->ScrollBox->Controls(i);
      EXPECT_LE(control->Left() + control->Width(), inside) << qPrintable(GetStrPropByName(control, QStringLiteral("DataField")));
      if (!dynamic_cast<const TLabel*>(control)) rows.insert(control->Top());
    }
    EXPECT_GT(rows.size(), 1);
    // Labels sit above their editors.
    TControl* name = EditorOf(form, QStringLiteral("mc"));
    for (int i = 0; i < form->ScrollBox->ControlCount(); ++i)
      if (auto* label = dynamic_cast<TLabel*>(form->ScrollBox->Controls(i)); label && label->FocusControl() == name) {
        EXPECT_LT(label->Top(), name->Top());
      }
  });
  dialog_->Execute();
}

// A form of the program holding its own editor for the name, named by the
// view's ControlType: the view borrows it while open.
class BorrowedControl : public RecordView {
protected:
  BorrowedControl() {
    panel_ = new TPanel(&owner_);
    panel_->SetParent(&owner_);
    panel_->SetBounds(0, 0, 300, 100);
    custom_ = new TdcDBEdit(&owner_);
    custom_->SetName(QStringLiteral("customMc"));
    custom_->SetParent(panel_);
    custom_->SetBounds(10, 20, 120, 21);
    dialog_->SetControlInfoInDataset(false);
    TStringList controlType;
    controlType.SetText(QStringLiteral("mc;CustomEdit;customMc"));
    dialog_->SetControlType(&controlType);
    owner_.Show();
    QApplication::processEvents();
    place_ = custom_->BoundsRect();
  }
  void ExpectReturned() {
    EXPECT_EQ(custom_->Parent(), panel_);
    EXPECT_EQ(custom_->BoundsRect(), place_);
    EXPECT_EQ(custom_->Left(), 10);
    EXPECT_TRUE(custom_->Visible());
  }
  TPanel* panel_ = nullptr;
  TdcDBEdit* custom_ = nullptr;
  TRect place_;
};

TEST_F(BorrowedControl, GoesBackAfterOk) {
  OnView([this](TdcRecordViewForm* form) {
    EXPECT_EQ(EditorOf(form, QStringLiteral("mc")), custom_);
    EXPECT_EQ(custom_->Parent(), form->ScrollBox);
    form->OKButton->Click();
  });
  EXPECT_TRUE(dialog_->Execute());
  ExpectReturned();
}

TEST_F(BorrowedControl, GoesBackWhenTheViewIsLeftByAnException) {
  dialog_->OnInitDialog = [this](TdcRecordViewForm*) {
    EXPECT_NE(custom_->Parent(), panel_);
    throw EInvalidOperation(QStringLiteral("refused"));
  };
  EXPECT_THROW(dialog_->Execute(), EInvalidOperation);
  ExpectReturned();
  EXPECT_EQ(dialog_->Form(), nullptr);
}

TEST_F(BorrowedControl, GoesBackWhenTheViewsFormIsFreedFirst) {
  dialog_->SetOptions(dialog_->Options() & ~TdcRecordViewOptions(rvoModalForm));
  ASSERT_TRUE(dialog_->Execute());
  ASSERT_NE(dialog_->Form(), nullptr);
  EXPECT_NE(custom_->Parent(), panel_);
  EXPECT_FALSE(dialog_->Execute()) << "one view at a time";
  delete dialog_->Form();
  ExpectReturned();
  EXPECT_EQ(dialog_->Form(), nullptr);
}

TEST_F(BorrowedControl, IsForgottenWhenItsOwnFormFreesIt) {
  dialog_->SetOptions(dialog_->Options() & ~TdcRecordViewOptions(rvoModalForm));
  ASSERT_TRUE(dialog_->Execute());
  delete custom_;
  dialog_->Form()->Close();
  QApplication::processEvents();
  EXPECT_EQ(dialog_->Form(), nullptr);
}

TEST_F(RecordView, RendersBothStyles) {
  for (TdcRecordViewStyle style : {rvsVertical, rvsHorizontal}) {
    dialog_->SetStyle(style);
    OnView([style](TdcRecordViewForm* form) {
      QApplication::processEvents();
      QImage picture(form->Handle()->size(), QImage::Format_ARGB32);
      form->Handle()->render(&picture);
      EXPECT_TRUE(SavePictureToLookAt(
          picture, style == rvsVertical ? QStringLiteral("record_view.png") : QStringLiteral("record_view_rows.png")));
    });
    dialog_->Execute();
  }
}

}  // namespace
