// The unsettled documents window driven with the mouse: the lists by kind
// with their footers and contact line, and settling the current document.
#include "stock_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/stock/unsettled_documents_form.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/grid_column.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/label.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>

namespace {

// Fills the database before the window is shown: two stock-in documents, one stock-out document,
// one supplier and one staff member. The tests then click through a window whose expected rows are
// fixed by these statements.
class UnsettledDocumentsForm : public StockFixture {
protected:
  UnsettledDocumentsForm() {
    const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔"), .stock = 10});
    Exec(QStringLiteral("insert into zd_gys(mc,lxr,tel) values('华北文具','王经理','010-1')"));
    Exec(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values('A1','张三','01','办公室',0)"));
    Save(TDocumentKind::StockIn, QStringLiteral("RK20261212001"), {{pencil, 3}});
    Save(TDocumentKind::StockOut, QStringLiteral("CK20261212001"), {{pencil, 1}});
    Save(TDocumentKind::StockIn, QStringLiteral("RK20261212002"), {{pencil, 2}});
    // No zd_gys row has this name, so this document drives the contact line's fallback text, while
    // RK20261212001 still resolves to the supplier inserted above.
    Exec(QStringLiteral("update ywdj set gycs=' 无名 ' where djbh='RK20261212002'"));
    // The numbers are 13 characters long and 13/4 is an integer division, giving 3. The two
    // stock-in rows therefore add up to 6 in yfzk and 2 in sfzk, the footers checked below.
    Exec(QStringLiteral("update ywdj set yfzk=length(djbh)/4, sfzk=1"));  // 3 each
    form.Show();
    // Lets the pending show and layout events run, since the clicks aim at positions computed from
    // the laid-out controls.
    QApplication::processEvents();
  }
  // Reads the data module's dataset rather than the grid, so it shows whether a click on a row
  // really moved the current record.
  QString Current() const { return data->ywdj->FieldByName(QStringLiteral("djbh"))->AsString(); }
  QString Footer(const char* field) const {
    return form.DBGrid1->ColumnByFieldName(QLatin1String(field))->FooterValue();
  }

  // Constructed before the constructor body inserts any rows, and destroyed before the base
  // fixture.
  Tfrm_hpcrkwjz form{nullptr};
};

TEST_F(UnsettledDocumentsForm, ListsByKindWithFootersAndTheContactOfTheCurrentDocument) {
  EXPECT_EQ(form.Caption(), QStringLiteral("单据未结"));
  EXPECT_TRUE(form.RadioButton1->Checked());
  EXPECT_EQ(data->ywdj->RecordCount(), 3);
  EXPECT_EQ(Footer("djbh"), QStringLiteral("计 3 笔记录"));
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 1) << "the lines of the current document";
  SaveWindowPicture(&form, QStringLiteral("stockwin-unsettled"));

  ClickControl(form.RadioButton2);
  EXPECT_EQ(data->ywdj->RecordCount(), 2);
  EXPECT_EQ(Current(), QStringLiteral("RK20261212002")) << "newest number first";
  EXPECT_EQ(Footer("djbh"), QStringLiteral("计 2 笔记录"));
  EXPECT_EQ(Footer("yfzk"), QStringLiteral("6"));
  EXPECT_EQ(Footer("sfzk"), QStringLiteral("2"));
  EXPECT_EQ(form.lblinfo->Caption(), QStringLiteral("无供应商详细信息,请在[供应商]添加记录"));
  // Row 0 holds the titles and row 1 the newest document, so row 2 is RK20261212001.
  ClickGridCell(form.DBGrid1, 1, 2);
  EXPECT_EQ(Current(), QStringLiteral("RK20261212001"));
  EXPECT_EQ(form.lblinfo->Caption(), QStringLiteral("供应商:华北文具 联系人:王经理 电话:010-1"));

  ClickControl(form.RadioButton3);
  EXPECT_EQ(Current(), QStringLiteral("CK20261212001"));
  EXPECT_EQ(form.lblinfo->Caption(), QStringLiteral("领用人:张三 部门:办公室"));
}

TEST_F(UnsettledDocumentsForm, SettlingRemovesTheCurrentDocumentFromTheCheckedList) {
  ClickControl(form.RadioButton3);
  // Drops earlier messages so the count below covers the settling click alone.
  sink.Calls.clear();
  ClickControl(form.btnjz);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("该单据确认结账"));
  // Asks the table itself, because a row missing from the list would not prove that the flag was
  // stored.
  EXPECT_TRUE(Value(QStringLiteral("select sfjz from ywdj where djbh='CK20261212001'")).AsBoolean());
  EXPECT_TRUE(form.RadioButton3->Checked());
  EXPECT_TRUE(data->ywdj->IsEmpty()) << "the list the checked choice names";
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 0);
  EXPECT_EQ(Footer("djbh"), QStringLiteral("计 0 笔记录"));
  EXPECT_EQ(form.lblinfo->Caption(), QStringLiteral("无未结账单据记录"));

  sink.Calls.clear();
  ClickControl(form.btnjz);  // nothing left to settle
  // The counter is compared with this snapshot rather than with zero, so earlier previews do not
  // matter.
  const int shown = previewsShown;
  ClickControl(form.btnprint);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(previewsShown, shown) << "an empty list prints nothing";
  // Back to both kinds: three documents less the settled one leaves two, and printing works again.
  ClickControl(form.RadioButton1);
  EXPECT_EQ(data->ywdj->RecordCount(), 2);
  ClickControl(form.btnprint);
  EXPECT_EQ(previewsShown, shown + 1);

  form.Close();
  EXPECT_FALSE(data->ywdj->Active());
  EXPECT_FALSE(data->hpcrkdj->Active());
}

}  // namespace
