// The code-list editor window on each of the four lists, driven with the
// mouse on its tool bar and grid and with keys in the grid's cell editor.
#include "app_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/images/app_images.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/code_lists.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/db_grid_columns.h"
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <utility>

namespace {

class CodeListForm : public AppFixture {
protected:
  void Open(int tag) {
    OpenCodeList(tag);
    form = std::make_unique<Tfrm_jczlmodal>(nullptr);
    form->SetTag(tag);
    form->Show();
    QApplication::processEvents();
  }

  void Press(TToolButton* button) {
    ClickControl(button);
  }

  void ClickCell(int col, int row) {
    ClickGridCell(form->DBGrid1, col, row);
  }

  QWidget* Editor() {
    TInplaceEdit* editor = form->DBGrid1->InplaceEditor();
    return editor && editor->Visible() ? editor->Handle() : nullptr;
  }

  // Types into the cell editor and leaves the row with Enter.
  void TypeIntoCell(const QString& text) {
    QWidget* editor = Editor();
    ASSERT_NE(editor, nullptr);
    TypeText(editor, text);
    PressKey(editor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }

  int Count(const QString& table, const QString& name) {
    return RowCount(QStringLiteral("select * from %1 where mc=%2").arg(table, QuoteSqlString(name)));
  }

  std::unique_ptr<Tfrm_jczlmodal> form;
};

TEST_F(CodeListForm, EachListShowsItsCaptionAndColumns) {
  const struct {
    int tag;
    QStringList titles;
  } cases[] = {
      {0, {QStringLiteral("项目名称")}},
      {1, {QStringLiteral("类别名称"), QStringLiteral("默认单位"), QStringLiteral("默认上限"), QStringLiteral("默认下限")}},
      {3, {QStringLiteral("项目名称")}},
      {4,
       {QStringLiteral("名称"), QStringLiteral("地址"), QStringLiteral("联系人"), QStringLiteral("电话"),
        QStringLiteral("传真")}},
  };
  for (const auto& c : cases) {
    Open(c.tag);
    EXPECT_EQ(form->Caption(), CodeListOfTag(c.tag).caption);
    QStringList titles;
    for (int i = 0; i < form->DBGrid1->Columns()->Count(); ++i)
      titles << form->DBGrid1->Columns()->Items(i)->Title()->Caption();
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(form->DBGrid1->Columns()->Items(0)->Width(), c.titles.size() == 1 ? 200 : 120);
    form->Close();
    EXPECT_FALSE(data->simplejczl->Active());
  }
}

TEST_F(CodeListForm, AddEditAndDeleteOnEachListStoreNamesVerbatim) {
  const QString awkward = QStringLiteral("O'Brien \"办公\"; delete from zd_gys; --%_");
  for (int tag : {0, 1, 3, 4}) {
    const QString table = CodeListOfTag(tag).table;
    SCOPED_TRACE(table.toStdString());
    Open(tag);

    Press(form->btnadd);
    EXPECT_EQ(data->simplejczl->State(), dsInsert);
    TypeIntoCell(awkward);
    Press(form->btnsave);
    EXPECT_EQ(Count(table, awkward), 1);

    // A second row, then the first one renamed in its cell.
    Press(form->btnadd);
    TypeIntoCell(QStringLiteral("纸张"));
    Press(form->btnsave);
    ASSERT_TRUE(data->simplejczl->Locate(QStringLiteral("mc"), Variant(awkward), {}));
    const int row = data->simplejczl->RecNo();
    ClickCell(1, row);
    TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral("改"));
    ASSERT_NE(Editor(), nullptr);
    PressKey(Editor(), Qt::Key_End);
    TypeIntoCell(QStringLiteral("号"));
    Press(form->btnsave);
    EXPECT_EQ(Count(table, awkward), 0);
    EXPECT_EQ(Count(table, QStringLiteral("改号")), 1);

    // Delete asks first; Cancel keeps the row.
    ASSERT_TRUE(data->simplejczl->Locate(QStringLiteral("mc"), Variant(QStringLiteral("纸张")), {}));
    sink.Answers = {mrCancel};
    Press(form->btndelete);
    EXPECT_EQ(sink.LastText(), QStringLiteral("确认删除此记录吗？"));
    EXPECT_EQ(Count(table, QStringLiteral("纸张")), 1);
    sink.Answers = {mrOk};
    Press(form->btndelete);
    EXPECT_EQ(Count(table, QStringLiteral("纸张")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("select * from ") + table), 1);
    form->Close();
  }
}

// A row another program deleted while the user edited it: 保存 says why,
// nothing is stored, and the row stays in edit with the user's name.
TEST_F(CodeListForm, SavingARowAnotherProgramDeletedSaysWhy) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc) values('晨光供应')"));
  Open(4);
  data->simplejczl->Edit();
  data->simplejczl->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("晨光文具"));
  {
    SqliteDatabase other;
    other.Open(DatabasePath(), DatabasePassword());
    other.Execute(QStringLiteral("delete from zd_gys"));
  }
  const TExceptionEvent handler = std::exchange(Application->OnException, ReportUnhandledException);  // as the program runs
  Press(form->btnsave);
  Application->OnException = handler;
  EXPECT_EQ(sink.LastText(),
            QStringLiteral("数据库操作出错，本次操作未完成！\r该记录已被其他程序修改或删除，未能保存：请刷新后再试"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_gys")), 0);
  EXPECT_EQ(data->simplejczl->State(), dsEdit);
  EXPECT_EQ(data->simplejczl->FieldByName(QStringLiteral("mc"))->AsString(), QStringLiteral("晨光文具"));
  data->simplejczl->Cancel();
  form->Close();
}

TEST_F(CodeListForm, ASupplierRenamedInItsCellTakesItsDocumentsAlong) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc) values('晨光供应'),('华北文具')"));
  data->gdzccon->Execute(QStringLiteral("insert into ywdj(djbh,djlx,gycs) values('RK1','i','晨光供应')"));
  Open(4);
  ClickCell(1, 1);
  TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral("晨"));
  TypeIntoCell(QStringLiteral("光X"));  // Enter moves on: the grid posts the row itself
  EXPECT_EQ(Count(QStringLiteral("zd_gys"), QStringLiteral("晨光X")), 1);
  EXPECT_EQ(Value(QStringLiteral("select gycs from ywdj")).AsString(), QStringLiteral("晨光X"));
  EXPECT_FALSE(data->gdzccon->InTransaction());
}

