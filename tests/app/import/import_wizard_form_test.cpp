// The import wizards driven page by page with mouse and keys: the file from
// the browse button, the sheet from its list, the mapping typed into the
// mapping grid, rows picked with Ctrl in the preview, the goods category
// from its list or the staff department from its chooser; .xlsx and .xls
// workbooks, a refused row leaving the goods as they were, files that
// cannot be imported, and a workbook whose reading stalls.
#include "app_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/import/import_wizard_form.h"
#include "app/login/current_session.h"
#include "app/stock/goods_lookup.h"
#include "controls/edit/combo_box.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/inplace_edit.h"
#include "platform/ui/services/file_dialogs.h"
#include "tests/support/key_input.h"
#include "tests/support/open_roads.h"
#include "tests/support/picture_output.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/stalled_workbook.h"
#include "tests/support/xls_builder.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QProgressDialog>
#include <sqlite3.h>

namespace {

using TRows = std::vector<std::vector<Variant>>;

Variant TextCell(const char* text) { return Variant(QString::fromUtf8(text)); }

const TRows kTitles = {{TextCell("类别"), TextCell("名称"), TextCell("单价"), TextCell("备注")}};
const QString kAwkward = QStringLiteral("O'Brien \"HB\" 铅笔; drop table hpzl; --%_");

class ImportWizard : public AppFixture {
protected:
  ImportWizard() {
    data->gdzccon->Execute(QStringLiteral("insert into zd_hplb(mc) values('文具'),('耗材')"));
    data->gdzccon->Execute(QStringLiteral("insert into hpzl(hplbmc,hpgg) values('文具','旧货品')"));
  }
  template <class TWizard = Tfrm_hpzlimport>
  TWizard* Open() {
    auto* shown = new TWizard(nullptr);
    wizard.reset(shown);
    wizard->Show();
    QApplication::processEvents();
    return shown;
  }
  QString Xls(const TRows& rows, const TRows& titles = kTitles) {
    TRows all = titles;
    all.insert(all.end(), rows.begin(), rows.end());
    const QString path = TempPath(QStringLiteral("货品.xls"));
    EXPECT_TRUE(WriteXlsFile(path, {{QStringLiteral("说明"), {}}, {QStringLiteral("货品资料"), all}}));
    return path;
  }
  void Next() { ClickControl(wizard->btnnext); }
  int PageShown() const {
    for (int i = 0; i < 4; ++i)
      if (wizard->Pages[i]->Visible()) return i;
    return -1;
  }
  // Page 1: the file typed in the edit as the browse button would, the sheet
  // chosen with the keys.
  void ChooseFileAndSheet(const QString& path, int sheetDowns) {
    wizard->xlsfile->SetText(path);
    for (int i = 0; i < sheetDowns; ++i) PressKey(wizard->sheetlist->Handle(), Qt::Key_Down);
    Next();
  }
  // Page 2: each sheet column's target typed into the mapping grid's cell.
  void Map(const QStringList& labels) {
    TDBGrid* grid = wizard->DBGrid1;
    QApplication::setActiveWindow(wizard->Handle());
    for (int row = 0; row < labels.size(); ++row) {
      if (labels[row].isEmpty()) continue;
      ClickGridCell(grid, 2, row + 1);
      PressKey(grid->ContainerWidget(), Qt::Key_F2);
      TInplaceEdit* editor = grid->InplaceEditor();
      ASSERT_NE(editor, nullptr);
      PressKey(editor->Handle(), Qt::Key_End);
      TypeText(editor->Handle(), labels[row]);
    }
    PressKey(grid->InplaceEditor()->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  void ChooseCategory(int downs) {
    QWidget* list = static_cast<Tfrm_hpzlimport*>(wizard.get())->hplb->Handle();
    PressKey(list, Qt::Key_F4);
    for (int i = 0; i < downs; ++i) PressKey(list, Qt::Key_Down);
    PressKey(list, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  QString Goods() const {
    QStringList names;
    for (int i = 0; i < RowCount(QStringLiteral("select * from hpzl")); ++i)
      names << Value(QStringLiteral("select hplbmc || ':' || hpgg from hpzl order by hpid limit 1 offset %1").arg(i))
                   .AsString();
    return names.join(u',');
  }

  const QStringList mapping{QStringLiteral("货品类别"), QStringLiteral("品名规格"), QStringLiteral("参考入库价"),
                            QStringLiteral("备注")};
  std::unique_ptr<TImportWizard> wizard;
};

TEST_F(ImportWizard, GoodsFromAnXlsxWorkbookPageByPage) {
  SKIP_WITHOUT_XLSX_WRITER();
  const QString longRemark(32767, QChar(0x5907));  // 备, as long as a cell may be
  const QString path = TempPath(QStringLiteral("货品资料.xlsx"));
  WriteXlsx(path, {{QStringLiteral("类别")}, {QStringLiteral("名称")}, {QStringLiteral("单价")}, {QStringLiteral("备注")}},
            {{TextCell("耗材"), Variant(kAwkward), Variant(2.5), Variant(longRemark)},
             {TextCell("文具"), TextCell("不要的"), Variant(1.0), Variant()},
             {Variant(), TextCell("回形针"), TextCell("0.8"), TextCell("无类别")}});
  Tfrm_hpzlimport* goods = Open();
  EXPECT_EQ(wizard->Caption(), QStringLiteral("货品资料导入向导"));
  EXPECT_EQ(PageShown(), 0);
  EXPECT_FALSE(wizard->btnprior->Enabled());
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择要导入的Excel文件，谢谢！"));

  sink.OnModal = [&](TCustomForm* shown) {
    auto* files = dynamic_cast<TFileDialogForm*>(shown);
    ASSERT_NE(files, nullptr);
    files->FileDialog()->selectFile(path);
    EXPECT_TRUE(files->Accept());
  };
  ClickControl(wizard->btnbrowse);
  sink.OnModal = nullptr;
  EXPECT_EQ(wizard->xlsfile->Text(), path);
  ASSERT_EQ(wizard->sheetlist->Items()->Count(), 1);
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择记录所在工作表名称"));
  SaveWindowPicture(wizard.get(), QStringLiteral("goodswin-import-page1"));
  ChooseFileAndSheet(path, 1);
  ASSERT_EQ(PageShown(), 1);

  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择要导入系统的对应货品资料字段"));
  Map(mapping);
  SaveWindowPicture(wizard.get(), QStringLiteral("goodswin-import-page2"));
  Next();
  ASSERT_EQ(PageShown(), 2) << sink.LastText().toStdString();
  EXPECT_EQ(RowCount(QStringLiteral("select * from xlshpzl")), 3);
  EXPECT_EQ(wizard->DBGrid2->FieldCount(), 12);
  QApplication::setActiveWindow(wizard->Handle());
  ClickGridCell(wizard->DBGrid2, 2, 1, Qt::ControlModifier);
  ClickGridCell(wizard->DBGrid2, 2, 3, Qt::ControlModifier);
  EXPECT_EQ(wizard->DBGrid2->GridSelectedBookmarks().size(), 2u);
  SaveWindowPicture(wizard.get(), QStringLiteral("goodswin-import-page3"));

  Next();
  ASSERT_EQ(PageShown(), 3);
  EXPECT_EQ(wizard->btnnext->Caption(), QStringLiteral("完成"));
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择货品类别"));
  ChooseCategory(1);
  EXPECT_EQ(goods->hplb->Text(), QStringLiteral("文具"));
  SaveWindowPicture(wizard.get(), QStringLiteral("goodswin-import-page4"));
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("记录导出完毕,请检查记录正确性！"));
  EXPECT_EQ(Goods(), QStringLiteral("文具:旧货品,耗材:") + kAwkward + QStringLiteral(",文具:回形针"));
  EXPECT_EQ(Value(QStringLiteral("select bz from hpzl where hpgg='回形针'")).AsString(), QStringLiteral("无类别"));
  EXPECT_EQ(Value(QStringLiteral("select ckrkj from hpzl where hpgg='回形针'")).AsDouble(), 0.8);
  EXPECT_EQ(Value(QStringLiteral("select bz from hpzl where ckrkj=2.5")).AsString(), longRemark);

  // Back to the preview and forward again: the same staging is not saved twice.
  ClickControl(wizard->btnprior);
  EXPECT_EQ(PageShown(), 2);
  Next();
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("成功保存导入记录，谢谢！"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 3);
  ClickControl(wizard->btnclose);
  EXPECT_FALSE(wizard->Visible());
}

TEST_F(ImportWizard, ARefusedRowOfAnXlsWorkbookImportsNothingUntilItIsLeftOut) {
  const QString path = Xls({{TextCell("耗材"), TextCell("订书机"), Variant(12.0)}, {TextCell("耗材"), Variant(), Variant(1.0)}});
  Open();
  ChooseFileAndSheet(path, 2);
  ASSERT_EQ(PageShown(), 1);
  Map(mapping);
  Next();
  ASSERT_EQ(PageShown(), 2);
  Next();
  ChooseCategory(1);
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据导入出错，请检查excel表及对应项目\n第3行“名称”：不能为空"));
  EXPECT_EQ(Goods(), QStringLiteral("文具:旧货品"));
  EXPECT_EQ(PageShown(), 3);

  ClickControl(wizard->btnprior);
  QApplication::setActiveWindow(wizard->Handle());
  ClickGridCell(wizard->DBGrid2, 2, 1, Qt::ControlModifier);  // the good row alone
  Next();
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("记录导出完毕,请检查记录正确性！"));
  EXPECT_EQ(Goods(), QStringLiteral("文具:旧货品,耗材:订书机"));
}

// Staging and saving while another program writes the database: the box
// names why, not the sheet, and nothing is staged or imported; the same
// steps go through once the database is free.
TEST_F(ImportWizard, AWriteTheDatabaseRefusesNamesWhyInsteadOfBlamingTheSheet) {
  const QString busy = QStringLiteral("数据库正被其他程序使用，请稍后再试！");
  const QString path = Xls({{TextCell("耗材"), TextCell("订书机"), Variant(12.0)}});
  Open();
  ChooseFileAndSheet(path, 2);
  ASSERT_EQ(PageShown(), 1);
  Map(mapping);
  sqlite3_busy_timeout(data->gdzccon->Database().Handle(), 0);
  SqliteDatabase other;
  other.Open(DatabasePath(), DatabasePassword());
  other.Execute(QStringLiteral("begin immediate"));
  Next();
  EXPECT_EQ(sink.LastText(), busy);
  EXPECT_EQ(PageShown(), 1);
  other.RollbackTrans();
  Next();
  ASSERT_EQ(PageShown(), 2);
  Next();
  ChooseCategory(1);
  other.Execute(QStringLiteral("begin immediate"));
  Next();
  EXPECT_EQ(sink.LastText(), busy);
  other.RollbackTrans();
  EXPECT_EQ(Goods(), QStringLiteral("文具:旧货品"));
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("记录导出完毕,请检查记录正确性！"));
  EXPECT_EQ(Goods(), QStringLiteral("文具:旧货品,耗材:订书机"));
}

// Imported goods are found as goods the goods dialog stored: by their pinyin
// codes, under a category of the goods tree (the chosen one when the sheet's
// is empty or not stored) with its defaults, and in the stock reminders.
TEST_F(ImportWizard, ImportedGoodsAreFoundByTheirPinyinCodesInTheChosenCategory) {
  data->gdzccon->Execute(QStringLiteral("update zd_hplb set mrdw='个',mrsx=50,mrxx=5 where mc='文具'"));
  const QString path = Xls({{TextCell("纸品"), TextCell("订书机"), Variant(12.0)},
                            {Variant(), TextCell("回形针"), Variant(1.0)},
                            {TextCell("耗材"), TextCell("墨盒"), Variant(50.0)}});
  Open();
  ChooseFileAndSheet(path, 2);
  Map(mapping);
  Next();
  Next();
  ChooseCategory(1);  // 文具
  Next();
  ASSERT_EQ(sink.LastText(), QStringLiteral("记录导出完毕,请检查记录正确性！"));

  auto found = [](const char* pinyin) {
    OpenGoodsByPinyin(QLatin1String(pinyin));
    QStringList goods;
    for (; !dm->hpzl->Eof(); dm->hpzl->Next())
      goods << dm->hpzl->FieldByName(QStringLiteral("hplbmc"))->AsString() + u':' +
                   dm->hpzl->FieldByName(QStringLiteral("hpgg"))->AsString();
    dm->hpzl->Close();
    return goods.join(u',');
  };
  EXPECT_EQ(found("DSJ"), QStringLiteral("文具:订书机"));
  EXPECT_EQ(found("hxz"), QStringLiteral("文具:回形针"));
  EXPECT_EQ(found("MH"), QStringLiteral("耗材:墨盒"));
  EXPECT_EQ(Value(QStringLiteral("select jldw||'/'||kcsx||'/'||kcxx||'/'||sftx from hpzl where hpgg='回形针'")).AsString(),
            QStringLiteral("个/50.0/5.0/1"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl where sftx=1")), 3);
}

TEST_F(ImportWizard, WorkbooksThatCannotBeImportedSayWhy) {
  const QString staging =
      QStringLiteral("数据导入出错，请检查文件是否符合导入规范要求\r或者导入对应项目不符，可参考导入文件范例!");
  const struct {
    const char* what;
    QByteArray bytes;  // the file; empty: the rows below
    TRows rows;
    int pageReached;   // where the refusal comes
    QString message;
  } cases[] = {
      {"not a workbook", "just text, not a workbook", {}, 0,
       QStringLiteral("文件“%1”打开错误，请检查是否有密码或其它原因!").arg(TempPath(QStringLiteral("假的.xls")))},
      {"titles only", {}, {}, 1, QStringLiteral("无可导入的数据，请确认")},
      {"a price that is no number", {}, {{TextCell("耗材"), TextCell("订书机"), TextCell("十二元")}}, 1,
       staging + QStringLiteral("\n第2行“单价”：不是数字")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString path;
    if (c.bytes.isEmpty()) {
      path = Xls(c.rows);
    } else {
      path = TempPath(QStringLiteral("假的.xls"));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.bytes);
    }
    Open();
    wizard->xlsfile->SetText(path);
    if (c.pageReached == 0) {
      EXPECT_EQ(sink.LastText(), c.message);
      EXPECT_EQ(wizard->xlsfile->Text(), QString());
      EXPECT_EQ(wizard->sheetlist->Items()->Count(), 0);
      continue;
    }
    ChooseFileAndSheet(path, 2);
    Map(mapping);
    Next();
    EXPECT_EQ(sink.LastText(), c.message);
    EXPECT_EQ(PageShown(), c.pageReached);
    EXPECT_EQ(Goods(), QStringLiteral("文具:旧货品"));
  }
}

// A workbook chosen where a pipe nobody writes, a link to /dev/zero, a
// socket, a folder or a huge file stands is named at once, in one box, and
// not kept.
TEST_F(ImportWizard, AWorkbookThatIsNoRegularFileIsNamedAtOnce) {
  const QString path = TempPath(QStringLiteral("货品.xls"));
  Open();
  for (const TSpecialFile& kind : SpecialFiles()) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(PutSpecialFile(kind, path));
    sink.Calls.clear();
    {
      const THangWatchdog watchdog(kind.name);
      wizard->xlsfile->SetText(path);
    }
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("文件“%1”无法读取：%2").arg(path, QString::fromUtf8(kind.cause)));
    EXPECT_EQ(wizard->xlsfile->Text(), QString());
    RemoveSpecialFile(path);
  }
}

// Both readings of a workbook (choosing the file lists its sheets, 下一页
// reads the chosen sheet) on a file whose reading stalls, after its first
// bytes or before any: the busy cursor at once, then the waiting window,
// whose 取消 gives the reading up without a word; the wizard stays on its
// first page.
TEST_F(ImportWizard, AStalledWorkbookShowsTheWaitAndItsCancelGivesTheReadingUp) {
  const struct {
    const char* what;
    TStalledWorkbook::TStall stall;
    bool sheetRead;
  } cases[] = {
      {"listing the sheets, stalled after the signature", TStalledWorkbook::AfterTheSignature, false},
      {"reading the sheet, stalled after the signature", TStalledWorkbook::AfterTheSignature, true},
      {"listing the sheets, no first bytes", TStalledWorkbook::BeforeAnyByte, false},
      {"reading the sheet, no first bytes", TStalledWorkbook::BeforeAnyByte, true},
  };
  for (const auto& [what, stall, sheetRead] : cases) {
    SCOPED_TRACE(what);
    const QString path = Xls({});
    Open();
    if (sheetRead) {
      wizard->xlsfile->SetText(path);
      PressKey(wizard->sheetlist->Handle(), Qt::Key_Down);
    }
    const TStalledWorkbook stalled(stall);
    bool busyAtOnce = false;
    QString shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* window = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!window) {
        busyAtOnce = busyAtOnce || Screen->Cursor() == crHourGlass;
        return;
      }
      shown = window->labelText();
      SavePictureToLookAt(window->grab().toImage(), QStringLiteral("velmora-reading-workbook.png"));
      window->cancel();
    });
    watch.start(20);
    if (sheetRead) Next();
    else wizard->xlsfile->SetText(path);
    watch.stop();
    EXPECT_TRUE(busyAtOnce);
    EXPECT_EQ(shown, QStringLiteral("正在读取表格，请稍候…"));
    // A reading that ran to the reader's limit ends in the refusal of an unreadable file.
    EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
    EXPECT_EQ(PageShown(), 0);
    EXPECT_NE(Screen->Cursor(), crHourGlass);
  }
}

