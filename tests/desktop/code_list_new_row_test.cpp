// The code-list editor on an X server with a window manager, opened as the
// main window opens it: a unit typed into a new row, Return, 保存 and 退出
// store the unit alone and close the window without a word; the empty row
// that Return appended goes. On an empty list, names typed into the blank
// row, each followed by Return, are each kept as a row of their own.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/masterdata/code_list_form.h"
#include "platform/data/ado_query.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/core/form.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QWidget>

namespace {

class CodeListNewRow : public AppFixture {
protected:
  static void ClickButton(TToolButton* button) { PointerClick(CentreOf(button, button->ClientRect())); }

  // Each letter of text as a key of the X server's keyboard.
  static QStringList Letters(const QString& text) {
    QStringList keys;
    for (const QChar letter : text) keys << QString(letter);
    return keys;
  }
};

TEST_F(CodeListNewRow, ATypedUnitThenReturnSaveAndExitStoresItAloneWithoutAWord) {
  bool appended = false;
  bool saved = false;
  bool closed = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    ClickButton(window->btnadd);
    ASSERT_TRUE(WaitFor([window] {
      const TInplaceEdit* editor = window->DBGrid1->InplaceEditor();
      return editor && editor->Visible() && editor->Focused();
    }));
    KeyboardKeys(Letters(QStringLiteral("box")) << QStringLiteral("Return"));
    appended = WaitFor([] { return dm->simplejczl->State() == dsInsert && dm->simplejczl->RecordCount() == 1; });
    InputTaken();  // painted for the picture
    SaveScreen(QStringLiteral("code-list-new-row"));
    ClickButton(window->btnsave);
    saved = WaitFor([] { return dm->simplejczl->State() == dsBrowse; });
    InputTaken();  // painted for the picture
    SaveScreen(QStringLiteral("code-list-new-row-saved"));
    ClickButton(window->btnexit);
    closed = WaitFor([window] { return window->ModalResult() == mrCancel; });
  };
  ShowCodeListEditor(0);
  EXPECT_EQ(sink.ModalCount, 1);
  EXPECT_TRUE(appended);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(dm->simplejczl->Active());
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_jldw")), 1);
  EXPECT_EQ(Value(QStringLiteral("select mc from zd_jldw")).AsString(), QStringLiteral("box"));
}

TEST_F(CodeListNewRow, NamesTypedIntoTheBlankRowOfAnEmptyListEachGoOnToANewRow) {
  bool typed = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    TDBGrid* grid = window->DBGrid1;
    PointerClick(CentreOf(grid, grid->CellRect(1, 1)));
    ASSERT_TRUE(WaitFor([grid] { return grid->Focused(); }));
    for (const QString& name : {QStringLiteral("box"), QStringLiteral("Manager")}) {
      KeyboardKeys(Letters(name) << QStringLiteral("Return"));
      const QString stored = QStringLiteral("select * from zd_jldw where mc='%1'").arg(name);
      ASSERT_TRUE(WaitFor([&] { return RowCount(stored) == 1; })) << name.toStdString() << " was not kept";
    }
    typed = WaitFor([] { return dm->simplejczl->State() == dsInsert; });
    InputTaken();  // painted for the picture
    SaveScreen(QStringLiteral("code-list-typed-rows"));
    ClickButton(window->btnexit);
    WaitFor([window] { return window->ModalResult() == mrCancel; });
  };
  ShowCodeListEditor(0);
  EXPECT_TRUE(typed) << "Return left the last name's row current";
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_jldw")), 2);
}

}  // namespace
