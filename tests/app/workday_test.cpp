// A clerk's working day on a new application database, from the main
// window's commands through the windows' own controls: the code lists, a
// goods item, a department with its staff, stock in and out, the alerts,
// the count, the settlement and the export of the goods list. After each
// step the database holds what the clerk expects; every window passed
// through is saved as a picture in the temporary folder.
#include "app_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/export/grid_export.h"
#include "app/login/login_dialog.h"
#include "app/main_window/main_window.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/goods_item_form.h"
#include "app/masterdata/goods_list_form.h"
#include "app/reports/stock_report_form.h"
#include "app/staff/departments_form.h"
#include "app/staff/staff_query_form.h"
#include "app/staff/staff_record_form.h"
#include "app/stock/goods_picker_form.h"
#include "app/stock/staff_picker_form.h"
#include "app/stock/stock_alerts_form.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stock_out_form.h"
#include "app/stock/stocktaking_form.h"
#include "app/stock/unsettled_documents_form.h"
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/grid/db_grid.h"
#include "controls/lookup/lookup_combo.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/workbook_reader.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/grids/db_grid.h"
#include "report/engine/report.h"
#include "report/windows/progress_form.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QFile>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>

namespace {

class Workday : public AppFixture {
protected:
  Workday() {
    sink.OnModal = [this](TCustomForm* shown) {
      // Report builds run inside the progress window: it runs itself.
      if (dynamic_cast<TbrProgressForm*>(shown)) return Application->ProcessMessages();
      Reactivate(shown);
      ASSERT_FALSE(windows_.empty()) << "unexpected window " << shown->Caption().toStdString();
      auto drive = std::move(windows_.front());
      windows_.pop_front();
      drive(shown);
    };
  }
  ~Workday() override { frm_main = nullptr; }

  // The next modal window is a W, driven by drive.
  template <class W>
  void Next(std::function<void(W*)> drive) {
    windows_.push_back([drive = std::move(drive)](TCustomForm* shown) {
      auto* window = dynamic_cast<W*>(shown);
      ASSERT_NE(window, nullptr) << "got " << shown->Caption().toStdString();
      drive(window);
    });
  }
  // Runs the command; every window it was to open has been driven.
  void Run(TAction* command) {
    command->Execute();
    EXPECT_TRUE(windows_.empty()) << "a window did not open";
    windows_.clear();
  }

  void Start() {
    main = std::make_unique<Tfrm_main>(nullptr);
    frm_main = main.get();
    Next<Tfrm_login>([](Tfrm_login* login) {
      login->edit1->SetText(QStringLiteral("admin"));
      login->btnok->Click();
    });
    main->DoCreate();
    main->Show();
    QApplication::processEvents();
  }

  // A new row of the code list the command opens, typed cell by cell (Tab
  // between them) and saved straight from its last cell.
  void AddCodeRow(TAction* command, const char* caption, std::initializer_list<const char*> cells,
                  const char* picture) {
    Next<Tfrm_jczlmodal>([=, this](Tfrm_jczlmodal* list) {
      EXPECT_EQ(list->Caption(), QString::fromUtf8(caption));
      ClickControl(list->btnadd);
      const char* last = *(cells.end() - 1);
      for (const char* cell : cells)
        TypeCell(list->DBGrid1, QString::fromUtf8(cell), cell == last ? Qt::Key_unknown : Qt::Key_Tab);
      ClickControl(list->btnsave);
      EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
      Picture(list, picture);
      ClickControl(list->btnexit);
    });
    Run(command);
  }

