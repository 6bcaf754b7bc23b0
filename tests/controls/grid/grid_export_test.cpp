// The grid export read back from its files: text (delimited and fixed
// width), HTML and SYLK over a goods table in a SQLite file, with a column
// the export handler refuses, Chinese text, a delimiter, quotes and "<"
// inside a value; the default file names, a file that cannot be written,
// the clipboard and the record position after the export.
#include "grid_fixture.h"

#include "controls/grid/export_options.h"
#include "platform/data/field.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/scoped_process_state.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// Holds a comma, double quotes and angle brackets, so one value tests each format: text and SYLK
// double the inner quotes, HTML writes entities for the quotes and brackets.
const QString kTrickyName = QStringLiteral("铅笔,\"红\"<b>");

// Three records with four columns, the second record carrying kTrickyName. The tests set up
// options, which belongs to the grid, then call Export and compare the decoded file.
class GridExport : public GridFixture {
protected:
  GridExport() : GridFixture(3) {}
  void SetUp() override {
    // Runs before MakeGrid opens the query, so the grid reads the changed name. The value is bound
    // as a parameter, which spares escaping its quotes.
    connection.Execute(QStringLiteral("update hpzl set hpgg = :name where hpid = 2"),
                       {{QStringLiteral("name"), Variant(kTrickyName)}});
    MakeGrid(QStringLiteral("select hpid, hpgg, jldw, sfjz from hpzl order by hpid"));
    options = grid->ExportOptions();
    options->SetFileName(dir.filePath(QStringLiteral("out")));
  }
  // Refuses the last column, sfjz.
  void RefuseLastColumn() {
    grid->OnExportField = [](TdcDBGrid*, TField* field, bool& accept) {
      accept = field->FieldName() != QStringLiteral("sfjz");
    };
  }
  // Returns raw bytes because the encoding depends on the type: callers decode text and SYLK as
  // GBK and HTML as UTF-8. The file is opened under exactly the name that was set, and a later
  // export in the same test replaces it. EXPECT is used since ASSERT cannot stand in a function
  // that returns a value.
  QByteArray Export(TdcGridExportType type) {
    options->SetExportType(type);
    options->Save();
    QFile file(options->FileName());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // Text that ends with a line break gives one more, empty entry at the end, which the expected
  // lists and sizes have to count.
  QStringList Lines(const QString& text) { return text.split(QStringLiteral("\r\n")); }

  TdcExportOptions* options = nullptr;
};

TEST_F(GridExport, TextLinesHoldTheExportedColumnsWithoutATrailingDelimiter) {
  RefuseLastColumn();
  struct Case {
    const char* delimiter;
    QStringList lines;
  };
  // Pads the fixed-width lines. hpgg takes 12 + 2 = 14 bytes: "物品1" is 5 bytes, 7 with its quotes,
  // so 7 blanks follow. kTrickyName is 12 bytes and fills its column; its two doubled quotes make
  // the cell 16 bytes long, and it is written whole, not cut.
  const auto blanks = [](int count) { return QString(count, u' '); };
  // Fixed widths: hpid 11 characters, hpgg 12, jldw 4, each + 2 for the
  // quotes, counted in GBK bytes; numbers right-aligned.
  const Case cases[] = {
      {",",
       {QStringLiteral("\"hpid\",\"hpgg\",\"jldw\""), QStringLiteral("\"1\",\"物品1\",\"个\""),
        QStringLiteral("\"2\",\"铅笔,\"\"红\"\"<b>\",\"个\""), QStringLiteral("\"3\",\"物品3\",\"个\""), QString()}},
      {"",
       {blanks(7) + QStringLiteral("\"hpid\" \"hpgg\"") + blanks(8) + QStringLiteral(" \"jldw\""),
        blanks(10) + QStringLiteral("\"1\" \"物品1\"") + blanks(7) + QStringLiteral(" \"个\"") + blanks(2),
        blanks(10) + QStringLiteral("\"2\" \"铅笔,\"\"红\"\"<b>\" \"个\"") + blanks(2),
        blanks(10) + QStringLiteral("\"3\" \"物品3\"") + blanks(7) + QStringLiteral(" \"个\"") + blanks(2), QString()}},
  };
  // An empty delimiter selects the fixed-width layout, whose columns are still parted by one
  // blank. The trace names the delimiter when a case fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delimiter);
    options->SetDelimiter(QLatin1String(c.delimiter));
    // GBK: the file is read back with the code page it was written in.
    EXPECT_EQ(Lines(GbkDecode(Export(dcgetTxt))), c.lines);
  }
}