TEST_F(ImportWizard, AnEmptySheetHasNothingToImport) {
  Open();
  ChooseFileAndSheet(Xls({}), 1);  // 说明, which has no rows
  EXPECT_EQ(sink.LastText(), QStringLiteral("无可导入的数据，请确认"));
  EXPECT_EQ(PageShown(), 0);
}

TEST_F(ImportWizard, StaffGoIntoTheDepartmentPickedFromTheChooser) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01','行政部'),('0101','文书组')"));
  CurrentSession.host = QStringLiteral("示范单位");
  CurrentSession.hostcode = QStringLiteral("001");
  const QString path = Xls({{TextCell("A01"), TextCell("张'三"), Variant(13800138000.0)}, {TextCell("A02"), TextCell("李四"), Variant()}},
                           {{TextCell("工号"), TextCell("姓名"), TextCell("电话")}});
  Tfrm_zgimport* staff = Open<Tfrm_zgimport>();
  EXPECT_EQ(wizard->Caption(), QStringLiteral("员工记录导入向导"));
  ChooseFileAndSheet(path, 2);
  Map({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("电话")});
  Next();
  ASSERT_EQ(PageShown(), 2) << sink.LastText().toStdString();
  Next();
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择部门位置"));

  EXPECT_FALSE(staff->bmpanel->Visible());
  ClickControl(staff->btnbm);
  ASSERT_TRUE(staff->bmpanel->Visible());
  ASSERT_EQ(staff->bmtree->Items()->Count(), 3);
  EXPECT_EQ(staff->bmtree->Items()->Item(0)->Text(), QStringLiteral("示范单位"));  // the departments window's tree
  QApplication::processEvents();
  SaveWindowPicture(wizard.get(), QStringLiteral("goodswin-staff-import-chooser"));
  DoubleClickTreeNode(staff->bmtree, staff->bmtree->Items()->Item(0));  // the organisation is no department
  EXPECT_TRUE(staff->bmpanel->Visible());
  EXPECT_EQ(staff->bmmc->Text(), QString());
  staff->bmtree->Items()->Item(2)->MakeVisible();  // the double click folded the root
  QApplication::processEvents();
  DoubleClickTreeNode(staff->bmtree, staff->bmtree->Items()->Item(2));
  EXPECT_FALSE(staff->bmpanel->Visible());
  EXPECT_EQ(staff->bmmc->Text(), QStringLiteral("文书组"));

  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("记录导出完毕,请检查记录正确性！"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_zg where bm_no='0101' and bm_mc='文书组'")), 2);
  EXPECT_EQ(Value(QStringLiteral("select zg_xm from zd_zg where zg_no='A01'")).AsString(), QStringLiteral("张'三"));
  EXPECT_EQ(Value(QStringLiteral("select zg_tel from zd_zg where zg_no='A01'")).AsString(), QStringLiteral("13800138000"));
  Next();
  EXPECT_EQ(sink.LastText(), QStringLiteral("你已成功保存导入记录，谢谢！"));
}

}  // namespace