  static void Picture(TCustomForm* window, const char* name) {
    QApplication::processEvents();
    SaveWindowPicture(window, QStringLiteral("workday-") + QLatin1String(name));
    ExpectLabelsBelowTitles(window);
  }
  // Texts inside a captioned group box start below the frame line under
  // its title, which the platform's group box draws a title's height down.
  static void ExpectLabelsBelowTitles(TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* control = parent->Controls(i);
      if (auto* windowed = dynamic_cast<TWinControl*>(control)) ExpectLabelsBelowTitles(windowed);
      auto* box = dynamic_cast<TGroupBox*>(parent);
      if (!box || box->Caption().isEmpty() || !dynamic_cast<TLabel*>(control)) continue;
      EXPECT_GE(control->Top(), QFontMetrics(box->Font()->ToQFont()).height() + 4)
          << control->Name().toStdString() << " in " << box->Caption().toStdString();
    }
  }
  // Types into the focused cell editor of the grid and moves on with key
  // (Qt::Key_unknown: stays in the cell).
  static void TypeCell(TCustomGrid* grid, const QString& text, Qt::Key key = Qt::Key_Tab) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid->ContainerWidget();
    TypeText(target, text);
    if (key == Qt::Key_unknown) return;
    target = QApplication::focusWidget() ? QApplication::focusWidget() : grid->ContainerWidget();
    PressKey(target, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("\t"));
  }
  // A click into an edit. Sent clicks are not spontaneous, so Qt does not
  // move the focus for them as it does for the user's.
  static void ClickInto(TWinControl* edit) {
    edit->SetFocus();
    ClickControl(edit);
  }
  // Types where the focus is, or into the edit, and leaves with Enter.
  static void TypeAndEnter(const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    TypeText(focused, text);
    PressKey(focused, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  static void TypeAndEnter(TWinControl* edit, const QString& text) {
    edit->SetFocus();
    TypeAndEnter(text);
  }
  static void TypeNumber(TWinControl* edit, const QString& text) {
    edit->SetFocus();
    PressKey(edit->Handle(), Qt::Key_A, Qt::ControlModifier);
    TypeText(edit->Handle(), text);
  }
  static TTreeNode* NodeNamed(TTreeView* tree, const QString& text) {
    for (int i = 0; i < tree->Items()->Count(); ++i)
      if (tree->Items()->Item(i)->Text() == text) return tree->Items()->Item(i);
    return nullptr;
  }
  // The offscreen platform has no window manager to give the activation
  // back to a window when a dialog over it closes.
  static void Reactivate(TCustomForm* window) {
    window->Handle()->activateWindow();
    QApplication::processEvents();
  }
  QString Text(const QString& sql) const { return VarToStr(Value(sql)); }
  double Stock(const char* name) const {
    return Value(QStringLiteral("select xkcl from hpzl where hpgg='%1'").arg(QString::fromUtf8(name))).AsDouble();
  }

  std::unique_ptr<Tfrm_main> main;
  ScopedClock clock{EncodeDate(2026, 12, 12) + EncodeTime(9, 0, 0, 0)};

private:
  std::deque<std::function<void(TCustomForm*)>> windows_;
};

TEST_F(Workday, AClerksDayFromTheCodeListsToTheExportedGoodsList) {
  SKIP_WITHOUT_XLSX_WRITER();
  Start();
  Picture(main.get(), "main");

  // 1. A supplier, a unit and a goods category in the code lists.
  AddCodeRow(main->zcgys, "基础资料-供应商", {"华北文具", "北京路1号", "王经理", "010-1"}, "suppliers");
  EXPECT_EQ(Text(QStringLiteral("select mc||'/'||`add`||'/'||lxr||'/'||tel from zd_gys")),
            QStringLiteral("华北文具/北京路1号/王经理/010-1"));
  AddCodeRow(main->jldw, "基础资料-计量单位", {"支"}, "units");
  AddCodeRow(main->hplb, "基础资料-货品类别", {"文具", "支", "100", "10"}, "categories");
  EXPECT_EQ(Text(QStringLiteral("select mc||'/'||mrdw||'/'||mrsx||'/'||mrxx from zd_hplb")),
            QStringLiteral("文具/支/100.0/10.0"));

  // 2. Two goods items of the new category, added one after the other.
  Next<Tfrm_hpzl>([this](Tfrm_hpzl* list) {
    TTreeNode* category = NodeNamed(list->tvw, QStringLiteral("文具"));
    ASSERT_NE(category, nullptr) << "the new category is in the tree";
    ClickTreeNode(list->tvw, category);
    EXPECT_EQ(list->mrdw->Caption(), QStringLiteral("支"));
    Next<Tfrm_hpxx>([](Tfrm_hpxx* item) {
      EXPECT_EQ(item->hplbmc->Text(), QStringLiteral("文具"));
      ClickControl(item->lxtj);
      ClickInto(item->hpgg);
      TypeAndEnter(QStringLiteral("中性笔"));
      EXPECT_EQ(item->ActiveControl(), item->pysm);
      TypeAndEnter(QString());
      EXPECT_EQ(item->ActiveControl(), item->hptm);
      TypeAndEnter(QStringLiteral("6901"));
      TypeAndEnter(QString());  // 计量单位 keeps the category's
      EXPECT_EQ(item->ActiveControl(), item->ckrkj);
      TypeAndEnter(QStringLiteral("2.5"));
      Picture(item, "goods-item");
      ClickControl(item->btnsave);
      EXPECT_TRUE(item->hpgg->Text().isEmpty()) << "ready for the next item";
      ClickInto(item->hpgg);
      TypeAndEnter(QStringLiteral("笔记本"));
      ClickInto(item->ckrkj);
      TypeAndEnter(QStringLiteral("8"));
      ClickControl(item->btnsave);
      ClickControl(item->btnexit);
    });
    ClickControl(list->btnadd);
    EXPECT_EQ(list->DBGrid1->DataSource()->DataSet()->RecordCount(), 2) << "the list shows both";
    Picture(list, "goods-list");
  });
  Run(main->hpzl);
  EXPECT_EQ(main->kcyj->Caption(), QStringLiteral("当前库存不足货品：2  库存量超上限货品：0"));
  EXPECT_EQ(Text(QStringLiteral("select group_concat(hpgg||'/'||pysm||'/'||hplbmc||'/'||jldw||'/'||kcsx||'/'||kcxx, ' ') "
                                "from hpzl")),
            QStringLiteral("中性笔/ZXB/文具/支/100.0/10.0 笔记本/BJB/文具/支/100.0/10.0"));

  // 3. A department and one member of its staff.
  Next<Tfrm_bmsz>([this](Tfrm_bmsz* window) {
    TTreeNode* root = window->tvw->Items()->GetFirstNode();
    RightClickTreeNode(window->tvw, root);
    window->N2->Click();  // 添加子项目
    EXPECT_EQ(window->ActiveControl(), window->DBEdit2);
    TypeText(QApplication::focusWidget(), QStringLiteral("办公室"));
    ClickControl(window->btnsave);
    TTreeNode* office = NodeNamed(window->tvw, QStringLiteral("01 办公室"));
    ASSERT_NE(office, nullptr);
    ClickTreeNode(window->tvw, office);
    Next<Tfrm_zgedit>([](Tfrm_zgedit* record) {
      ClickInto(record->zg_no);
      TypeAndEnter(QStringLiteral("a01"));
      EXPECT_EQ(record->ActiveControl(), record->zg_xm);
      TypeAndEnter(QStringLiteral("张三"));
      EXPECT_EQ(record->ActiveControl(), record->zg_xb);
      ClickControl(record->SpeedButton1);
      DoubleClickTreeNode(record->tvw, record->tvw->Items()->Item(1));
      Picture(record, "staff-record");
      ClickControl(record->btnok);
    });
    ClickControl(window->btnnew);
    EXPECT_EQ(dm->zgxx->RecordCount(), 1);
    Picture(window, "departments");
    Next<Tfrm_ygfind>([](Tfrm_ygfind* query) {
      EXPECT_EQ(query->ActiveControl(), query->field1) << "the dialog opens on its first field";
      PressKey(query->field1->Handle(), Qt::Key_Home);  // 员工编号
      PressKey(query->field1->Handle(), Qt::Key_Down);  // 姓名
      ClickInto(query->value1);
      TypeText(query->value1->Handle(), QStringLiteral("张"));
      Picture(query, "staff-query");
      ClickControl(query->btnok);
    });
    ClickControl(window->btnfind);
    ASSERT_EQ(dm->zgxx->RecordCount(), 1);
    EXPECT_EQ(dm->zgxx->FieldByName(QStringLiteral("zg_xm"))->AsString(), QStringLiteral("张三"));
  });
  Run(main->bmyg);
  EXPECT_EQ(Text(QStringLiteral("select bm_no||'/'||bm_mc from zd_bm")), QStringLiteral("01/办公室"));
  EXPECT_EQ(Text(QStringLiteral("select zg_no||'/'||zg_xm||'/'||bm_no||'/'||bm_mc||'/'||sflz from zd_zg")),
            QStringLiteral("A01/张三/01/办公室/0"));

  // 4. Goods in from the supplier: one line by bar code, one through the
  // picker; the document stays unsettled.
  Next<Tfrm_hprk>([this](Tfrm_hprk* window) {
    EXPECT_EQ(window->djbhtxt->Text(), QStringLiteral("RK20261212001"));
    TypeAndEnter(window->hptm, QStringLiteral("6901"));
    EXPECT_EQ(window->pmgg->Text(), QStringLiteral("中性笔"));
    EXPECT_EQ(window->ywdj->Value(), 2.5);
    for (int i = 0; i < 5; ++i) TypeAndEnter(QString());  // on to 入库数量
    EXPECT_EQ(window->ActiveControl(), window->ywsl);
    for (const char* typed : {"20", "", ""}) TypeAndEnter(QString::fromUtf8(typed));  // price, amount
    EXPECT_EQ(window->ywje->Value(), 50);
    EXPECT_EQ(window->ActiveControl(), window->fsadd);
    TypeAndEnter(QString());  // 增加 takes the line
    Next<Tfrm_hpsel>([](Tfrm_hpsel* picker) {
      EXPECT_EQ(picker->DBGrid1->DataSource()->DataSet()->RecordCount(), 2);
      TypeText(picker->pysmtxt->Handle(), QStringLiteral("bjb"));
      Picture(picker, "goods-picker");
      ClickControl(picker->btnok);
    });
    ClickControl(window->hplbbtn);
    Reactivate(window);
    EXPECT_EQ(window->pmgg->Text(), QStringLiteral("笔记本"));
    TypeNumber(window->ywsl, QStringLiteral("120"));
    ClickControl(window->fsadd);
    EXPECT_EQ(window->yfzk->Value(), 1010);
    TypeAndEnter(window->gystxt, QStringLiteral("华北"));
    ClickControl(window->sfjz);
    Picture(window, "stock-in");
    ClickControl(window->btnok);
    EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
    const int shown = previewsShown;
    ClickControl(window->prn);  // the saved slip
    EXPECT_EQ(previewsShown, shown + 1);
    ClickControl(window->btnclose);
  });
  Run(main->rkdj);
  EXPECT_EQ(Text(QStringLiteral("select djbh||'/'||gycs||'/'||yfzk||'/'||sfjz from ywdj where djlx='i'")),
            QStringLiteral("RK20261212001/华北文具/1010.0/0"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj where djbh='RK20261212001'")), 2);
  EXPECT_EQ(Stock("中性笔"), 20);
  EXPECT_EQ(Stock("笔记本"), 120);
  EXPECT_EQ(main->kctj->Caption(), QStringLiteral("今日入库货品：140  出库货品：0"));

  // 5. Goods out to the department's staff member.
  Next<Tfrm_hpck>([this](Tfrm_hpck* window) {
    EXPECT_EQ(window->djbhtxt->Text(), QStringLiteral("CK20261212001"));
    window->lybm->DropDown();
    ASSERT_EQ(window->lybm->Items()->Count(), 1);
    PressKey(window->lybm->Handle(), Qt::Key_Down);
    PressKey(window->lybm->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Next<Tfrm_mensel>([](Tfrm_mensel* picker) {
      Picture(picker, "staff-picker");
      ClickGridCell(picker->DBGrid1, 2, 1);
      ClickControl(picker->btnok);
    });
    ClickControl(window->BitBtn1);
    Reactivate(window);
    EXPECT_EQ(window->lyr->Text(), QStringLiteral("张三"));
    TypeAndEnter(window->pysm, QStringLiteral("zxb"));
    EXPECT_EQ(window->xkcl->Value(), 20) << "the stock just taken in";
    TypeNumber(window->ywsl, QStringLiteral("15"));
    ClickControl(window->fsadd);
    Picture(window, "stock-out");
    ClickControl(window->btnok);
    EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
    // The next document's picker shows the stock this one left.
    ClickControl(window->Btnnew);
    Next<Tfrm_hpsel>([](Tfrm_hpsel* picker) {
      ASSERT_TRUE(dm->hpzl->Locate(QStringLiteral("hpgg"), Variant(QStringLiteral("中性笔")), {}));
      EXPECT_EQ(dm->hpzl->FieldByName(QStringLiteral("xkcl"))->AsFloat(), 5);
      ClickControl(picker->btnexit);
    });
    ClickControl(window->hplbbtn);
    Reactivate(window);
    ClickControl(window->btnclose);
  });
  Run(main->ckdj);
  EXPECT_EQ(Text(QStringLiteral("select djbh||'/'||lybm||'/'||lyry||'/'||sfjz from ywdj where djlx='e'")),
            QStringLiteral("CK20261212001/办公室/张三/1"));
  EXPECT_EQ(Stock("中性笔"), 5);
  EXPECT_EQ(main->kcyj->Caption(), QStringLiteral("当前库存不足货品：1  库存量超上限货品：1"));

  // 6. The alerts: one item under its lower limit, one over its upper one.
  Next<Tfrm_hpkcts>([](Tfrm_hpkcts* window) {
    EXPECT_EQ(dm->hpzl->RecordCount(), 2);
    Picture(window, "alerts");
    ClickControl(window->RadioButton2);
    ASSERT_EQ(dm->hpzl->RecordCount(), 1);
    EXPECT_EQ(dm->hpzl->FieldByName(QStringLiteral("hpgg"))->AsString(), QStringLiteral("中性笔"));
    ClickControl(window->btnexit);
  });
  Run(main->kcyjtj);

  // 7. The count: a forgotten box of pens turns up, the notebooks are as
  // booked; the home page no longer counts the pens as short.
  Next<Tfrm_hppd>([this](Tfrm_hppd* window) {
    ClickControl(window->btnstart);
    for (int row = 0; row < 2; ++row) {
      const bool pens = window->hpzl->FieldByName(QStringLiteral("hpgg"))->AsString() == QStringLiteral("中性笔");
      TypeCell(window->DBGrid1, pens ? QStringLiteral("12") : QStringLiteral("120"), Qt::Key_Return);
    }
    Picture(window, "stocktaking");
    ClickControl(window->btnwrite);
    EXPECT_EQ(sink.LastText(), QStringLiteral("当前表格中的货品库存更新成功,盘点库存量归零"));
    ClickControl(window->btnexit);
  });
  Run(main->kcpd);
  EXPECT_EQ(Stock("中性笔"), 12);
  EXPECT_EQ(Stock("笔记本"), 120);
  EXPECT_EQ(main->kcyj->Caption(), QStringLiteral("当前库存不足货品：0  库存量超上限货品：1"));

  // 8. The unsettled stock-in document settled.
  Next<Tfrm_hpcrkwjz>([this](Tfrm_hpcrkwjz* window) {
    ASSERT_EQ(dm->ywdj->RecordCount(), 1);
    EXPECT_EQ(dm->hpcrkdj->RecordCount(), 2);
    EXPECT_EQ(window->lblinfo->Caption(), QStringLiteral("供应商:华北文具 联系人:王经理 电话:010-1"));
    Picture(window, "unsettled");
    ClickControl(window->btnjz);
    EXPECT_EQ(sink.LastText(), QStringLiteral("该单据确认结账"));
    EXPECT_TRUE(dm->ywdj->IsEmpty());
    ClickControl(window->btnexit);
  });
  Run(main->djwjz);
  EXPECT_EQ(RowCount(QStringLiteral("select * from ywdj where sfjz=false")), 0);
  EXPECT_EQ(main->wjzdj->Caption(), QStringLiteral("累计未结账入库单据：0  未结账出库单据：0"));

  // 8b. This month's stock-in documents; the current one built for printing.
  Next<Tfrm_hprkrep>([](Tfrm_hprkrep* window) {
    EXPECT_EQ(dm->ywdj->RecordCount(), 1);
    window->N2Click();
    EXPECT_EQ(window->brRep->EMFPages.Count(), 1);
    ClickControl(window->btnexit);
  });
  Run(main->rkbb);

  // 9. The goods list, with today's stock, into a spreadsheet and printed.
  const QString path = ExportPath(QStringLiteral("货品资料一览"));
  const int shown = previewsShown;
  Next<Tfrm_hpzl>([](Tfrm_hpzl* list) {
    ClickControl(list->btnexport);
    ClickControl(list->btnprint);
  });
  sink.Answers = {mrOk};
  Run(main->hpzl);
  ASSERT_TRUE(QFile::exists(path));
  const TSheet sheet = ReadWorkbookSheet(path, WorkbookSheetNames(path).first());
  QFile::remove(path);
  ASSERT_EQ(sheet.rows.size(), 3u);
  EXPECT_EQ(sheet.rows[1][1].AsString(), QStringLiteral("中性笔"));
  EXPECT_EQ(sheet.rows[1][11].AsDouble(), 12);
  EXPECT_EQ(sheet.rows[2][11].AsDouble(), 120);
  EXPECT_EQ(previewsShown, shown + 1);
  Picture(main.get(), "main-evening");
}

}  // namespace