// Closing refuses it too and keeps the window open with the row in edit:
// closing with it dropped would lose the row's other edits.
TEST_F(CodeListForm, ANameAnotherRowBearsIsRefusedInItsCellOnSaveAndOnClose) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc) values('晨光供应'),('华北文具')"));
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  const QString refusal = QStringLiteral("已有名为华北文具的供应商，不能保存");
  Open(4);
  ClickCell(1, 1);
  TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral("华"));
  TypeIntoCell(QStringLiteral("北文具"));  // Enter: the grid posts the row itself
  EXPECT_EQ(sink.LastText(), refusal);
  sink.Calls.clear();
  Press(form->btnsave);
  EXPECT_EQ(sink.LastText(), refusal);
  EXPECT_EQ(data->simplejczl->State(), dsEdit);
  sink.Calls.clear();
  form->Close();
  EXPECT_EQ(sink.LastText(), refusal);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(data->simplejczl->State(), dsEdit);
  EXPECT_EQ(data->simplejczl->FieldByName(QStringLiteral("mc"))->AsString(), QStringLiteral("华北文具"));
  EXPECT_EQ(Count(QStringLiteral("zd_gys"), QStringLiteral("晨光供应")), 1);
  EXPECT_EQ(Count(QStringLiteral("zd_gys"), QStringLiteral("华北文具")), 1);
  EXPECT_FALSE(data->gdzccon->InTransaction());
  data->simplejczl->Cancel();
  Application->OnException = handler;
}

