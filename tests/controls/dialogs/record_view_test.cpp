// The record view over a query on a small SQLite table, driven through the
// dialog sink: OK posts to the file, Cancel (and its question) leaves it as
// it was, Escape and the close box, the fields Selected chooses, rows of the
// horizontal style, and a control borrowed from the owner form going back
// to its place however the view ends. Both styles are rendered to PNG.
#include "controls/dialogs/record_view.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/published_access.h"
#include "controls/dialogs/record_view_editors.h"
#include "controls/edit/date_time_picker.h"
#include "controls/lookup/lookup_combo.h"
#include "controls/richedit/db_rich_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_link.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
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
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Tests here drive a record view against a real SQLite file built afresh for each of them. The
// constructor links connection, query, data source and dialog; a test of a modal view then hands
// OnView a function that plays the user and calls Execute on the dialog. The sink runs that
// function with the open form each time the form is shown, so typing, clicks and checks on the
// form happen before Execute returns. Afterwards the result is compared with what a second query
// reads from the table. Modeless tests work on the form directly once Execute has returned.
class RecordView : public ::testing::Test {
protected:
  // The steps build on each other: the file must exist before the connection opens it, and the
  // table and its rows must be there before the query selects from them. The dialog keeps its
  // default options, which include a modal form; tests of a modeless view take rvoModalForm out.
  RecordView() {
    const QString file = dir_.filePath(QStringLiteral("record_view.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    // The column types make the view build different editors: the tests find a TdcDBEdit on the
    // text column mc, a TdcDBDateTimePicker on the date column rq and a taller editor on the memo
    // column bz.
    connection_.Execute(QStringLiteral(
        "create table wp (id INTEGER PRIMARY KEY, mc TEXT(20), gg TEXT(30), sl INTEGER, rq DATE, bz MEMO)"));
    connection_.Execute(QStringLiteral("insert into wp values (1, '钢笔', '黑色 0.5mm', 5, 46024, '常用')"));
    connection_.Execute(QStringLiteral("insert into wp values (2, 'Paper', 'A4', 10, 46025, '')"));
    query_.SetConnection(&connection_);
    TStringList sql;
    // Ordering by id makes row 1 the current record after Open, which is the row StoredName reads
    // back.
    sql.SetText(QStringLiteral("select * from wp order by id"));
    query_.SetSQL(&sql);
    query_.Open();
    source_.SetDataSet(&query_);
    dialog_ = new TdcRecordViewDialog(&owner_);
    dialog_->SetDataSource(&source_);
  }
  // The function is copied into the sink's handler, so a lambda passed as a temporary lives on. It
  // stays installed until the next OnView and runs again when a refused close shows the form a
  // second time; anything it captures by reference must therefore outlive Execute.
  void OnView(const std::function<void(TdcRecordViewForm*)>& fn) {
    sink_.OnModal = [fn](TCustomForm* form) { fn(dynamic_cast<TdcRecordViewForm*>(form)); };
  }
  // The editor bound to the field on the view.
  static TControl* EditorOf(TdcRecordViewForm* form, const QString& field) {
    // Walks the direct children of the scroll box and returns the first one whose DataField
    // property equals the name exactly, case included. Labels are passed over before the property
    // is read. A null result means the view built no editor for the field, which several tests
    // check for.
    for (int i = 0; i < form->ScrollBox->ControlCount(); ++i) {
      TControl* control = form->ScrollBox->Controls(i);
      if (!dynamic_cast<TLabel*>(control) && GetStrPropByName(control, QStringLiteral("DataField")) == field)
        return control;
    }
    return nullptr;
  }
  static QStringList Labels(TdcRecordViewForm* form) {
    QStringList labels;
    // Hidden labels are left out, so the list holds what the user sees, in the order of the scroll
    // box's controls.
    for (int i = 0; i < form->ScrollBox->ControlCount(); ++i)
      if (auto* label = dynamic_cast<TLabel*>(form->ScrollBox->Controls(i)); label && label->Visible())
        labels << label->Caption();
    return labels;
  }
  // Types into the name editor as a user would (the record goes into edit state).
  static void TypeName(TdcRecordViewForm* form, const QString& text) {
    // The ASSERT macros return from this helper only, not from the test that calls it, so after a
    // failure here the caller still goes on to its next step.
    auto* edit = dynamic_cast<TdcDBEdit*>(EditorOf(form, QStringLiteral("mc")));
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    // Setting the text from code is not a keystroke, so the edit state that typing would ask for
    // is requested by hand first.
    ASSERT_TRUE(edit->DataLink()->Edit());
    edit->SetText(text);
  }
  // Reads row 1 with a query of its own, made anew on each call, so the answer comes from the
  // table and not from the record buffer of query_. A change that was typed but never posted does
  // not show up here.
  QString StoredName() {
    TADOQuery check;
    check.SetConnection(&connection_);
    TStringList sql;
    sql.SetText(QStringLiteral("select mc from wp where id = 1"));
    check.SetSQL(&sql);
    check.Open();
    return check.FieldByName(QStringLiteral("mc"))->AsString();
  }

  // Members are destroyed in reverse order, so this sequence matters: owner_ goes before the
  // source, query and connection that its dialog works through, and the temporary directory goes
  // after the connection that has a file open in it.
  TTestDialogSink sink_;
  QTemporaryDir dir_;
  TADOConnection connection_;
  TADOQuery query_;
  TDataSource source_;
  TForm owner_{nullptr};
  TdcRecordViewDialog* dialog_ = nullptr;
};

// The click on OK has to do everything: post the edited record, bring the query back to browse
// state and make Execute return true. A modal view has also given up its form by then, so Form()
// is null again.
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

// With a changed record, Cancel asks first and the answer decides. No drops the change and gives
// false. Yes posts it and gives true, although Cancel was the button pressed. Cancel refuses the
// close, so the form comes up a second time.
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
    // The Yes case leaves the new name in the table, so each round writes the old one back and
    // reopens the query to read it.
    connection_.Execute(QStringLiteral("update wp set mc = '钢笔' where id = 1"));
    query_.Close();
    query_.Open();
    // Cleared so that Calls[0] below is the question of this round and not of an earlier one.
    sink_.Calls.clear();
    sink_.Answers = {c.answer};
    int views = 0;
    // Trace of the mrCancel case: show 1 types the name and presses Cancel, the answer keeps the
    // view open, and show 2 switches the answer to mrNo and presses Cancel again. That ends with
    // false, the old name stored and views at 2. The second show types nothing, because the first
    // change is still pending.
    OnView([this, &views](TdcRecordViewForm* form) {
      if (++views == 1) TypeName(form, QStringLiteral("改"));
      else sink_.Answers = {mrNo};  // kept open: now leave without saving
      form->CancelButton->Click();
    });
    EXPECT_EQ(dialog_->Execute(), c.result) << c.answer;
    // At least one call, not exactly one: the refused close leads to a second question.
    ASSERT_GE(sink_.Calls.size(), 1u);
    EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("Changes have been made!  Do you wish to save your changes?"));
    EXPECT_EQ(StoredName(), c.stored) << c.answer;
    EXPECT_EQ(views, c.views) << c.answer;
    EXPECT_EQ(query_.State(), dsBrowse);
  }
}