TEST_F(GridExport, HtmlCountsOnlyExportedColumnsAndEscapesValues) {
  RefuseLastColumn();
  options->SetTitleName(QStringLiteral("物品清单"));
  const QString html = QString::fromUtf8(Export(dcgetHTML));
  EXPECT_TRUE(html.contains(QStringLiteral("charset=UTF-8")));
  // The title spans 3 columns, the four of the query less the refused one; counting the grid's own
  // columns would make the table too wide.
  EXPECT_TRUE(html.contains(QStringLiteral("<TH colspan=\"3\" scope=\"colgroup\">物品清单</TH>")));
  EXPECT_TRUE(html.contains(QStringLiteral("铅笔,&quot;红&quot;&lt;b&gt;")));
  EXPECT_FALSE(html.contains(QStringLiteral("sfjz")));
  // One such row for each of the three records; the title rows are written with a different tag,
  // so they do not add to the count.
  EXPECT_EQ(html.count(QStringLiteral("<TR VALIGN")), 3);
  EXPECT_TRUE(html.endsWith(QStringLiteral("</TBODY>\r\n</TABLE>\r\n</BODY>\r\n</HTML>\r\n")));
}

TEST_F(GridExport, TheHtmlTableReadsInTheGridsOrder) {
  EXPECT_TRUE(QString::fromUtf8(Export(dcgetHTML)).contains(QStringLiteral(" dir=\"LTR\"")));
  // The direction is taken from the grid at each export, so the second file differs although no
  // export option was changed.
  grid->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_TRUE(QString::fromUtf8(Export(dcgetHTML)).contains(QStringLiteral(" dir=\"RTL\"")));
}

TEST_F(GridExport, HtmlFormControlsShowCheckBoxCells) {
  grid->ControlType()->Add(QStringLiteral("sfjz;CheckBox;True;false"));
  grid->LayoutChanged();
  options->SetOptions(options->Options() | esoAddControls);
  const QString html = QString::fromUtf8(Export(dcgetHTML));
  // The search is case-sensitive, and the two kinds of box are written in different case, so
  // neither count includes the other. Together they cover the three records.
  EXPECT_EQ(html.count(QStringLiteral("<input align=\"middle\" type=\"checkbox\" checked >")), 2);  // 1 and 3
  EXPECT_EQ(html.count(QStringLiteral("<INPUT ALIGN=\"middle\" TYPE=\"checkbox\" >")), 1);
}

// MailToAddress is static, so the rule is tested without a grid or a database. A name before the
// "@" without a "." and a "." after it give the "MailTo:" prefix; the other addresses come back
// unchanged, among them one that already has its prefix.
TEST(GridLinks, AnAddressIsAMailAddressByOneRule) {
  const struct {
    const char* address;
    const char* opened;
  } cases[] = {
      {"wang@example.com", "MailTo:wang@example.com"},
      {"wang@localhost", "wang@localhost"},        // no "." after the "@"
      {"@example.com", "@example.com"},            // nothing before the "@"
      {"wang.li@example.com", "wang.li@example.com"},  // a "." before the "@"
      {"mailto:wang@example.com", "mailto:wang@example.com"},
      {"www.example.com", "www.example.com"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TdcCustomDBGrid::MailToAddress(QLatin1String(c.address)), QLatin1String(c.opened)) << c.address;
}

TEST_F(GridExport, HtmlLinksOpenWhatAClickOnTheCellOpens) {
  connection.Execute(QStringLiteral("update hpzl set hpgg = case hpid when 1 then 'wang@example.com' "
                                    "when 2 then 'wang@localhost' else '信箱#li@example.com' end"));
  // The open query still holds the old names; reopening it makes the grid and the export read the
  // updated ones.
  query->Close();
  query->Open();
  grid->ControlType()->Add(QStringLiteral("hpgg;URL-Link"));
  grid->LayoutChanged();
  options->SetOptions(options->Options() | esoEmbedURL);
  const QString html = QString::fromUtf8(Export(dcgetHTML));
  EXPECT_TRUE(html.contains(QStringLiteral("<A href=\"MailTo:wang@example.com\">")));
  EXPECT_TRUE(html.contains(QStringLiteral("<A href=\"wang@localhost\">")));
  EXPECT_TRUE(html.contains(QStringLiteral("<A href=\"li@example.com\">"))) << "a link with its own caption";
}

TEST_F(GridExport, SylkDeclaresTheExportedColumnsAndQuotesText) {
  RefuseLastColumn();
  const QStringList lines = Lines(GbkDecode(Export(dcgetSYLK)));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.first(), QStringLiteral("ID;PW2W 3000;N;E"));
  // Four rows, one for the titles and three for the records, by three exported columns.
  EXPECT_TRUE(lines.contains(QStringLiteral("B;Y4;X3")));
  EXPECT_TRUE(lines.contains(QStringLiteral("C;K\"铅笔,\"\"红\"\"<b>\"")));
  EXPECT_TRUE(lines.contains(QStringLiteral("C;K\"hpgg\"")));
  EXPECT_TRUE(lines.contains(QStringLiteral("C;K2")));  // the key, as a number
  EXPECT_FALSE(lines.contains(QStringLiteral("C;K\"sfjz\"")));
  // The two accepted lines differ only in M1 and M0, so this test leaves that part open.
  EXPECT_TRUE(lines.contains(QStringLiteral("F;SLTRBM1;FG0L;Y4;X3")) ||
              lines.contains(QStringLiteral("F;SLTRBM0;FG0L;Y4;X3")));
  // The last entry is "E" and not an empty string, so no line break follows the end mark, unlike
  // in the text export.
  EXPECT_EQ(lines.last(), QStringLiteral("E"));
}