// A category's 默认单位 typed in its cell: a unit the list lacks is refused,
// one it holds is stored and shown as the list spells it.
TEST_F(CodeListForm, ACategorysDefaultUnitIsOneTheUnitListHolds) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_jldw(mc) values('个'),('Box')"));
  data->gdzccon->Execute(QStringLiteral("insert into zd_hplb(mc,mrdw) values('文具','个')"));
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  Open(1);
  ClickCell(2, 1);
  TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral("z"));
  TypeIntoCell(QStringLiteral("zz"));  // Enter: the grid posts the row itself
  EXPECT_EQ(sink.LastText(), QStringLiteral("默认单位“zzz”不存在，不能保存"));
  sink.Calls.clear();
  Press(form->btnsave);
  EXPECT_EQ(sink.LastText(), QStringLiteral("默认单位“zzz”不存在，不能保存"));
  EXPECT_EQ(Value(QStringLiteral("select mrdw from zd_hplb")).AsString(), QStringLiteral("个"));
  data->simplejczl->Cancel();
  sink.Calls.clear();

  ClickCell(2, 1);
  TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral(" "));
  TypeIntoCell(QStringLiteral("BOX "));
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_EQ(Value(QStringLiteral("select mrdw from zd_hplb")).AsString(), QStringLiteral("Box"));
  EXPECT_EQ(data->simplejczl->FieldByName(QStringLiteral("mrdw"))->AsString(), QStringLiteral("Box"));
  EXPECT_FALSE(data->gdzccon->InTransaction());
  Application->OnException = handler;
}

TEST_F(CodeListForm, ACategorysDefaultLimitBeyondTheLargestAmountOrWithAFractionIsRefused) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_hplb(mc,mrsx,mrxx) values('文具',100,10)"));
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  Open(1);
  const struct {
    int column;
    const char* typed;  // after the 9 that opens the cell
    const char* message;
  } cases[] = {
      {3, "9999999999999999999", "默认上限“99999999999999999999”不能超过9999999999999.99，请重新输入"},
      {4, "9999999999999999999", "默认下限“99999999999999999999”不能超过9999999999999.99，请重新输入"},
      {3, ".5", "默认上限“9.5”不是整数，请重新输入"},
      {4, ".25", "默认下限“9.25”不是整数，请重新输入"},
      {3, ".0000000000000001", "默认上限“9.0000000000000001”不是整数，请重新输入"},  // a value holds 9
  };
  for (const auto& c : cases) {
    ClickCell(c.column, 1);
    TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral("9"));
    sink.Calls.clear();
    TypeIntoCell(QString::fromUtf8(c.typed));
    EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.message));
    sink.Calls.clear();
    Press(form->btnsave);
    EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.message));
    EXPECT_EQ(Value(QStringLiteral("select mrsx||'/'||mrxx from zd_hplb")).AsString(), QStringLiteral("100.0/10.0"));
    data->simplejczl->Cancel();
  }
  ClickCell(4, 1);
  TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral("9"));
  TypeIntoCell(QStringLiteral("999999999999"));  // the largest whole limit, above the upper one
  EXPECT_EQ(Value(QStringLiteral("select mrsx||'/'||mrxx from zd_hplb")).AsString(),
            QStringLiteral("100.0/9999999999999.0"));
  Application->OnException = handler;
}

