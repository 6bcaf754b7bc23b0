// The goods categories on an X server with a window manager, opened as the
// main window opens it: a row given another row's name and a new upper
// limit, then 退出. The name is refused once, naming it, and the window
// stays with the row in edit and both edits kept; Escape gives the row
// back and 退出 then closes the window with nothing stored.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/masterdata/code_list_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "platform/ui/grids/db_grid.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QWidget>

namespace {

class CodeListRefusedName : public AppFixture {
protected:
  CodeListRefusedName() {
    data->gdzccon->Execute(QStringLiteral("insert into zd_hplb(mc,mrsx,mrxx) values('Pens',100,10),('Paper',50,5)"));
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~CodeListRefusedName() override { Application->OnException = handler_; }

private:
  TExceptionEvent handler_;
};

TEST_F(CodeListRefusedName, ExitKeepsTheWindowWithTheRefusedRowInEdit) {
  int rounds = 0;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
    ASSERT_NE(window, nullptr);
    TDBGrid* grid = window->DBGrid1;
    if (++rounds == 1) {
      ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
      // A key typed into a cell takes the place of its text.
      PointerClick(CentreOf(grid, grid->CellRect(3, 2)));  // Paper's 默认上限
      KeyboardKeys({QStringLiteral("8"), QStringLiteral("0")});
      PointerClick(CentreOf(grid, grid->CellRect(1, 2)));  // its name
      KeyboardKeys({QStringLiteral("P"), QStringLiteral("e"), QStringLiteral("n"), QStringLiteral("s")});
      PointerClick(CentreOf(window->btnexit, window->btnexit->ClientRect()));
      WaitFor([window] { return window->ModalResult() == mrCancel; });
      return;
    }
    // The window waits again: the close was refused.
    EXPECT_EQ(sink.LastText(), QStringLiteral("已有名为Pens的货品类别，不能保存"));
    EXPECT_EQ(sink.Calls.size(), 1u);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(dm->simplejczl->State(), dsEdit);
    EXPECT_EQ(dm->simplejczl->FieldByName(QStringLiteral("mc"))->AsString(), QStringLiteral("Pens"));
    EXPECT_EQ(dm->simplejczl->FieldByName(QStringLiteral("mrsx"))->AsFloat(), 80);
    InputTaken();  // painted for the picture
    SaveScreen(QStringLiteral("code-list-refused-name"));
    sink.Calls.clear();
    // Escape closes the cell's editor, then gives the row back.
    for (int i = 0; i < 2 && dm->simplejczl->State() != dsBrowse; ++i) KeyboardKeys({QStringLiteral("Escape")});
    EXPECT_EQ(dm->simplejczl->State(), dsBrowse);
    PointerClick(CentreOf(window->btnexit, window->btnexit->ClientRect()));
    WaitFor([window] { return window->ModalResult() == mrCancel; });
  };
  ShowCodeListEditor(1);
  EXPECT_EQ(rounds, 2);
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_FALSE(dm->simplejczl->Active());
  EXPECT_EQ(Value(QStringLiteral("select group_concat(mc||'/'||mrsx) from zd_hplb")).AsString(),
            QStringLiteral("Pens/100.0,Paper/50.0"));
}

}  // namespace