TEST_F(GridExport, EachTypeHasItsOwnDefaultFileName) {
  // With no name set, EffectiveFileName supplies one that depends on the export type.
  options->SetFileName(QString());
  // The default names have no folder, so Save writes to the current one. This object has to live
  // through the loop to keep the files in the test's own folder.
  const TScopedCurrentFolder inTheTestFolder(dir.path());
  const struct {
    TdcGridExportType type;
    const char* extension;
  } cases[] = {{dcgetTxt, ".txt"}, {dcgetHTML, ".htm"}, {dcgetSYLK, ".slk"}};
  for (const auto& c : cases) {
    options->SetExportType(c.type);
    const QString name = options->EffectiveFileName();
    EXPECT_TRUE(name.endsWith(QLatin1String(c.extension))) << name.toStdString();
    EXPECT_FALSE(name.contains(u'/'));
    options->Save();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(name)));
  }
}

TEST_F(GridExport, AFileThatCannotBeWrittenRaisesAndLeavesNothing) {
  // The folder "missing" does not exist, so the file cannot be created.
  options->SetFileName(dir.filePath(QStringLiteral("missing/out.txt")));
  EXPECT_THROW(options->Save(), EFileWriteError);
  EXPECT_FALSE(QFileInfo::exists(options->FileName()));
}

TEST_F(GridExport, TextGoesToTheClipboardAndTheRecordStays) {
  // Starts on record 2, since an export that simply went back to the first record would otherwise
  // pass.
  query->Next();
  const int row = grid->Row();
  options->SetOptions(options->Options() | esoClipboard);
  options->SetExportType(dcgetTxt);
  options->Save();
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(grid->Row(), row);
  const QStringList lines = Lines(Clipboard()->AsText());
  ASSERT_GE(lines.size(), 3);
  // Entry 0 holds the titles and entry 1 the first record. No handler refuses a column here, so
  // sfjz appears as the fourth value.
  EXPECT_EQ(lines[2], QStringLiteral("\"2\",\"铅笔,\"\"红\"\"<b>\",\"个\",\"false\""));
}

TEST_F(GridExport, SelectedOnlyWritesTheSelectionInRecordOrder) {
  grid->SetOptions(grid->Options() | dgMultiSelect);
  ASSERT_TRUE(FocusGrid());
  // Record 3 is clicked before record 1, so the order of the clicks differs from the order
  // expected in the file. The last click also makes record 1 the current one, where the data set
  // must be again after the export.
  ClickCell(1, 3, Qt::ControlModifier);
  ClickCell(1, 1, Qt::ControlModifier);
  ASSERT_EQ(grid->GridSelectedBookmarks().size(), 2u);
  options->SetOptions(options->Options() | esoSaveSelectedOnly);
  const QStringList lines = Lines(GbkDecode(Export(dcgetTxt)));
  // The titles, two records and the empty entry after the last line break.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"1\"")));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"3\"")));
  EXPECT_EQ(query->RecNo(), 1);
}

TEST_F(GridExport, SelectedOnlyWithoutSelectionWritesTheNoRecordsRow) {
  options->SetOptions(options->Options() | esoSaveSelectedOnly);
  const QString html = QString::fromUtf8(Export(dcgetHTML));
  EXPECT_TRUE(html.contains(QStringLiteral("<TH colspan=4 scope=colgroup>No Records Selected</TH>")));
  // One line and the empty entry after it: none of the three records is written when nothing is
  // selected.
  EXPECT_EQ(Lines(GbkDecode(Export(dcgetTxt))).size(), 2);
}

}  // namespace