// A category's 默认上限 or 默认下限 that cannot be read as a number is
// refused once, naming the column and the text, on every road out of the
// cell; 退出 keeps the window. Nothing is stored until the text reads.
TEST_F(CodeListForm, ALimitThatIsNoNumberIsRefusedOnceAndKeepsTheWindow) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_hplb(mc,mrsx,mrxx) values('文具',50,5),('纸品',80,8)"));
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  const auto focused = [this] {
    QWidget* editor = Editor();
    return editor ? editor : form->DBGrid1->ContainerWidget();
  };
  const struct {
    const char* name;
    std::function<void()> leave;
  } roads[] = {
      {"Down", [&] { PressKey(focused(), Qt::Key_Down); }},
      {"Up", [&] { PressKey(focused(), Qt::Key_Up); }},
      {"Tab", [&] { PressKey(focused(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); }},
      {"a click on another row", [this] { ClickCell(1, 1); }},
      {"保存", [this] { Press(form->btnsave); }},
      {"退出", [this] { Press(form->btnexit); }},
  };
  Open(1);
  for (const int col : {3, 4}) {
    const QString title = form->DBGrid1->Columns()->Items(col - 1)->Title()->Caption();
    for (const auto& road : roads) {
      for (const QString& text : {QStringLiteral("1..2"), QStringLiteral("1e"), QStringLiteral("\uFF11")}) {
        SCOPED_TRACE(title.toStdString() + ", " + road.name + ", " + text.toStdString());
        ClickCell(col, 2);
        TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral("9"));  // opens the cell's editor
        PressKey(focused(), Qt::Key_Backspace);
        QGuiApplication::clipboard()->setText(text);
        PressKey(focused(), Qt::Key_V, Qt::ControlModifier);
        sink.Calls.clear();
        road.leave();
        ASSERT_EQ(sink.Calls.size(), 1u);
        EXPECT_EQ(sink.LastText(), title + QStringLiteral("“%1”不是有效的数字").arg(text));
        EXPECT_TRUE(form->Visible());
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(form->DBGrid1->InplaceEditor()->Text(), text);
        PressKey(focused(), Qt::Key_Escape);
        PressKey(focused(), Qt::Key_Escape);
      }
    }
  }
  EXPECT_EQ(Value(QStringLiteral("select sum(mrsx)+sum(mrxx) from zd_hplb")).AsDouble(), 143);
  ClickCell(3, 2);
  TypeText(form->DBGrid1->ContainerWidget(), QStringLiteral("1e2"));
  sink.Calls.clear();
  Press(form->btnexit);  // a number that reads is stored on the way out
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(Value(QStringLiteral("select mrsx from zd_hplb where mc='纸品'")).AsDouble(), 100);
  Application->OnException = handler;
}

TEST_F(CodeListForm, ABlankNameIsRefusedAndTheRowStaysInInsert) {
  Open(0);
  Press(form->btnadd);
  TypeText(Editor(), QStringLiteral("  "));
  Press(form->btnsave);
  EXPECT_EQ(sink.LastText(), QStringLiteral("名称不能为空"));
  EXPECT_EQ(data->simplejczl->State(), dsInsert);
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_jldw")), 0);
}

