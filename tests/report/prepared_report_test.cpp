/*
 * Builds small reports in memory, prepares them into pages and checks what each way out of those
 * pages gives: saving and loading, PDF printing, drawing, export to a filter and hit testing. Most
 * tests share a fixture whose set-up has already prepared a three-page list, so they start from
 * finished pages, while the PDF text and framed-lines tests build their own report and the
 * dictionary test prepares none. Run state and the page compressor are set through free functions
 * rather than on a report, so tests reset them to stay independent of one another.
 */
#include "platform/data/ado_query.h"
#include "platform/rtl/component.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/core/cursors.h"
#include "report/data/report_dataset.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/objects/memo_view.h"
#include "report/printing/export_filter.h"
#include "report/printing/page_compressor.h"
#include "report/stream/template_error.h"
#include "report_test_support.h"
#include "tests/support/pdf_tools.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// A bordered three-page list over a SQLite table: a title, then one framed
// row per item with its name and quantity.
class PreparedReportTest : public ::testing::Test {
protected:
  // The dataset gets its name before the master band refers to it by the same string, and the
  // cells take their values from the fields in brackets. The title memo keeps no frame while both
  // row cells get all four sides, a difference the export test relies on. A fatal assertion here
  // makes GoogleTest skip the test body, so tests may index pages 0 to 2 without checking.
  void SetUp() override {
    ResetRunState();
    data_->SetName(QStringLiteral("brDBDataSet1"));
    data_->SetDataSet(&database_.Query());
    build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 40);
    build_.AddMemo(QStringLiteral("货品一览表"), 20, 0, 300, 40);
    build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 60, 20, QStringLiteral("brDBDataSet1"));
    // The cells touch: the first spans x 20 to 220 and the second starts at 220, so a single
    // vertical line separates them.
    for (TbrMemoView* memo : {build_.AddMemo(QStringLiteral("[name]"), 20, 60, 200, 20),
                              build_.AddMemo(QStringLiteral("[qty]"), 220, 60, 100, 20)})
      memo->FrameTyp = frLeft | frTop | frRight | frBottom;
    ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
    ASSERT_EQ(report_.EMFPages.Count(), 3);
  }
  QString TempFile(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  TTestDialogSink sink_;
  // 130 rows of 20 pixels and the 40-pixel title make 2640 pixels, which fill three pages.
  // Changing the row count or the heights changes the page count that the tests expect.
  ItemsDatabase database_{130};
  TComponent owner_;
  // Handed to owner_ on creation and not deleted here. Members are destroyed in reverse order, so
  // report_ goes before owner_, and database_, whose query the dataset points to, outlives both.
  TbrDBDataSet* data_ = new TbrDBDataSet(&owner_);
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
};

TEST_F(PreparedReportTest, SavedPagesLoadBackEqual) {
  const QString file = TempFile(QStringLiteral("list.brp"));
  report_.SavePreparedReport(file);
  TbrReport loaded;
  loaded.LoadPreparedReport(file);
  ASSERT_EQ(loaded.EMFPages.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const TbrPreparedPage& a = report_.EMFPages.Get(i);
    const TbrPreparedPage& b = loaded.EMFPages.Get(i);
    EXPECT_EQ(std::tuple(a.PaperSize, a.PaperWidth, a.PaperHeight, a.Orientation, a.Bin, a.LayoutMargins),
              std::tuple(b.PaperSize, b.PaperWidth, b.PaperHeight, b.Orientation, b.Bin, b.LayoutMargins));
    EXPECT_EQ(std::tuple(a.MarginLeft, a.MarginTop, a.MarginRight, a.MarginBottom),
              std::tuple(b.MarginLeft, b.MarginTop, b.MarginRight, b.MarginBottom));
    // The raw object bytes are compared, which is stricter than the printed texts below: a changed
    // position or frame would show here even where the text is the same.
    EXPECT_EQ(a.ObjectBytes(), b.ObjectBytes()) << "page " << i;
  }
  EXPECT_EQ(PrintedTexts(loaded), PrintedTexts(report_));
}