namespace {

// Adds two-line titles to the base setup: hpgg and jldw share the group title "物品", while hpid
// stands alone. The handler refuses jldw, so the group is left with one of its two columns.
class GridExportGroups : public GridExport {
protected:
  void SetUp() override {
    // Must come first, as it creates the grid and sets options, which the rest of this method and
    // the tests use.
    GridExport::SetUp();
    TStringList lines;
    // The parts are the field name, the width and the title; the lines below add a flag and, last,
    // the group title.
    lines.Add(QStringLiteral("hpid\t6\t编号"));
    lines.Add(QStringLiteral("hpgg\t12\t名称\tF\t物品"));
    lines.Add(QStringLiteral("jldw\t4\t单位\tF\t物品"));
    grid->SetUseTFields(false);
    grid->SetSelected(&lines);
    grid->SetTitleLines(2);
    grid->LayoutChanged();
    grid->OnExportField = [](TdcDBGrid*, TField* field, bool& accept) {
      accept = field->FieldName() != QStringLiteral("jldw");
    };
  }
};

TEST_F(GridExportGroups, AGroupSpansOnlyItsExportedColumns) {
  const QString html = QString::fromUtf8(Export(dcgetHTML));
  // The group spans 1 column, not the 2 it has in the grid. The title without a group spans both
  // title rows instead.
  EXPECT_TRUE(html.contains(QStringLiteral("ALIGN=CENTER ColSpan=\"1\">物品</TD>")));
  EXPECT_TRUE(html.contains(QStringLiteral("RowSpan=\"2\">编号</TD>")));
  EXPECT_TRUE(html.contains(QStringLiteral(" >名称</TD>")));
  EXPECT_FALSE(html.contains(QStringLiteral("单位")));

  const QStringList sylk = Lines(GbkDecode(Export(dcgetSYLK)));
  // Two columns remain, hpid and hpgg: jldw is refused and sfjz is not among the selected lines.
  EXPECT_TRUE(sylk.contains(QStringLiteral("B;Y5;X2")));  // two title lines and three records
  EXPECT_TRUE(sylk.contains(QStringLiteral("C;K\"物品\"")));
  EXPECT_TRUE(sylk.contains(QStringLiteral("C;K\"名称\"")));
  EXPECT_FALSE(sylk.contains(QStringLiteral("C;K\"单位\"")));
}

TEST_F(GridExportGroups, TheClipboardHtmlFormatPointsAtItsFragment) {
  options->SetOptions(options->Options() | esoClipboard);
  options->SetExportType(dcgetHTML);
  options->Save();
  const QByteArray data = Clipboard()->GetData(RegisterClipboardFormat(QStringLiteral("HTML Fragment")));
  const QList<QByteArray> header = data.split('\n').mid(0, 7);
  ASSERT_EQ(header.size(), 7);
  EXPECT_EQ(header[0], QByteArray("Version:0.9\r"));
  // Reads the ten digits after the colon, which leaves out the carriage return at the end of the
  // line. The offsets count bytes from the start of the whole block, header included, so they are
  // applied to the undecoded data.
  const auto offset = [&header](int line) { return header[line].mid(header[line].indexOf(':') + 1, 10).toInt(); };
  EXPECT_EQ(data.mid(offset(3), 6), QByteArray("\r\n<HTM"));
  EXPECT_EQ(data.mid(offset(4)), QByteArray("<!--EndFragment-->"));
  EXPECT_EQ(offset(2), data.size());
  // The same Save also puts the page on the clipboard as plain text, without the header.
  EXPECT_TRUE(Clipboard()->AsText().startsWith(QStringLiteral("<HTML>")));
}

}  // namespace

namespace {

class GridExportLong : public GridFixture {
protected:
  GridExportLong() : GridFixture(40) {}
};

TEST_F(GridExportLong, TheCurrentRecordStaysOnItsRow) {
  MakeGrid();
  ASSERT_TRUE(FocusGrid());
  // Twenty steps down and three up lead to record 18. The steps up matter once the window has
  // scrolled: the record then no longer sits in the last row, so going back to the record number
  // alone could show it in a different row.
  for (int i = 0; i < 20; ++i) Key(Qt::Key_Down);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Up);
  const int row = grid->Row();
  const int recNo = query->RecNo();
  grid->ExportOptions()->SetOptions(grid->ExportOptions()->Options() | esoClipboard);
  grid->ExportOptions()->Save();
  EXPECT_EQ(query->RecNo(), recNo);
  EXPECT_EQ(grid->Row(), row);
}

}  // namespace