TEST_F(CodeListForm, EnterOnTheLastRowFirstReachesTheEndThenAppends) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_zgzw(mc) values('科员'),('主任')"));
  Open(3);
  ClickCell(1, 2);  // the last row
  QWidget* grid = form->DBGrid1->ContainerWidget();
  PressKey(grid, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(data->simplejczl->State(), dsBrowse);
  EXPECT_EQ(data->simplejczl->RecNo(), 2);
  PressKey(grid, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(data->simplejczl->State(), dsInsert);
  Press(form->btnsave);  // the new row nobody typed into goes without a word
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(data->simplejczl->State(), dsBrowse);
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_zgzw")), 2);
}

// A row appended after a typed one (Return, Tab off the last column, Down)
// and left untouched goes without a word on every road out of it; the typed
// row is stored alone.
TEST_F(CodeListForm, AnUntouchedAppendedRowIsDroppedOnEveryRoadOut) {
  // Keys go where the user's would: the cell editor while it shows, else the grid.
  const auto focused = [this] {
    QWidget* editor = Editor();
    return editor ? editor : form->DBGrid1->ContainerWidget();
  };
  const struct {
    const char* name;
    std::function<void(int columns)> append;
  } appends[] = {
      {"Return", [&](int) { PressKey(focused(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
      {"Tab off the last column",
       [&](int columns) {
         for (int i = 0; i < columns; ++i) PressKey(focused(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
       }},
      {"Down", [&](int) { PressKey(focused(), Qt::Key_Down); }},
  };
  const struct {
    const char* name;
    std::function<void()> leave;
  } leaves[] = {
      {"保存", [this] { Press(form->btnsave); }},
      {"退出", [this] { Press(form->btnexit); }},
      {"a click on another row", [this] { ClickCell(1, 1); }},
      {"Up", [&] { PressKey(focused(), Qt::Key_Up); }},
  };
  for (const int tag : {0, 1}) {
    const TCodeList list = CodeListOfTag(tag);
    for (const auto& append : appends) {
      for (const auto& leave : leaves) {
        SCOPED_TRACE(list.table.toStdString() + ", " + append.name + ", " + leave.name);
        data->gdzccon->Execute(QStringLiteral("delete from ") + list.table);
        Open(tag);
        Press(form->btnadd);
        ASSERT_NE(Editor(), nullptr);
        TypeText(Editor(), QStringLiteral("瓶"));
        append.append(static_cast<int>(list.columns.size()));
        ASSERT_EQ(data->simplejczl->State(), dsInsert);
        ASSERT_EQ(data->simplejczl->RecordCount(), 1);
        leave.leave();
        EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
        EXPECT_EQ(RowCount(QStringLiteral("select * from ") + list.table), 1);
        EXPECT_EQ(Count(list.table, QStringLiteral("瓶")), 1);
        if (data->simplejczl->Active()) {
          EXPECT_EQ(data->simplejczl->State(), dsBrowse);
          EXPECT_EQ(data->simplejczl->RecordCount(), 1);
        } else {
          EXPECT_FALSE(form->Visible());
        }
        form->Close();
        sink.Calls.clear();
      }
    }
  }
}

// A name typed and rubbed out again is still checked: 保存, a click on
// another row and 退出 refuse it and keep the row.
TEST_F(CodeListForm, ANameTypedAndRubbedOutIsStillRefused) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_jldw(mc) values('箱')"));
  const QString refusal = QStringLiteral("名称不能为空");
  Open(0);
  Press(form->btnadd);
  TypeText(Editor(), QStringLiteral("瓶"));
  PressKey(Editor(), Qt::Key_Backspace);
  Press(form->btnsave);
  EXPECT_EQ(sink.LastText(), refusal);
  EXPECT_EQ(data->simplejczl->State(), dsInsert);
  sink.Calls.clear();
  ClickCell(1, 1);
  EXPECT_EQ(sink.LastText(), refusal);
  EXPECT_EQ(data->simplejczl->State(), dsInsert);
  sink.Calls.clear();
  Press(form->btnexit);
  EXPECT_EQ(sink.LastText(), refusal);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(data->simplejczl->State(), dsInsert);
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_jldw")), 1);
  data->simplejczl->Cancel();
}

TEST_F(CodeListForm, PrintingShowsTheListAndNothingForAnEmptyList) {
  Open(4);
  Press(form->btnprint);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(previewsShown, 0);
  form->Close();

  data->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc, \"add\") values('文具供应社', '北京路1号')"));
  FillApplicationImages(data->allpic);  // the main window's glyphs
  Open(4);
  Press(form->btnprint);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(previewsShown, 1);

  const QString shot = QDir::temp().filePath(QStringLiteral("velmora-code-list-editor.png"));
  form->Handle()->grab().toImage().save(shot);
  Press(form->btnexit);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(data->simplejczl->Active());
}

}  // namespace
