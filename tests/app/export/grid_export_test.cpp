// Lists exported to .xlsx workbooks and read back with the program's own reader.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/export/grid_export.h"
#include "app/masterdata/masterdata_messages.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/workbook_reader.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <utility>

namespace {

// Rows are put into the database, the matching data set is opened and passed to ExportGridToExcel
// with a list of columns, and the saved workbook is read back to compare both values and cell
// types. In the sheet read back, row 0 holds the titles and the records start at row 1, with cells
// in the order of the column list. Tests that need a written workbook begin with the skip macro.
class GridExport : public AppFixture {
protected:
  // Reads the first sheet only, and first() needs a non-empty list, so check that the export was
  // saved before calling this.
  TSheet ReadBack(const QString& path) { return ReadWorkbookSheet(path, WorkbookSheetNames(path).first()); }
};

// The prefix keeps the cell type visible in the comparison: a code stored as a number would begin
// with value: and could not equal text:007.
QString Text(const Variant& cell) {
  return (VarIsStr(cell) ? QStringLiteral("text:") : QStringLiteral("value:")) + cell.AsString();
}

TEST_F(GridExport, TheFileIsNamedAfterTheListAndTheDay) {
  // The clock is fixed at 12 December 2026, which gives the suffix 20261212 whatever day the test
  // runs.
  ScopedClock clock(EncodeDateTime(2026, 12, 12, 9, 30, 0, 0));
  EXPECT_EQ(ExportFileName(QStringLiteral("货品资料一览")), QStringLiteral("货品资料一览20261212.xlsx"));
  EXPECT_TRUE(ExportPath(QStringLiteral("员工记录")).endsWith(QStringLiteral("/员工记录20261212.xlsx")));
  EXPECT_EQ(MasterDataMessage(TMasterDataMessage::ExportQuestion), QStringLiteral("是否将记录导出至Excel？"));
}

TEST_F(GridExport, GoodsKeepTheirCodeAsTextAndTheirNumbersAsNumbers) {
  SKIP_WITHOUT_XLSX_WRITER();
  // The doubled '' is SQL for one quote, so the stored text is O'Brien "HB" 铅笔. hptm is left out
  // on purpose for the empty cell checked last.
  data->gdzccon->Execute(QStringLiteral(
      "insert into hpzl (hpbm,hplbmc,hpgg,ckrkj,xkcl) values ('007','文具','O''Brien \"HB\" 铅笔',1.5,12)"));
  data->hpzl->Open();
  const QString path = TempPath(QStringLiteral("货品资料一览20261212.xlsx"));
  const TExportResult result = ExportGridToExcel(
      path, data->hpzl,
      {{QStringLiteral("hpbm"), QStringLiteral("货品编码"), 12}, {QStringLiteral("hpgg"), QStringLiteral("品名规格"), 17},
       {QStringLiteral("ckrkj"), QStringLiteral("参考入库价"), 13}, {QStringLiteral("xkcl"), QStringLiteral("现库存量"), 8},
       {QStringLiteral("hptm"), QStringLiteral("货品条码"), 12}});
  ASSERT_TRUE(result.saved);
  EXPECT_EQ(result.message, QStringLiteral("导出EXECL文件完毕，路径为：") + path);
  const TSheet sheet = ReadBack(path);
  ASSERT_EQ(sheet.rows.size(), 2u);
  EXPECT_EQ(Text(sheet.rows[0][0]), "text:货品编码");
  EXPECT_EQ(Text(sheet.rows[1][0]), "text:007");
  EXPECT_EQ(Text(sheet.rows[1][1]), "text:O'Brien \"HB\" 铅笔");
  EXPECT_EQ(sheet.rows[1][2].AsDouble(), 1.5);
  // The type is checked separately, because an equal AsDouble() does not by itself prove that the
  // cell holds a number.
  EXPECT_EQ(sheet.rows[1][2].Type(), varDouble);
  EXPECT_EQ(sheet.rows[1][3].AsDouble(), 12);
  // The missing barcode must come back as an empty cell, not as empty text or 0.
  EXPECT_TRUE(VarIsEmpty(sheet.rows[1][4]));
}

TEST_F(GridExport, StaffKeepTheirIdentityNumbersAndDates) {
  SKIP_WITHOUT_XLSX_WRITER();
  data->gdzccon->Execute(
      QStringLiteral("insert into zd_zg (zg_no,zg_xm,bm_mc,zg_idcard,zg_birth) values ('001','张三','行政部',:pid,:pbirth)"),
      {{QStringLiteral("pid"), Variant(QStringLiteral("110101199003071234"))},
       {QStringLiteral("pbirth"), Variant::FromDate(EncodeDate(1990, 3, 7))}});
  data->zgxx->Open();
  std::vector<TExportColumn> columns;
  // The order fixes the indexes used below: counted from 0, zg_birth is cell 7 and zg_idcard is
  // cell 9.
  for (const char* field : {"zg_no", "zg_xm", "zg_xb", "zg_xl", "zg_tel", "zg_nowadd", "bm_mc", "zg_birth", "zg_zw", "zg_idcard"})
    columns.push_back({QLatin1String(field), QLatin1String(field), 10});
  const QString path = TempPath(QStringLiteral("员工记录20261212.xlsx"));
  ASSERT_TRUE(ExportGridToExcel(path, data->zgxx, columns).saved);
  const TSheet sheet = ReadBack(path);
  ASSERT_EQ(sheet.rows.size(), 2u);
  // An 18-digit number is beyond what a double holds exactly, about 9007199254740992, so as a
  // numeric cell it would lose its last digits.
  EXPECT_EQ(Text(sheet.rows[1][9]), "text:110101199003071234");
  EXPECT_EQ(sheet.rows[1][7].Type(), varDate);
  EXPECT_EQ(sheet.rows[1][7].AsDateTime(), EncodeDate(1990, 3, 7));
}

TEST_F(GridExport, AnEmptyListGivesTitlesOnlyAndAnUnwritableFileIsReported) {
  SKIP_WITHOUT_XLSX_WRITER();
  data->zgxx->Open();
  const std::vector<TExportColumn> columns = {{QStringLiteral("zg_no"), QStringLiteral("编号"), 8}};
  const QString path = TempPath(QStringLiteral("员工记录.xlsx"));
  ASSERT_TRUE(ExportGridToExcel(path, data->zgxx, columns).saved);
  EXPECT_EQ(ReadBack(path).rows.size(), 1u);

  // The refusal names the file and why, whoever runs the program: a folder
  // that is not there, or a file where the folder should be.
  QFile notAFolder(TempPath(QStringLiteral("export")));
  // Opening for writing creates a real, empty file called export, which then stands where the
  // second case expects a folder.
  ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
  notAFolder.close();
  const QString missing = TempPath(QStringLiteral("missing"));
  const std::pair<QString, QString> cases[] = {
      {missing, QStringLiteral("文件夹“%1”不存在").arg(missing)},
      {notAFolder.fileName(), QStringLiteral("“%1”是文件，不是文件夹").arg(notAFolder.fileName())},
  };
  for (const auto& [folder, cause] : cases) {
    const QString unwritable = folder + QStringLiteral("/员工记录.xlsx");
    const TExportResult result = ExportGridToExcel(unwritable, data->zgxx, columns);
    EXPECT_FALSE(result.saved);
    // The message joins the full path of the workbook with a cause that names only its folder.
    EXPECT_EQ(result.message, QStringLiteral("导出失败\n文件“%1”无法写入：").arg(unwritable) + cause);
    EXPECT_FALSE(QFile::exists(unwritable));
  }
}

}  // namespace