// Without rvoModalForm, Execute returns true while the view is still open, so the test works on
// the form itself and installs no handler in the sink.
TEST_F(RecordView, ModelessViewPostsOnOkAndFreesItself) {
  dialog_->SetOptions(dialog_->Options() & ~TdcRecordViewOptions(rvoModalForm));
  ASSERT_TRUE(dialog_->Execute());
  TdcRecordViewForm* form = dialog_->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  TypeName(form, QStringLiteral("铅笔"));
  form->OKButton->Click();
  // The dialog lets go of the form as soon as OK closes it, before the form object is freed in the
  // event loop. That is what allows the next Execute to open a new view instead of being refused.
  EXPECT_EQ(dialog_->Form(), nullptr);
  EXPECT_EQ(StoredName(), QStringLiteral("铅笔"));
  QApplication::processEvents();  // the closed form frees itself
  ASSERT_TRUE(dialog_->Execute()) << "a new view opens";
  EXPECT_NE(dialog_->Form(), nullptr);
}

// rvoCloseIsCancel decides what the close box means: with it the view ends as cancelled and
// Execute gives false, without it closing counts as OK and gives true. Escape is tried with the
// option set and gives false as well.
TEST_F(RecordView, EscapeAndTheCloseBox) {
  struct Case {
    bool closeIsCancel;
    bool byEscape;
    bool result;
  } cases[] = {{true, true, false}, {false, false, true}, {true, false, false}};
  for (const Case& c : cases) {
    // Options stay on the dialog from one round to the next, so each case sets or clears the flag
    // explicitly and leaves the other options alone.
    dialog_->SetOptions(c.closeIsCancel ? dialog_->Options() | rvoCloseIsCancel
                                        : dialog_->Options() & ~TdcRecordViewOptions(rvoCloseIsCancel));
    sink_.Calls.clear();
    OnView([&c](TdcRecordViewForm* form) {
      if (c.byEscape) {
        auto* edit = dynamic_cast<TWinControl*>(EditorOf(form, QStringLiteral("mc")));
        // The key is sent to a focused editor and not to the form, so it has to travel from the
        // active control up to the view.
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

// Escape closes an open drop-down, or drops an editor's change, before it
// closes the view.
TEST_F(RecordView, EscapeFirstGoesToTheActiveControl) {
  // Three Escapes are pressed, each with its own effect: the first undoes the text in the name
  // editor, the second closes the calendar of the date picker, and the third, with nothing left
  // for the control to undo or close, ends the view. ModalResult still being mrNone shows that a
  // key was used up by the control.
  OnView([](TdcRecordViewForm* form) {
    TypeName(form, QStringLiteral("改"));
    auto* name = dynamic_cast<TdcDBEdit*>(EditorOf(form, QStringLiteral("mc")));
    ASSERT_TRUE(name->Modified());
    PressKey(name->Handle(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(form->ModalResult(), mrNone) << "the view stays open";
    EXPECT_EQ(name->Text(), QStringLiteral("钢笔"));
    auto* picker = dynamic_cast<TdcDBDateTimePicker*>(EditorOf(form, QStringLiteral("rq")));
    ASSERT_NE(picker, nullptr);
    picker->SetFocus();
    picker->DropDown();
    ASSERT_TRUE(picker->IsDroppedDown());
    PressKey(picker->Handle(), Qt::Key_Escape);
    EXPECT_FALSE(picker->IsDroppedDown());
    EXPECT_EQ(form->ModalResult(), mrNone) << "the view stays open";
    PressKey(picker->Handle(), Qt::Key_Escape);
  });
  // Undoing the editor's text does not take the query out of edit state, so leaving the view still
  // asks about saving and an answer must be ready.
  sink_.Answers = {mrNo};  // the record stays in edit state: leave it unsaved
  EXPECT_FALSE(dialog_->Execute());
  EXPECT_EQ(StoredName(), QStringLiteral("钢笔"));
}

// An exception from OnCloseDialog stops the close but does not come out of Execute. The modal form
// is shown again instead, so the handler runs twice: on the first click closes becomes 1 and
// throws, on the second it becomes 2 and the view closes with true.
TEST_F(RecordView, AnExceptionInOnCloseDialogKeepsTheViewOpen) {
  int closes = 0;
  dialog_->OnCloseDialog = [&closes](TdcRecordViewForm*) {
    if (++closes == 1) throw EInvalidOperation(QStringLiteral("not yet"));
  };
  int views = 0;
  OnView([&views](TdcRecordViewForm* form) {
    ++views;
    form->OKButton->Click();
  });
  EXPECT_TRUE(dialog_->Execute());
  EXPECT_EQ(views, 2);
  EXPECT_EQ(closes, 2);
}

TEST_F(RecordView, SelectedChoosesTheFieldsTheirOrderAndTitles) {
  TStringList selected;
  // Each line holds field, width and title separated by tabs, with an optional T that makes the
  // field read-only. The line order sl, mc, id differs from the table's and must be the order on
  // the view. The name none matches no column and leaves neither label nor editor, and gg, which
  // is not listed, gets no editor either.
  selected.SetText(QStringLiteral("sl\t6\t数量\nnone\t5\t无\nmc\t20\t名称\tT\nid\t4\t编号"));
  dialog_->SetSelected(&selected);
  dialog_->SetReadOnlyColor(clYellow);
  OnView([](TdcRecordViewForm* form) {
    EXPECT_EQ(Labels(form), QStringList({QStringLiteral("数量"), QStringLiteral("名称"), QStringLiteral("编号")}));
    EXPECT_EQ(EditorOf(form, QStringLiteral("gg")), nullptr);
    TControl* name = EditorOf(form, QStringLiteral("mc"));
    // Read-only shows in two ways here: the editor is disabled and takes the colour set with
    // SetReadOnlyColor. The editor for id, whose line has no T, stays enabled.
    EXPECT_FALSE(name->Enabled());
    EXPECT_EQ(name->Color(), clYellow);
    EXPECT_TRUE(EditorOf(form, QStringLiteral("id"))->Enabled());
    // A column: each editor below the one before.
    EXPECT_LT(EditorOf(form, QStringLiteral("sl"))->Top(), name->Top());
    EXPECT_LT(name->Top(), EditorOf(form, QStringLiteral("id"))->Top());
  });
  // No button is pressed in this handler; the view simply ends once the handler has returned.
  // Tests that only look at the form's layout work the same way.
  dialog_->Execute();
}

TEST_F(RecordView, EditsTakeTheViewsPictureMasks) {
  TStringList masks;
  // The field is written MC while the column is mc, so the names are matched without regard to
  // case. The piece after the mask is F, and the editor ends up with AutoFill off.
  masks.SetText(QStringLiteral("MC\t###\tF\tT"));
  dialog_->SetPictureMasks(&masks);
  // Turned off so that the masks come from the list given to the dialog and not from the data set.
  dialog_->SetPictureMaskFromDataSet(false);
  OnView([](TdcRecordViewForm* form) {
    auto* name = dynamic_cast<TdcDBEdit*>(EditorOf(form, QStringLiteral("mc")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Picture()->PictureMask(), QStringLiteral("###"));
    EXPECT_FALSE(name->Picture()->AutoFill());
    // A field that the list does not name gets an empty mask, not the mask of another field.
    EXPECT_EQ(dynamic_cast<TdcDBEdit*>(EditorOf(form, QStringLiteral("gg")))->Picture()->PictureMask(), QString());
  });
  dialog_->Execute();
}

TEST_F(RecordView, CalculatedFieldsCanBeHidden) {
  // The query is closed while the field is added to it and reopened afterwards, so that the
  // calculated field is part of the record when the view reads the fields.
  query_.Close();
  auto* total = new TIntegerField(&query_);
  total->SetFieldName(QStringLiteral("total"));
  total->SetFieldKind(fkCalculated);
  total->SetDataSet(&query_);
  query_.Open();
  // Both settings run over the same fields, which shows that the option alone makes the editor for
  // total come and go.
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
    // Two lines of the form's font plus 8 pixels: with a line height of 14 that is 14 * 2 + 8 =
    // 36.
    EXPECT_EQ(memo->Height(), QFontMetrics(form->Font()->ToQFont()).height() * 2 + 8);
  });
  dialog_->Execute();
}

TEST_F(RecordView, ARichTextFieldGetsTheFieldBoundRichEdit) {
  // A raw string literal keeps the backslashes of the RTF codes as they are. The query is reopened
  // afterwards because the view picks the editor by the content of the record: the same memo
  // column holding plain text is not expected to give a rich edit.
  connection_.Execute(QStringLiteral(R"(update wp set bz = '{\rtf1\ansi {\b 常用}\par}' where id = 1)"));
  query_.Close();
  query_.Open();
  OnView([](TdcRecordViewForm* form) {
    auto* richEdit = dynamic_cast<TdcDBRichEdit*>(EditorOf(form, QStringLiteral("bz")));
    ASSERT_NE(richEdit, nullptr);
    // Trimmed because the paragraph mark at the end of the RTF may come back as a line break.
    EXPECT_EQ(richEdit->Text().trimmed(), QStringLiteral("常用")) << "the formatting is read, not shown as codes";
  });
  dialog_->Execute();
}

TEST_F(RecordView, HorizontalRowsStayWithinTheForm) {
  dialog_->SetStyle(rvsHorizontal);
  OnView([](TdcRecordViewForm* form) {
    // Pending layout work is let through first, so that the client width and the positions read
    // below are the final ones.
    QApplication::processEvents();
    const int inside = form->ScrollBox->ClientWidth();
    // Collects the distinct tops of the editors, labels left out. More than one value means the
    // editors were wrapped onto further rows, which is how they stay within the client width.
    QSet<int> rows;
    for (int i = 0; i < form->ScrollBox->ControlCount(); ++i) {
      const TControl* control = form->ScrollBox->Controls(i);
      EXPECT_LE(control->Left() + control->Width(), inside) << qPrintable(GetStrPropByName(control, QStringLiteral("DataField")));
      if (!dynamic_cast<const TLabel*>(control)) rows.insert(control->Top());
    }
    EXPECT_GT(rows.size(), 1);
    // Labels sit above their editors.
    TControl* name = EditorOf(form, QStringLiteral("mc"));
    // The label that belongs to an editor is recognised by its FocusControl, not by its caption or
    // its place in the list.
    for (int i = 0; i < form->ScrollBox->ControlCount(); ++i)
      if (auto* label = dynamic_cast<TLabel*>(form->ScrollBox->Controls(i)); label && label->FocusControl() == name) {
        EXPECT_LT(label->Top(), name->Top());
      }
  });
  dialog_->Execute();
}

TEST_F(RecordView, TheFormShowsTheMenuRunsItsCommandsAndGivesItBack) {
  // The menu starts out empty on purpose: the first view must ignore it, and its height then
  // serves as the measure for the views with a menu bar.
  auto* menu = new TMainMenu(&owner_);
  dialog_->SetMenu(menu);
  int plainHeight = 0;
  OnView([&plainHeight](TdcRecordViewForm* form) {
    EXPECT_EQ(form->Menu(), nullptr) << "a menu without items is not given";
    plainHeight = form->Height();
  });
  dialog_->Execute();

  auto* file = new TMenuItem(menu);
  file->SetCaption(QStringLiteral("文件"));
  menu->Items()->Add(file);
  auto* print = new TMenuItem(menu);
  print->SetCaption(QStringLiteral("打印"));
  print->SetShortCut(ShortCut('P', TShiftState(ssCtrl)));
  int prints = 0;
  print->OnClick = [&prints](TObject*) { ++prints; };
  file->Add(print);
  // Two views in a row with one menu show that closing gives the bar back in a state the next form
  // can use. The print count grows by one per view, to 1 and then 2.
  for (int view = 0; view < 2; ++view) {
    OnView([menu, plainHeight](TdcRecordViewForm* form) {
      ASSERT_EQ(form->Menu(), menu);
      QMenuBar* bar = menu->MenuBar();
      EXPECT_EQ(bar->parentWidget(), form->Handle());
      EXPECT_EQ(bar->actions().value(0)->text(), QStringLiteral("文件"));
      // The form grows by exactly the height of the bar: a plain height of 300 and a bar of 22
      // would give 322.
      EXPECT_EQ(form->Height(), plainHeight + bar->sizeHint().height()) << "the contents keep their height";
      QAction* print = bar->actions().value(0)->menu()->actions().value(0);
      EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
      // Triggering the Qt action has to arrive at the OnClick handler of the menu item, which adds
      // to prints.
      print->trigger();
    });
    dialog_->Execute();
    EXPECT_EQ(prints, view + 1);
    EXPECT_EQ(menu->MenuBar()->parentWidget(), nullptr) << "closing detaches the bar; the menu keeps it";
  }

  dialog_->SetOptions(dialog_->Options() & ~TdcRecordViewOptions(rvoModalForm));
  ASSERT_TRUE(dialog_->Execute());
  // The menu is deleted while a modeless view is still using it. Both the dialog and the open form
  // must drop their pointers, and the form must still be able to close afterwards.
  delete menu;
  EXPECT_EQ(dialog_->Menu(), nullptr);
  EXPECT_EQ(dialog_->Form()->Menu(), nullptr);
  dialog_->Form()->Close();
}

// The scroll box's ranges follow the contents: the vertical one their height
// (a cut form shows its bar and widens by it), the horizontal one the widest
// editor; neither scrolls by itself.
TEST_F(RecordView, ScrollRangesFollowTheContents) {
  // Each case starts from the default options and sets style, height and width anew, so nothing
  // carries over from the case before.
  const TdcRecordViewOptions base = kDefaultRecordViewOptions;
  struct Case {
    TdcRecordViewStyle style;
    TdcRecordViewOptions options;
    int height;  // FormPosition.Height; 0 computes it
    int width;   // FormPosition.Width; 0 computes it
  } cases[] = {{rvsVertical, base, 0, 0},
               {rvsVertical, base, 200, 0},
               {rvsVertical, base | rvoConsistentEditWidth, 200, 0},
               {rvsVertical, (base & ~TdcRecordViewOptions(rvoShortenEditBox)) | rvoHideNavigator, 0, 200},
               {rvsHorizontal, base, 0, 0},
               {rvsHorizontal, base, 180, 0}};
  // The bar's thickness is taken from the running Qt style, since it differs between platforms.
  const int thumb = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (const Case& c : cases) {
    dialog_->SetStyle(c.style);
    dialog_->SetOptions(c.options);
    dialog_->FormPosition()->Height = c.height;
    dialog_->FormPosition()->Width = c.width;
    OnView([this, &c, thumb](TdcRecordViewForm* form) {
      QApplication::processEvents();
      const TdcMargin* margin = dialog_->Margin();
      std::vector<TControl*> editors;
      // The expected ranges are worked out from the editors as they were actually placed: bottom
      // is the lowest edge and widest the greatest width, with labels left out.
      int bottom = 0, widest = 0;
      for (int i = 0; i < form->ScrollBox->ControlCount(); ++i) {
        TControl* control = form->ScrollBox->Controls(i);
        if (dynamic_cast<const TLabel*>(control)) continue;
        editors.push_back(control);
        bottom = std::max(bottom, control->Top() + control->Height());
        widest = std::max(widest, control->Width());
      }
      const int left = editors.back()->Left();
      // In these cases a fixed height is always too small for the contents and a fixed width too
      // narrow, so each of them stands for its scroll bar being visible.
      const bool cut = c.height > 0;
      const bool narrow = c.width > 0;
      const bool consistent = c.options & rvoConsistentEditWidth;
      const TControlScrollBar* vertical = form->ScrollBox->VertScrollBar();
      const TControlScrollBar* horizontal = form->ScrollBox->HorzScrollBar();
      EXPECT_FALSE(form->ScrollBox->AutoScroll());
      // With the lowest editor at top 150, 21 high, and a bottom offset of 10, the range is 181.
      // It does not depend on the form's height, cut or not.
      EXPECT_EQ(vertical->Range(), bottom + margin->BottomOffset) << c.style << c.height;
      EXPECT_EQ(vertical->Margin(), 6);
      EXPECT_EQ(horizontal->Margin(), 6);
      if (c.style == rvsVertical) {
        // One scroll step moves by one row: the gap between rows plus the height of the last
        // editor.
        EXPECT_EQ(vertical->Increment(),
                  dialog_->EditSpacing()->VerticalView()->BetweenRow + editors.back()->Height());
        // With left 80, widest 200, right offset 10 and a bar of 16, the range is 290, or 274 when
        // the height is cut. With rvoConsistentEditWidth only the widest editor counts, 200 or 184
        // when cut.
        EXPECT_EQ(horizontal->Range(),
                  (consistent ? widest : left + widest + margin->RightOffset) - (cut ? thumb : 0));
      } else {
        // Rows begin at the left margin, so that offset is used here; the last editor may stand
        // anywhere in its row.
        EXPECT_EQ(horizontal->Range(), margin->LeftOffset + widest + margin->RightOffset - (cut ? thumb : 0));
      }
      auto* area = static_cast<QScrollArea*>(form->ScrollBox->Handle());
      EXPECT_EQ(area->verticalScrollBar()->isVisible(), cut) << c.style << c.height << c.width;
      EXPECT_EQ(area->horizontalScrollBar()->isVisible(), narrow) << c.style << c.height << c.width;
      if (cut) {
        // Qt's bar goes from 0 to the range less the visible height: a range of 300 seen through a
        // viewport of 160 gives 140.
        EXPECT_EQ(area->verticalScrollBar()->maximum(), vertical->Range() - area->viewport()->height());
      }
      if (consistent) {
        // Widened, the editors follow, leaving room for the vertical bar.
        form->SetWidth(form->Width() + 40);
        // Checked for every editor, not just the widest. With a form now 400 wide, left 80, right
        // offset 10 and a bar of 16, each is 400 - 80 - 10 - 20 - 16 = 274 wide.
        for (const TControl* editor : editors)
          EXPECT_EQ(editor->Width(), form->Width() - left - margin->RightOffset - 20 - thumb);
      }
    });
    dialog_->Execute();
  }
}

// Widths by kind: a borrowed control keeps its field's width, built-in
// memos take the room, and a long label widens only where it stands above
// its editor (and a borrowed control anywhere).
TEST_F(RecordView, EditorWidthsByKindAndStyle) {
  TStringList selected;
  selected.SetText(QStringLiteral("id\t4\t一个很长很长很长的编号标题\nmc\t20\t名称\nbz\t10\t备注"));
  dialog_->SetSelected(&selected);
  dialog_->SetOptions(dialog_->Options() | rvoSetControlMinWidth);
  for (TdcRecordViewStyle style : {rvsVertical, rvsHorizontal}) {
    dialog_->SetStyle(style);
    OnView([style](TdcRecordViewForm* form) {
      // Widths are counted in zeros of the form's font, so the expected numbers follow whichever
      // font the platform supplies.
      const int zero = QFontMetrics(form->Font()->ToQFont()).horizontalAdvance(u'0');
      TControl* id = EditorOf(form, QStringLiteral("id"));
      TLabel* idLabel = nullptr;
      for (int i = 0; i < form->ScrollBox->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(form->ScrollBox->Controls(i)); label && label->FocusControl() == id)
          idLabel = label;
      ASSERT_NE(idLabel, nullptr);
      const int labelWidth = QFontMetrics(idLabel->Font()->ToQFont()).horizontalAdvance(idLabel->Caption());
      // The field's width of 4 becomes 5 zeros plus 3 pixels in the vertical style, 38 when a zero
      // is 7 wide. In rows the long title stands above the editor and rvoSetControlMinWidth widens
      // the editor to the title plus 1.
      EXPECT_EQ(id->Width(), style == rvsVertical ? zero * 5 + 3 : labelWidth + 1) << style;
      // By its listed width of 10 the memo would measure 11 zeros plus 3 pixels; it must come out
      // wider than that in both styles.
      EXPECT_GT(EditorOf(form, QStringLiteral("bz"))->Width(), zero * 11 + 3) << "the memo takes the room";
    });
    dialog_->Execute();
  }
}

TEST_F(RecordView, ACheckBoxTakesTheHeightOfItsRow) {
  // The control types are to come from the dialog's own list and not from the data set. Without
  // this line the CheckBox entry given below would not be the one to count.
  dialog_->SetControlInfoInDataset(false);
  TStringList controlType;
  controlType.SetText(QStringLiteral("sl;CheckBox;10;5"));
  dialog_->SetControlType(&controlType);
  TStringList selected;
  selected.SetText(QStringLiteral("mc\t20\t名称\nsl\t2\t十个"));
  dialog_->SetSelected(&selected);
  dialog_->SetStyle(rvsHorizontal);
  OnView([](TdcRecordViewForm* form) {
    auto* box = dynamic_cast<TdcDBCheckBox*>(EditorOf(form, QStringLiteral("sl")));
    ASSERT_NE(box, nullptr);
    TControl* name = EditorOf(form, QStringLiteral("mc"));
    // Equal tops prove that the two controls share a row, which the height comparison needs in
    // order to mean anything.
    EXPECT_EQ(box->Top(), name->Top()) << "one row";
    EXPECT_EQ(box->Height(), name->Height());
    EXPECT_EQ(box->Width(), 17);
  });
  dialog_->Execute();
}

// Properties are written by name and read back through the typed methods, so the names must lead
// to the same objects the dialog itself works with. EditSpacing and Margin are reached through
// their sub-objects, and EditSpacing has a second level, HorizontalView.
TEST_F(RecordView, PublishedPropertiesReachTheDialogAndItsParts) {
  SetOrdProp(dialog_, QStringLiteral("Style"), rvsHorizontal);
  EXPECT_EQ(dialog_->Style(), rvsHorizontal);
  TObject* spacing = GetObjectProp(dialog_, QStringLiteral("EditSpacing"));
  SetOrdProp(GetObjectProp(spacing, QStringLiteral("HorizontalView")), QStringLiteral("LabelIndent"), 3);
  EXPECT_EQ(dialog_->EditSpacing()->HorizontalView()->LabelIndent, 3);
  SetOrdProp(GetObjectProp(dialog_, QStringLiteral("Margin")), QStringLiteral("TopOffset"), 9);
  EXPECT_EQ(dialog_->Margin()->TopOffset, 9);
  SetOrdProp(dialog_, QStringLiteral("NavigatorVisibleButtons"), 1);
  EXPECT_EQ(dialog_->NavigatorButtons(), kDefaultNavButtons) << "read from stored forms and ignored";
  // Writing the set as a number replaces it whole: afterwards only rvoHideNavigator is in it, and
  // the default options are gone.
  SetOrdProp(dialog_, QStringLiteral("Options"), rvoHideNavigator);
  EXPECT_EQ(dialog_->Options(), TdcRecordViewOptions(rvoHideNavigator));
}

// A form of the program holding its own editor for the name, named by the
// view's ControlType: the view borrows it while open.
class BorrowedControl : public RecordView {
protected:
  // The edit gets a name because the ControlType line refers to it by that name. It is given no
  // data field here, so when a test finds it under mc, the view has bound it.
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
    // Showing the form may still move or size its controls, so the place to compare with is
    // recorded only after pending events have run.
    QApplication::processEvents();
    place_ = custom_->BoundsRect();
  }
  // Left is also compared with the fixed 10 from the constructor, so that the check does not rest
  // on the recorded rectangle alone.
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
  // OnInitDialog runs when the edit has already been moved to the view. Unlike an exception while
  // closing, this one comes out of Execute, so the edit has to be handed back on the way out and
  // the form dropped.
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
  // While the modeless view is open, a second Execute opens nothing and returns false; the edit
  // stays with the first view.
  EXPECT_FALSE(dialog_->Execute()) << "one view at a time";
  // Deleting the form skips the normal close, so giving back the edit must also work from the
  // form's destruction.
  delete dialog_->Form();
  ExpectReturned();
  EXPECT_EQ(dialog_->Form(), nullptr);
}

// A lookup combo of the program's on the quantity, whose text no longer
// names the keys it holds: borrowed, it shows the record's display value,
// at its field's width rather than the room of the memo.
TEST_F(BorrowedControl, ALookupComboShowsTheTextOfTheRecordsKeys) {
  connection_.Execute(QStringLiteral("create table dw (n INTEGER PRIMARY KEY, mc TEXT(10))"));
  // The keys 5 and 10 are the sl values of the two records, so each record finds its text in this
  // table.
  connection_.Execute(QStringLiteral("insert into dw values (5, '五个'), (10, '十个')"));
  TADOQuery counts;
  counts.SetConnection(&connection_);
  TStringList sql;
  sql.SetText(QStringLiteral("select n, mc from dw order by n"));
  counts.SetSQL(&sql);
  counts.Open();
  auto* combo = new TdcDBLookupCombo(&owner_);
  combo->SetName(QStringLiteral("customSl"));
  combo->SetParent(panel_);
  combo->SetLookupTable(&counts);
  TStringList columns;
  columns.SetText(QStringLiteral("mc\t10\t数量"));
  combo->SetSelected(&columns);
  combo->SetLookupField(QStringLiteral("n"));
  combo->SetLookupValue(QStringLiteral("5"));
  ASSERT_EQ(combo->Text(), QStringLiteral("五个"));
  // The key held is still 5, the same as in the current record, and only the text is out of date.
  // A view that refreshed the text only on a change of key would go on showing the old one.
  combo->SetText(QStringLiteral("旧"));
  TStringList controlType;
  controlType.SetText(QStringLiteral("sl;LookupCombo;customSl"));
  dialog_->SetControlType(&controlType);
  OnView([combo](TdcRecordViewForm* form) {
    ASSERT_EQ(EditorOf(form, QStringLiteral("sl")), combo);
    EXPECT_EQ(combo->Text(), QStringLiteral("五个"));
    EXPECT_LT(combo->Width(), EditorOf(form, QStringLiteral("bz"))->Width());
  });
  dialog_->Execute();
  EXPECT_EQ(combo->Parent(), panel_);
}

// A control that cannot be bound to the field stays where it is: the field
// gets the view's own editor rather than a label beside nothing.
TEST_F(BorrowedControl, OneThatCannotBeBoundStaysOnItsForm) {
  // A plain TEdit has no link to a data field, so naming it in ControlType cannot bind it. The
  // view then builds its own TdcDBEdit for gg.
  auto* plain = new TEdit(&owner_);
  plain->SetName(QStringLiteral("plainGg"));
  plain->SetParent(panel_);
  TStringList controlType;
  controlType.SetText(QStringLiteral("gg;CustomEdit;plainGg"));
  dialog_->SetControlType(&controlType);
  OnView([plain](TdcRecordViewForm* form) {
    EXPECT_NE(dynamic_cast<TdcDBEdit*>(EditorOf(form, QStringLiteral("gg"))), nullptr);
    EXPECT_NE(plain->Parent(), form->ScrollBox);
  });
  dialog_->Execute();
  EXPECT_EQ(plain->Parent(), panel_);
}

TEST_F(BorrowedControl, IsForgottenWhenItsOwnFormFreesIt) {
  dialog_->SetOptions(dialog_->Options() & ~TdcRecordViewOptions(rvoModalForm));
  ASSERT_TRUE(dialog_->Execute());
  // The edit is freed while it sits on the open view. Closing must no longer try to move it back,
  // as the pointer now leads to a deleted object; for the same reason this test does not call
  // ExpectReturned.
  delete custom_;
  dialog_->Form()->Close();
  QApplication::processEvents();
  EXPECT_EQ(dialog_->Form(), nullptr);
}

// The rows are rendered with a menu and a cut height, which scrolls.
TEST_F(RecordView, RendersBothStyles) {
  // This menu has no owner and is local to the test, so it is destroyed here, before the fixture
  // with the dialog and the owner form.
  TMainMenu menu(nullptr);
  auto* file = new TMenuItem(&menu);
  file->SetCaption(QStringLiteral("文件(&F)"));
  menu.Items()->Add(file);
  for (TdcRecordViewStyle style : {rvsVertical, rvsHorizontal}) {
    dialog_->SetStyle(style);
    dialog_->SetMenu(style == rvsHorizontal ? &menu : nullptr);
    // A height of 0 lets the view work out its own, so the vertical style is drawn at full height
    // without a menu.
    dialog_->FormPosition()->Height = style == rvsHorizontal ? 220 : 0;
    OnView([style](TdcRecordViewForm* form) {
      QApplication::processEvents();
      QImage picture(form->Handle()->size(), QImage::Format_ARGB32);
      form->Handle()->render(&picture);
      // Only the saving is checked. The pictures are meant to be looked at and are not compared
      // with anything.
      EXPECT_TRUE(SavePictureToLookAt(
          picture, style == rvsVertical ? QStringLiteral("record_view.png") : QStringLiteral("record_view_rows.png")));
    });
    dialog_->Execute();
  }
}

}  // namespace
