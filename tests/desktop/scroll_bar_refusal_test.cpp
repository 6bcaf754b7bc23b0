// The suppliers window on an X server with a window manager, opened as the
// main window opens it: a new row with 传真 typed and no 名称, then a press
// on the grid's scroll-bar arrow. The scroll would post the row, so the
// refusal shows as a real box while the button is held; answering it ends
// the press: the arrow repeats no more, the box does not come back and the
// row stays in insert with what was typed.
#include "app_fixture.h"
#include "pointer.h"
#include "real_boxes.h"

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
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scroll_bar_arrow.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

class ScrollBarRefusal : public AppFixture {
protected:
  ScrollBarRefusal() {
    for (int i = 1; i <= 40; ++i)
      data->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc) values('Supplier %1')").arg(i));
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~ScrollBarRefusal() override { Application->OnException = handler_; }

private:
  TExceptionEvent handler_;
};

TEST_F(ScrollBarRefusal, AnsweringTheBoxEndsThePressAndItsRepeat) {
  TRealBoxes boxes(sink);
  bool checked = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
    ASSERT_NE(window, nullptr);
    TDBGrid* grid = window->DBGrid1;
    QScrollBar* bar = static_cast<QAbstractScrollArea*>(grid->Handle())->verticalScrollBar();
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    PointerClick(CentreOf(window->btnadd, window->btnadd->ClientRect()));
    ASSERT_TRUE(WaitFor([] { return dm->simplejczl->State() == dsInsert; }));
    ASSERT_TRUE(bar->isVisible()) << "the list is longer than the grid";
    PointerClick(CentreOf(grid, grid->CellRect(5, grid->Row())));  // 传真
    KeyboardKeys({QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("1")});

    PointerClick(bar->mapToGlobal(UpArrowCentre(bar)));
    ASSERT_TRUE(WaitFor([&] { return !boxes.Texts.isEmpty() && boxes.Open() == 0; }));
    InputTaken();
    EXPECT_FALSE(ScrollBarRepeats(bar)) << "the arrow still repeats";
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("名称不能为空")});
    EXPECT_EQ(dm->simplejczl->State(), dsInsert);
    const TInplaceEdit* editor = grid->InplaceEditor();
    const QString fax = editor && editor->Visible() ? editor->Text()
                                                    : dm->simplejczl->FieldByName(QStringLiteral("fax"))->AsString();
    EXPECT_EQ(fax, QStringLiteral("861")) << "what was typed is kept";
    SaveScreen(QStringLiteral("scroll-bar-refusal"));
    checked = true;

    // Escape closes the cell's editor, then gives the new row up.
    for (int i = 0; i < 2 && dm->simplejczl->State() != dsBrowse; ++i) KeyboardKeys({QStringLiteral("Escape")});
    PointerClick(CentreOf(window->btnexit, window->btnexit->ClientRect()));
    WaitFor([window] { return window->ModalResult() == mrCancel; });
  };
  ShowCodeListEditor(4);
  EXPECT_TRUE(checked);
  EXPECT_EQ(boxes.Texts.size(), 1) << boxes.Texts.join(u'|').toStdString();
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_gys")), 40);
}

}  // namespace