// Pages are held packed but the one written into: writing into pages in any
// order, and deleting the one being written, keeps every page's bytes.
TEST_F(PreparedReportTest, PagesWrittenInAnyOrderKeepTheirBytes) {
  TbrEMFPages& pages = report_.EMFPages;
  QByteArray expected[3];
  for (int i = 0; i < 3; ++i) expected[i] = pages.Get(i).ObjectBytes();
  // Pages 0 and 2 are each left and then returned to, so bytes added earlier must survive a switch
  // to another page. In the end page 0 has gained "ac", page 1 "d" and page 2 "be".
  const std::pair<int, const char*> writes[] = {{0, "a"}, {2, "b"}, {0, "c"}, {1, "d"}, {2, "e"}};
  for (const auto& [index, bytes] : writes) {
    TMemoryStream& output = pages.Output(index);
    // Moves to the end first, so that the write appends and does not overwrite objects already on
    // the page.
    output.SetPosition(output.Size());
    output.WriteBuffer(bytes, 1);
    expected[index] += bytes;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages.Get(i).ObjectBytes(), expected[i]) << "page " << i;
  pages.Delete(2);  // the page being written
  // Asking for another page after the delete must not bring back the deleted page's bytes or put
  // them into a remaining page.
  EXPECT_EQ(pages.Output(0).Bytes(), expected[0]);
  EXPECT_EQ(pages.Get(1).ObjectBytes(), expected[1]);
}

TEST_F(PreparedReportTest, DamagedFilesRaiseAndLeaveNoPages) {
  TMemoryStream whole;
  report_.EMFPages.SaveToStream(whole);
  const QByteArray bytes = whole.Bytes();
  // One collection takes every damaged load in turn, so a failed load must also leave it fit for
  // the next one.
  TbrEMFPages pages;
  int loadedWhole = 0;
  // Every cut of the file, and a page count or end offset made huge.
  for (int length = 0; length < bytes.size(); length += 7) {
    TMemoryStream cut;
    cut.WriteBuffer(bytes.constData(), length);
    // Writing leaves the position at the end; without going back to 0 the load would find nothing
    // to read, whatever the cut.
    cut.SetPosition(0);
    try {
      pages.LoadFromStream(cut);
      ++loadedWhole;
    } catch (const EbrTemplateError&) {
      EXPECT_EQ(pages.Count(), 0);
    }
  }
  EXPECT_EQ(loadedWhole, 0) << "no cut file reads as complete";
  // Past the printer name: the page count, the high byte of the first page's
  // end offset, the high byte of its paper width, and the type byte of its
  // first object.
  const int countAt = 5 + (quint8(bytes[2]) | quint8(bytes[3]) << 8);
  // The terms are the sizes of the fields from the page count up to the first object, 41 bytes in
  // all. They must follow the saved layout: a field added to the page header shifts this offset.
  const int firstObjectAt = countAt + 4 + 4 + 2 + 4 + 4 + 1 + 4 + 1 + 16 + 1;
  for (int at : {countAt, countAt + 4 + 3, countAt + 4 + 4 + 2 + 3, firstObjectAt}) {
    QByteArray damaged = bytes;
    // At countAt this hits the low byte of the count, so the file claims 127 pages and holds
    // three.
    damaged[at] = char(0x7F);
    TMemoryStream stream;
    stream.WriteBuffer(damaged.constData(), damaged.size());
    stream.SetPosition(0);
    EXPECT_THROW(pages.LoadFromStream(stream), EbrTemplateError) << "byte " << at;
    EXPECT_EQ(pages.Count(), 0);
  }
  QByteArray compressed = bytes;
  compressed[1] = 1;  // compressed pages cannot be read: an error, not blank pages
  TMemoryStream stream;
  stream.WriteBuffer(compressed.constData(), compressed.size());
  stream.SetPosition(0);
  EXPECT_THROW(pages.LoadFromStream(stream), EbrTemplateError);
}

TEST_F(PreparedReportTest, PageListsNameTheirPagesAndABadOneIsRefused) {
  struct Case {
    const char* list;
    std::vector<int> pages;
  };
  // Lists count pages from 1 and the result counts from 0, so "2-3" gives 1 and 2. An empty list
  // means every page, and spaces around numbers and the dash are ignored. A reversed range, a page
  // past the last, a word and page 0 are refused.
  const Case cases[] = {{"", {0, 1, 2}}, {"2", {1}}, {"1,3", {0, 2}}, {"2-3", {1, 2}}, {" 1 - 2 ", {0, 1}}};
  for (const Case& c : cases) EXPECT_EQ(ParsePageList(QString::fromUtf8(c.list), 3), c.pages) << c.list;
  for (const char* bad : {"3-1", "4", "x", "0"})
    EXPECT_THROW(ParsePageList(QString::fromUtf8(bad), 3), EbrPageListError) << bad;

  const QString file = TempFile(QStringLiteral("none.pdf"));
  EXPECT_THROW(report_.PrintPreparedReport(QStringLiteral("3-1"), file), EbrPageListError);
  EXPECT_FALSE(QFile::exists(file)) << "a list that names no page prints nothing";
}

TEST_F(PreparedReportTest, ThreePagesPrintIntoOnePdf) {
  const QString file = TempFile(QStringLiteral("list.pdf"));
  report_.PrintPreparedReport(QString(), file);
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray content = pdf.readAll();
  // The character after the word Page is part of each pattern, so that the page tree's "/Type
  // /Pages" is not counted as a page.
  EXPECT_TRUE(content.startsWith("%PDF"));
  EXPECT_EQ(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 3)
      << "one PDF page per prepared page";
}

// Memos print in the faces their font names map to on paper, and the PDF's
// text layer reads what they show.
TEST(PdfOutputTest, MemoTextsReadBackInTheirMappedFaces) {
  ResetRunState();
  TTestDialogSink sink;
  TComponent owner;
  TbrReport report(&owner);
  ReportBuilder build(report);
  build.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 300);
  const QStringList texts = {QStringLiteral("小用日页月"), QStringLiteral("BG0005"), QStringLiteral("A4复印纸")};
  QStringList expected;
  int y = 0;
  for (const QString& font : {QStringLiteral("宋体"), QStringLiteral("Arial")})
    for (const QString& text : texts) {
      build.AddMemo(text, 20, y, 300, 30)->Font().SetName(font);
      // Steps of 40 keep the 30-pixel memos apart. The sixth ends at 230, inside the 300-pixel
      // band, and the expected lines follow the same order from top to bottom.
      y += 40;
      expected << text;
    }
  ASSERT_TRUE(report.PrepareReport()) << RunState().ErrorMessage.toStdString();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("memos.pdf"));
  report.PrintPreparedReport(QString(), file);
  EXPECT_EQ(PdfTextLines(file, 1), expected);
  // Two font names give three faces, so at least one name is drawn in more than one face,
  // depending on the text.
  EXPECT_EQ(PdfFontNames(file, 1), QStringList({"LiberationSans", "VelmoraNotoSansCJKsc-Regular",
                                                "VelmoraNotoSerifCJKsc-Regular"}));
}

TEST_F(PreparedReportTest, DrawnPageShowsTheRowFrames) {
  const std::unique_ptr<TBitmap> drawn = DrawnPage(report_, 0);
  TBitmap& bitmap = *drawn;
  bitmap.ToImage().save(TempFile(QStringLiteral("page1.png")));
  // The first row starts below the 40-pixel title: its top frame line and the line between the two cells.
  const int rowTop = MarginY + 40;
  EXPECT_EQ(bitmap.Canvas()->Pixels(120, rowTop), clBlack);
  EXPECT_EQ(bitmap.Canvas()->Pixels(20 + 200, rowTop + 10), clBlack);
  EXPECT_EQ(bitmap.Canvas()->Pixels(120, rowTop + 5), clWhite) << "inside the cell, away from the text";
  EXPECT_EQ(bitmap.Canvas()->Pixels(120, 1060), clWhite) << "nothing below the last row";
}

}  // namespace

namespace {

TEST(DictionaryFileTest, SavedDictionaryLoadsBackAndAShortFileLeavesItEmpty) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("items.brd"));
  TbrReport report;
  // The first variable has a leading space and an empty value; both must come back unchanged for
  // the dictionaries to compare equal.
  report.Dictionary.Variables = {{QStringLiteral(" 单据"), QString()}, {QStringLiteral("合计"), QStringLiteral("[qty] * 2")}};
  report.Dictionary.Aliases = {{QStringLiteral("Items.qty"), QStringLiteral("数量")}};
  report.DataDictionary().SaveToFile(file);

  TbrReport loaded;
  loaded.DataDictionary().LoadFromFile(file);
  EXPECT_EQ(loaded.Dictionary, report.Dictionary);

  // The same object loads the shortened file while still holding the entries of the good load, so
  // the check below shows that a failed load keeps neither old nor partly read variables.
  QFile::resize(file, QFile(file).size() - 3);
  EXPECT_ANY_THROW(loaded.DataDictionary().LoadFromFile(file));
  EXPECT_TRUE(loaded.Dictionary.Variables.isEmpty());
}

}  // namespace

namespace {

// Keeps what reached it, in order.
class RecordingFilter : public TbrExportFilter {
public:
  TModalResult ShowModal() override { return answer; }
  void OnBeginPage() override { log << QStringLiteral("page"); }
  void OnData(int x, int y, TbrView& view) override {
    log << QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(view.Memo->Text().trimmed());
  }
  // Logs the frame bits as a number, so a line with all four sides reads 15 and one without a
  // frame reads 0.
  void OnText(const TRect&, int, int, const QString& text, std::uint16_t frame, TbrView&) override {
    log << QStringLiteral("line %1 %2").arg(text).arg(frame);
  }
  TModalResult answer = mrOk;
  QStringList log;
};

TEST_F(PreparedReportTest, ExportReplaysEveryObjectPageByPageUnlessTheFilterDeclines) {
  const QString file = TempFile(QStringLiteral("list.out"));
  RecordingFilter declining;
  declining.answer = mrCancel;
  report_.ExportTo(declining, file);
  EXPECT_TRUE(declining.log.isEmpty());
  EXPECT_FALSE(QFile::exists(file));

  RecordingFilter filter;
  report_.ExportTo(filter, file);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(filter.log.count(QStringLiteral("page")), 3);
  // Three page entries, then two for each object: one from OnData and one from OnText, since every
  // memo here holds a single line.
  EXPECT_EQ(filter.log.size(), 3 + 2 * static_cast<int>(PrintedTexts(report_).size())) << "each object and its line";
  // The title memo sits at 0 in its band and is reported at y 30; the first row lies 40 pixels
  // lower, at 70, which is the title's height.
  EXPECT_EQ(filter.log.mid(0, 5),
            QStringList({"page", "20,30 货品一览表", "line 货品一览表 0", "20,70 货品1", "line 货品1 15"}));
  // The filter is a local of this test, so a pointer kept by the report would dangle once the test
  // ends.
  EXPECT_EQ(report_.ExportFilter, nullptr);
}

TEST_F(PreparedReportTest, HitTestGivesTheObjectUnderThePointToItsHandler) {
  QStringList clicked;
  report_.OnObjectClick = [&](TbrView* view) { clicked << view->Memo->Text().trimmed(); };
  TCursor cursor = crDefault;
  // 45 pixels down is 5 pixels into the first row, and x 230 falls in the quantity cell that
  // starts at 220. The handler therefore gets the memo showing "1", the first item's quantity.
  EXPECT_TRUE(report_.HitTest(0, Point(MarginX + 230, MarginY + 45), true, cursor));
  EXPECT_FALSE(report_.HitTest(0, Point(700, 1060), true, cursor)) << "below the last row";
  EXPECT_FALSE(report_.HitTest(0, Point(MarginX + 10, MarginY + 45), false, cursor)) << "no hover handler";
  EXPECT_EQ(clicked, QStringList({"1"}));
}

// A stand-in that changes every byte, so that a page read without it cannot pass for one.
class InvertingCompressor : public TbrCompressor {
public:
  InvertingCompressor() { Enabled = true; }
  void Compress(TStream& source, TStream& destination) override { Invert(source, destination); }
  void Decompress(TStream& source, TStream& destination) override { Invert(source, destination); }

private:
  // Inverting twice restores the byte, as 0x1F becomes 0xE0 and then 0x1F again, so one routine
  // serves both directions. It reads from the source's current position to its end and leaves
  // anything before that alone.
  static void Invert(TStream& source, TStream& destination) {
    while (source.Position() < source.Size()) destination.WriteByte(~source.ReadByte());
  }
};

TEST_F(PreparedReportTest, PagesPassThroughTheInstalledCompressor) {
  const QString file = TempFile(QStringLiteral("packed.brp"));
  SetPageCompressor(std::make_unique<InvertingCompressor>());
  report_.SavePreparedReport(file);
  TbrReport loaded;
  loaded.LoadPreparedReport(file);
  EXPECT_EQ(PrintedTexts(loaded), PrintedTexts(report_));
  // Removes the compressor for the check below and also for later tests, which expect that
  // compressed pages cannot be read.
  SetPageCompressor(nullptr);
  // The report still holds the pages of the first load here, so the count of 0 afterwards shows
  // that the failed load dropped them.
  EXPECT_THROW(loaded.LoadPreparedReport(file), EbrTemplateError) << "no compressor to undo it";
  EXPECT_EQ(loaded.EMFPages.Count(), 0);
}

}  // namespace

namespace {

TEST(ExportTest, LinesOfAFramedMemoShowTheFrameSidesOfTheirPlace) {
  QTemporaryDir dir;
  TTestDialogSink sink;
  TbrReport report;
  ReportBuilder build(report);
  build.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 60);
  build.AddMemo(QStringLiteral("甲\r\n乙\r\n丙"), 20, 0, 100, 60)->FrameTyp = frLeft | frTop | frRight | frBottom;
  ASSERT_TRUE(report.PrepareReport());
  RecordingFilter filter;
  report.ExportTo(filter, dir.filePath(QStringLiteral("lines.out")));
  const int all = frLeft | frTop | frRight | frBottom;
  // The first two entries, the page and the memo itself, are skipped. Only the first line keeps
  // the top side and only the last keeps the bottom, so the three lines together form one box with
  // no lines across it.
  EXPECT_EQ(filter.log.mid(2), QStringList({QStringLiteral("line 甲 %1").arg(all & ~frBottom),
                                            QStringLiteral("line 乙 %1").arg(all & ~frBottom & ~frTop),
                                            QStringLiteral("line 丙 %1").arg(all & ~frTop)}));
}

}  // namespace
