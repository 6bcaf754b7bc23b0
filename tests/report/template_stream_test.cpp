/*
 * Carries report templates through their binary stream and back, compares them with byte layouts
 * written by hand, and feeds the loader damaged and older streams. FillTemplate builds the sample
 * report, Saved and Load move it through memory, and ValidTemplate gives the bytes that the damage
 * tests start from. FirstObjectAt walks those bytes to the first object record, where most of the
 * aimed damage is done. Load lets errors out as exceptions, while LoadFromFile answers with a
 * result and an error box, so the tests that expect a box put a TTestDialogSink in place first.
 */
#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/picture.h"
#include "report/engine/globals.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/report_template.h"
#include "report/objects/band_view.h"
#include "report/objects/line_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report/objects/sub_report_view.h"
#include "report/printing/prepared_pages.h"
#include "report/stream/template_error.h"
#include "tests/support/open_roads.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace {

// The page takes ownership of the object, so the returned pointer is good only as long as the page
// keeps it. The cast needs no check because the object was made as a T just above.
template <class T>
T* AddObject(TbrPage* page, const QString& name) {
  auto object = std::make_unique<T>();
  object->Name = name;
  return static_cast<T*>(page->Add(std::move(object)));
}

// Expects a report without pages: the tests look for the filled pages at index 0 and 1, and for
// the memo, band and picture at 0, 1 and 2 on the first page. Adding something in between shifts
// those indexes and the offsets that the damage cases use.
void FillTemplate(TbrReportTemplate& report) {
  report.PrintToDefault = true;
  report.DoublePass = true;
  TbrPage* page = report.Pages().GetPage(report.Pages().Add());
  page->Name = QStringLiteral("Page1");
  page->MarginLeft = 30;
  page->Script->Add(QStringLiteral("CURY := 0"));
  TbrPage* second = report.Pages().GetPage(report.Pages().Add());
  second->Name = QStringLiteral("对话框");
  second->PageType = ptDialog;
  second->Caption = QStringLiteral("查询");

  auto* memo = AddObject<TbrMemoView>(page, QStringLiteral("Memo1"));
  memo->SetBounds(10, 20, 300, 40);
  // The line break makes two memo lines, so the stored list has a separator as well as an end.
  memo->Memo->SetText(QStringLiteral("单位：[dwmc]\r\n合计 [SUM([Qty])]"));
  memo->Script->Add(QStringLiteral("Memo1.Visible := True"));
  memo->FrameTyp = frLeft | frTop;
  // Not a whole number, so it is stored in thousandths, as 500.
  memo->FrameWidth = 0.5f;
  memo->FrameStyle = 5;
  memo->FillColor = 0xC0C0C0;
  memo->FormatString = QStringLiteral("#,##0.00");
  memo->Font().SetName(QStringLiteral("宋体"));
  memo->Font().SetSize(12);
  memo->Font().SetStyle(fsBold | fsUnderline);
  memo->Alignment = maCenter | maMiddle;
  memo->HighlightCondition = QStringLiteral("[Qty] < 0");
  memo->LineSpacing = 4;
  memo->CharSpacing = 1;
  memo->Restrictions = rfDontMove;
  memo->Tag = QStringLiteral("[Tag]");
  memo->BandAlign = baCenter;

  auto* band = AddObject<TbrBandView>(page, QStringLiteral("主项数据1"));
  band->SetBandType(btMasterData);
  band->SetBounds(0, 100, 700, 30);
  // For a band this field holds the data source; the read-back test asks for it through
  // DataSource().
  band->FormatString = QStringLiteral("brDBDataSet1");
  band->ChildBand = QStringLiteral("Child1");
  band->Columns = 2;
  band->FrameWidth = 3;

  auto* picture = AddObject<TbrPictureView>(page, QStringLiteral("Picture1"));
  picture->SetBounds(400, 10, 60, 40);
  TBitmap bitmap(6, 4);
  bitmap.Canvas()->SetPixels(1, 1, clRed);
  picture->Picture().SetGraphic(&bitmap);
  picture->BlobType = btJPG;

  auto* line = AddObject<TbrLineView>(second, QStringLiteral("Line1"));
  line->SetBounds(5, 5, 200, 0);
  line->FrameWidth = 20;  // a whole width above 10 must survive the file

  auto* sub = AddObject<TbrSubReportView>(second, QStringLiteral("SubReport1"));
  sub->SubPage = 1;

  // The leading space belongs to the first name and must survive, since the test compares whole
  // dictionaries.
  report.Dictionary.Variables = {{QStringLiteral(" 单位"), QString()}, {QStringLiteral("dwmc"), QStringLiteral("'Velmora'")}};
  report.Dictionary.Aliases = {{QStringLiteral("brDBDataSet1"), QStringLiteral("货品")}};
}

// Comparing two of these byte arrays is how the tests tell whether a report changed, so a field
// that the writer leaves out goes unnoticed here.
QByteArray Saved(TbrReportTemplate& report) {
  TMemoryStream stream;
  report.SaveToStream(stream);
  return stream.Bytes();
}

void Load(TbrReportTemplate& report, const QByteArray& bytes) {
  TBytesStream stream(bytes);
  report.LoadFromStream(stream);
}

class TemplateStreamTest : public ::testing::Test {
protected:
  void SetUp() override { ResetRunState(); }
};

// The byte comparison finds what the reader drops or alters. The field checks after it are still
// needed: a field that neither writer nor reader handles would give equal bytes on both sides.
TEST_F(TemplateStreamTest, ReadsBackEveryFieldAndWritesTheSameBytes) {
  TbrReportTemplate original;
  FillTemplate(original);
  const QByteArray bytes = Saved(original);

  TbrReportTemplate copy;
  Load(copy, bytes);
  EXPECT_EQ(Saved(copy), bytes);

  EXPECT_TRUE(copy.PrintToDefault);
  EXPECT_TRUE(copy.DoublePass);
  ASSERT_EQ(copy.Pages().Count(), 2);
  const TbrPage* page = copy.Pages().GetPage(0);
  EXPECT_EQ(page->Name, QStringLiteral("Page1"));
  EXPECT_EQ(page->MarginLeft, 30);
  // Text() ends each line with CRLF, the last one too.
  EXPECT_EQ(page->Script->Text(), QStringLiteral("CURY := 0\r\n"));
  // FillTemplate sets neither paper nor bin, so these two check that a new page's defaults come
  // through the stream.
  EXPECT_EQ(page->PaperWidth, 2100);
  EXPECT_EQ(page->Bin, DefaultPageBin);
  EXPECT_EQ(copy.Pages().GetPage(1)->Caption, QStringLiteral("查询"));
  EXPECT_EQ(copy.Pages().GetPage(1)->PageType, ptDialog);

  ASSERT_EQ(page->Count(), 3);
  auto* memo = dynamic_cast<TbrMemoView*>(page->Object(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Name, QStringLiteral("Memo1"));
  EXPECT_EQ(memo->Memo->Get(0), QStringLiteral("单位：[dwmc]"));
  EXPECT_EQ(memo->Script->Count(), 1);
  EXPECT_FLOAT_EQ(memo->FrameWidth, 0.5f);
  EXPECT_EQ(memo->FrameStyle, 5);
  EXPECT_EQ(memo->FillColor, 0xC0C0C0);
  EXPECT_EQ(memo->FormatString, QStringLiteral("#,##0.00"));
  EXPECT_EQ(memo->Font().Name(), QStringLiteral("宋体"));
  EXPECT_EQ(memo->Font().Size(), 12);
  EXPECT_EQ(memo->Font().Style(), TFontStyles(fsBold | fsUnderline));
  EXPECT_EQ(memo->Alignment, maCenter | maMiddle);
  EXPECT_EQ(memo->HighlightCondition, QStringLiteral("[Qty] < 0"));
  EXPECT_EQ(memo->LineSpacing, 4);
  EXPECT_EQ(memo->CharSpacing, 1);
  EXPECT_EQ(memo->Restrictions, rfDontMove);
  EXPECT_EQ(memo->Tag, QStringLiteral("[Tag]"));
  EXPECT_EQ(memo->BandAlign, baCenter);

  auto* band = dynamic_cast<TbrBandView*>(page->Object(1));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetBandType(), btMasterData);
  EXPECT_EQ(band->DataSource(), QStringLiteral("brDBDataSet1"));
  EXPECT_EQ(band->ChildBand, QStringLiteral("Child1"));
  EXPECT_EQ(band->Columns, 2);
  EXPECT_FLOAT_EQ(band->FrameWidth, 3.0f);
  // FillTemplate never sets these flags; they come with the new band and must be stored like set
  // ones.
  EXPECT_EQ(band->Flags, bfOnFirstPage | bfOnLastPage);

  auto* picture = dynamic_cast<TbrPictureView*>(page->Object(2));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Picture().Width(), 6);
  EXPECT_EQ(picture->BlobType, btJPG);

  const TbrPage* second = copy.Pages().GetPage(1);
  ASSERT_EQ(second->Count(), 2);
  // 20 is above 10, so it goes through the file as 20000 thousandths.
  EXPECT_FLOAT_EQ(second->Object(0)->FrameWidth, 20.0f);
  EXPECT_EQ(dynamic_cast<TbrSubReportView*>(second->Object(1))->SubPage, 1);
  EXPECT_EQ(copy.Dictionary, original.Dictionary);
}

// Objects follow the page records; the empty dictionary (15 bytes) ends the stream.
constexpr int EmptyDictionaryBytes = 15;

// A counted field is a two-byte length, the text and one closing byte: "Page1" takes 2 + 5 + 1 = 8
// bytes, which is 3 plus the length. The same sum fits a line in a list, whose closing byte is a
// separator or the end. Nothing is checked against the array's size, so pass undamaged bytes.
int CountedFieldEnd(const QByteArray& bytes, int at) {
  return at + 3 + qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Walks the page records (tag, 50 fixed bytes, name, border, caption, 21
// fixed bytes, script) up to the first object record.
int FirstObjectAt(const QByteArray& bytes) {
  // One byte of version, two flags of two bytes each, and the printer as a counted string of one
  // character: 1 + 4 + 4.
  int at = 9;  // version, two flags, the virtual printer
  // The cast matters where char is signed: the tag would then read as -1 and never equal 0xFF. An
  // object type or the dictionary's 0xFE ends the walk.
  while (static_cast<unsigned char>(bytes[at]) == 0xFF) {
    // For a page named "Page1" at offset 9, the name starts at 60 and ends at 68, and the border
    // byte moves on to 69.
    at = CountedFieldEnd(bytes, at + 1 + 50) + 1;
    at = CountedFieldEnd(bytes, at) + 21;
    const int lines = qFromLittleEndian<quint16>(bytes.constData() + at);
    at += 2;
    // A list without lines still has its closing zero; with lines, the last line's closing byte is
    // that zero and the loop below has counted it.
    if (lines == 0) ++at;
    for (int i = 0; i < lines; ++i) at = CountedFieldEnd(bytes, at);
  }
  return at;
}

// The spaces in the text just group the digits and are taken out before decoding.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

TEST_F(TemplateStreamTest, EmptyOnePageReportHasTheStoredByteLayout) {
  TbrReportTemplate report;
  report.Pages().Add();
  report.Pages().GetPage(0)->Name = QStringLiteral("Page1");
  // Numbers are little-endian: 34 08 00 00 is 0x0834, or 2100. The page record ends at offset 100,
  // and the dictionary's 15 bytes bring the total to 115. The caption "Form" is a default, as the
  // test sets none.
  const QByteArray expected =
      Hex("18 0000 0000 0100 0100"                      // version, flags, the virtual printer
          "FF FFFFFFFF 09000000 34080000 9A0B0000"      // page: marker, A4, 2100 x 2970
          "00000000 00000000 00000000 00000000 00"      // margins, orientation
          "FFFFFFFF 0000 FFFF 01000000 00000000 00"     // bin, flags, columns, gap, type
          "0500 5061676531 00 03 0400 466F726D 00"      // "Page1", border, "Form"
          "0F000080 DC000000 78000000 7C010000 2C010000 04 000000"
          "FE FEFF 00000000 00000000 00000000");        // the empty dictionary
  // Compared as spaced hex, so a failure prints readable bytes.
  EXPECT_EQ(Saved(report).toHex(' '), expected.toHex(' '));
}

// An object record opens with its type, its page index, a four-byte record end, the counted name
// and a record version. The end is an offset from the start of the stream, not a length, so
// anything put in front of a record makes it wrong.
TEST_F(TemplateStreamTest, ObjectFramingCarriesPageIndexAndRecordEnd) {
  TbrReportTemplate report;
  TbrPage* page = report.Pages().GetPage(report.Pages().Add());
  auto* line = AddObject<TbrLineView>(page, QStringLiteral("L"));
  line->FrameWidth = 1.5f;
  const QByteArray bytes = Saved(report);
  const int at = FirstObjectAt(bytes);
  ASSERT_EQ(bytes.mid(at, 2), Hex("04 00")) << "type 4 on page 0";
  // Type and page, the record end, then five bytes: the name "L" with its length and zero takes
  // four, the record version one.
  const QByteArray framing = bytes.mid(at, 2 + 4 + 3 + 2);
  const int end = qFromLittleEndian<qint32>(framing.constData() + 2);
  ASSERT_LT(end, bytes.size());
  EXPECT_EQ(bytes.at(end), char(0xFE)) << "the record end points at the dictionary";
  EXPECT_EQ(framing.mid(6), Hex("0100 4C 00 02")) << "name, record version";
  // 1500 is 0x05DC, stored low byte first.
  EXPECT_NE(bytes.indexOf(Hex("DC050000")), -1) << "1.5 pixels stored as 1500";
}

// No bytes at all is no error, unlike a stream cut off partway, and the page added before is still
// there.
TEST_F(TemplateStreamTest, EmptyStreamLoadsAsEmptyReportWithoutError) {
  TbrReportTemplate report;
  report.Pages().Add();
  Load(report, QByteArray());
  EXPECT_EQ(report.Pages().Count(), 1);
}

TEST_F(TemplateStreamTest, MissingFileLoadsNothingAndKeepsTheFileName) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("list.brf"));
  TbrReportTemplate report;
  FillTemplate(report);
  report.SaveToFile(file);
  TbrReportTemplate loaded;
  // A file that does not exist gives false and changes neither name nor pages; the same object can
  // then load the real file.
  EXPECT_FALSE(loaded.LoadFromFile(dir.filePath(QStringLiteral("none.brf"))));
  EXPECT_EQ(loaded.FileName, QStringLiteral("Untitled"));
  EXPECT_EQ(loaded.Pages().Count(), 0);
  EXPECT_TRUE(loaded.LoadFromFile(file));
  EXPECT_EQ(loaded.FileName, file);
  EXPECT_EQ(loaded.Pages().Count(), report.Pages().Count());
}

// With an empty dictionary, the last 15 bytes of the stream.
QByteArray ValidTemplate() {
  TbrReportTemplate report;
  FillTemplate(report);
  // Without entries the dictionary has a fixed length, which lets the damage cases cut it off by a
  // plain byte count.
  report.Dictionary.Clear();
  return Saved(report);
}

// One way to spoil a stream. The damage function gets its own copy of the valid bytes and returns
// what is to be loaded; the name also becomes part of the test's name, so it must stay unique in
// the table.
struct HostileCase {
  const char* name;
  std::function<QByteArray(QByteArray)> damage;
};

class HostileTemplateTest : public ::testing::TestWithParam<HostileCase> {};

// Stored templates are written back from what a failed load leaves.
TEST_P(HostileTemplateTest, RaisesOneClearErrorAndLeavesTheReportAsItWas) {
  // This suite does not derive from TemplateStreamTest, whose SetUp would do this.
  ResetRunState();
  TbrReportTemplate report;
  FillTemplate(report);
  // Makes the open report differ from the one being loaded. Were both the same, a load that
  // replaced the page before failing would go unseen.
  report.Pages().GetPage(0)->Name = QStringLiteral("Open");
  const QByteArray before = Saved(report);
  const QByteArray bytes = GetParam().damage(ValidTemplate());
  EXPECT_THROW(Load(report, bytes), EbrTemplateError) << GetParam().name;
  EXPECT_EQ(Saved(report), before) << GetParam().name;
}

// Offsets count from the first object record: 0 is the type, 1 the page index, 2 to 5 the record
// end. Version 25 is one above the 24 that the writer stores. A cut at 40 falls inside the first
// page's fixed bytes, which run from 10 to 59.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileTemplateTest,
    ::testing::Values(
        HostileCase{"newer version", [](QByteArray b) { b[0] = 25; return b; }},
        HostileCase{"truncated in a page", [](QByteArray b) { return b.left(40); }},
        HostileCase{"truncated in an object", [](QByteArray b) { return b.left(FirstObjectAt(b) + 30); }},
        HostileCase{"unknown section", [](QByteArray b) { b[FirstObjectAt(b)] = char(0x20); return b; }},
        HostileCase{"page index past the pages", [](QByteArray b) { b[FirstObjectAt(b) + 1] = 7; return b; }},
        HostileCase{"record end pointing back", [](QByteArray b) {
          // Offset 3 lies before the record itself; following it would send the reader back over
          // bytes already read.
          const qint32 back = 3;
          b.replace(FirstObjectAt(b) + 2, 4, reinterpret_cast<const char*>(&back), 4);
          return b;
        }},
        HostileCase{"record end past the file", [](QByteArray b) {
          const qint32 far = 0x7FFFFFF0;
          b.replace(FirstObjectAt(b) + 2, 4, reinterpret_cast<const char*>(&far), 4);
          return b;
        }},
        HostileCase{"huge dictionary count", [](QByteArray b) {
          // Takes off the three zero numbers but keeps the dictionary's first three bytes, then
          // puts 2147483647 in place of the first number, with nothing behind it.
          b.chop(12);
          return b + Hex("FFFFFF7F");
        }},
        HostileCase{"dictionary ending after its variables", [](QByteArray) {
          // Ignores the bytes passed in, because ValidTemplate has emptied the dictionary and this
          // case needs a filled one.
          TbrReportTemplate full;
          FillTemplate(full);
          full.Dictionary.Variables = {{QStringLiteral("单位"), QString()}, {QStringLiteral(" dwmc"), QString()}};
          return Saved(full).chopped(4);
        }}),
    [](const auto& info) {
      // Test names may hold just letters, digits and underscores, so "newer version" becomes
      // "newer_version". The cast keeps isalnum from getting a negative value.
      std::string name = info.param.name;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Memo font sizes no font has; scaling the first to pixels once overflowed.
class HostileFontSizeTest : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(HostileFontSizeTest, IsRefusedAndTheMemoKeepsItsDefaultFont) {
  QByteArray bytes = ValidTemplate();
  const QByteArray fontName = GbkEncode(QStringLiteral("宋体")) + '\0';
  // The size is the four bytes right behind the font name's zero, so the zero is part of the
  // search text. Starting at the first object makes the memo's font the first match.
  const int at = bytes.indexOf(fontName, FirstObjectAt(bytes)) + fontName.size();
  const std::int32_t size = qToLittleEndian(GetParam());
  bytes.replace(at, 4, reinterpret_cast<const char*>(&size), 4);
  TbrReportTemplate report;
  Load(report, bytes);  // the memo's record end lets reading go on
  auto* memo = dynamic_cast<TbrMemoView*>(report.Pages().GetPage(0)->Object(0));
  ASSERT_NE(memo, nullptr);
  // The expected size is asked of a new memo, so the test holds if the default changes.
  EXPECT_EQ(memo->Font().Size(), TbrMemoView().Font().Size());
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFontSizeTest,
                         ::testing::Values(-1610612736, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max(), 1639));

// Frame widths as set, and as they load back: whole widths up to 10 are
// stored as they are, others in thousandths; a negative width reads as none
// and one beyond 100 pixels (slow to draw) as 100.
class FrameWidthTest : public ::testing::TestWithParam<std::pair<float, float>> {};

// Equal bytes on the second save mean that the writer keeps to the limits as well: 100.5 loads as
// 100, and both must be stored alike. Otherwise opening and saving a template would change it.
TEST_P(FrameWidthTest, LoadsBackAsStoredAndSavesTheSameBytesAgain) {
  TbrReportTemplate original;
  AddObject<TbrMemoView>(original.Pages().GetPage(original.Pages().Add()), QStringLiteral("Memo1"))->FrameWidth =
      GetParam().first;
  const QByteArray bytes = Saved(original);
  TbrReportTemplate loaded;
  Load(loaded, bytes);
  EXPECT_FLOAT_EQ(loaded.Pages().GetPage(0)->Object(0)->FrameWidth, GetParam().second);
  EXPECT_EQ(Saved(loaded), bytes);
}

// The two largest widths check the conversion to a stored integer: 2147483.75 in thousandths is
// 2147483750, just above the 32-bit maximum of 2147483647, and 3e9 is above it even unscaled.
INSTANTIATE_TEST_SUITE_P(Table, FrameWidthTest,
                         ::testing::Values(std::pair(0.5f, 0.5f), std::pair(2.0f, 2.0f), std::pair(20.0f, 20.0f),
                                           std::pair(-1.5f, 0.0f), std::pair(-1.0f, 0.0f),
                                           std::pair(100.5f, 100.0f), std::pair(2147483.75f, 100.0f),
                                           std::pair(3e9f, 100.0f)));

TEST_F(TemplateStreamTest, BrokenRecordWithAValidEndIsSkippedAndReadingGoesOn) {
  QByteArray bytes = ValidTemplate();
  // The name length follows the type, the page index and the record end, so it sits at offset 6.
  // The two bytes make it 0x7FFF, or 32767.
  const int memo = FirstObjectAt(bytes);
  bytes[memo + 6] = char(0xFF);  // the memo's name length now runs past its record
  bytes[memo + 7] = char(0x7F);
  TbrReportTemplate report;
  Load(report, bytes);
  // The damaged memo still counts as an object, so the band stays at index 1. The intact record
  // end tells the reader where the band starts; the cases with a bad end are refused as a whole.
  EXPECT_EQ(report.Pages().GetPage(0)->Count(), 3);
  EXPECT_EQ(report.Pages().GetPage(0)->Object(1)->Name, QStringLiteral("主项数据1"));
}

TEST_F(TemplateStreamTest, ObjectsOnPagesPastTheIndexRangeAreRefusedRatherThanMisplaced) {
  TbrReportTemplate report;
  // The page index is a single byte, 0 to 255. With 257 pages the last has index 256, which would
  // be stored as 0 and put the object on the first page.
  for (int i = 0; i < 257; ++i) report.Pages().Add();
  AddObject<TbrLineView>(report.Pages().GetPage(256), QStringLiteral("Late"));
  TMemoryStream stream;
  EXPECT_THROW(report.SaveToStream(stream), EbrTemplateError);
}

// The valid template with an object of the unregistered add-in class "TbrNone".
QByteArray WithUnknownAddIn() {
  // The add-in record has to stand before the dictionary, which ends the stream, so the empty
  // dictionary is cut off and put back behind it.
  QByteArray bytes = ValidTemplate();
  bytes.chop(EmptyDictionaryBytes);
  // The type, the counted class name with its zero, and page 0.
  QByteArray addIn = Hex("0A 0700") + QByteArray("TbrNone") + Hex("00 00");
  // Computed before addIn grows: 12 bytes so far, 4 for the end itself and 3 for an empty counted
  // name. The result is the offset at which the dictionary starts again.
  const int end = bytes.size() + addIn.size() + 4 + 3;
  addIn += QByteArray(reinterpret_cast<const char*>(&end), 4) + Hex("000000");
  return bytes + addIn + Hex("FE FEFF 00000000 00000000 00000000");
}

TEST_F(TemplateStreamTest, UnknownAddInClassesAreListedAndTheOthersLoad) {
  TbrReportTemplate report;
  try {
    Load(report, WithUnknownAddIn());
    // FAIL returns from the test, so the check below is reached only by way of the catch.
    FAIL() << "the missing class is reported";
  } catch (const EClassNotFound& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("TbrNone\r")));
  }
  // The error comes after the rest is read: the three known objects are on the page although Load
  // raised.
  EXPECT_EQ(report.Pages().GetPage(0)->Count(), 3);
}

// The load users reach shows the error box once and never raises.
TEST_F(TemplateStreamTest, LoadingAFileShowsTheErrorBoxOnce) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bad.brf"));
  QByteArray newer = ValidTemplate();
  newer[0] = 25;
  const struct {
    QByteArray bytes;
    bool loaded;
    QString text;
  } cases[] = {
      {newer, false, QStringLiteral("不支持的BRF格式")},
      {ValidTemplate().left(40), false, QStringLiteral("不支持的BRF格式")},
      {WithUnknownAddIn(), true,
       QStringLiteral("Report contains the following non-plugged components:\rTbrNone\rYou must include these "
                      "components into your project.")},
  };
  for (const auto& c : cases) {
    // One path serves the three cases; opening for writing empties it, and it is closed before the
    // load so that the bytes are on disk.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    // A new sink for each case, so the count of one box belongs to this load alone.
    TTestDialogSink sink;
    TbrReportTemplate report;
    FillTemplate(report);
    const QByteArray before = Saved(report);
    // A missing add-in class still counts as loaded, box or not, and the report takes the file's
    // name. A refused file leaves both content and name alone.
    EXPECT_EQ(report.LoadFromFile(file), c.loaded) << c.text.toStdString();
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.Calls[0].Text, c.text);
    EXPECT_EQ(sink.Calls[0].Caption, QStringLiteral("错误"));
    EXPECT_EQ(sink.Calls[0].Type, mtError);
    if (!c.loaded) {
      EXPECT_EQ(Saved(report), before) << "what was open stays";
      EXPECT_EQ(report.FileName, QStringLiteral("Untitled"));
    } else {
      EXPECT_EQ(report.FileName, file);
    }
  }
}

// A stream of the first writers: no version byte, old string forms, no names.
TEST_F(TemplateStreamTest, ReadsStreamsWithoutVersionByteAsTheOldestForm) {
  // The first byte is 00, where later streams have their version. The printer is a plain
  // zero-ended string without a length.
  QByteArray bytes = Hex("0000 0000") + QByteArray("P") + Hex("00");  // flags, printer "P"
  bytes += Hex("FF 09000000 34080000 9A0B0000 00000000 00000000 00000000 00000000 00");
  bytes += QByteArray(6, '\0') + Hex("0000 FFFF 01000000 00000000");   // gap, flags, columns, gap
  // A memo on page 0: geometry, flags 0, frame, colours, format, old-form strings and lists.
  bytes += Hex("00 00 0A000000 0A000000 64000000 14000000 0000 0000 01000000 00000000 0000 FFFFFF1F");
  // A zero-ended empty format string, then the memo as one string whose lines part at 0D. The
  // stream ends after the memo, without a dictionary, and that must be accepted.
  bytes += Hex("00020000") + Hex("00") + QByteArray("ab") + Hex("0D") + QByteArray("cd") + Hex("00");
  bytes += QByteArray("Arial") + Hex("00 0A000000 0000 00000000 00000000 0000");
  bytes += Hex("0200 00000000 FFFFFF00") + Hex("00");  // highlight, condition
  TbrReportTemplate report;
  Load(report, bytes);
  ASSERT_EQ(report.Pages().Count(), 1);
  // The stream has no names for page or memo, so the loader has to make them up.
  EXPECT_EQ(report.Pages().GetPage(0)->Name, QStringLiteral("Page1"));
  ASSERT_EQ(report.Pages().GetPage(0)->Count(), 1);
  auto* memo = dynamic_cast<TbrMemoView*>(report.Pages().GetPage(0)->Object(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Name, QStringLiteral("Memo1"));
  EXPECT_EQ(memo->Memo->CommaText(), QStringLiteral("ab,cd"));
  // The stored flags are 0; the loader adds the wrapping for streams this old.
  EXPECT_TRUE(memo->Flags & mfWordWrap) << "version 21 memos wrap";
  EXPECT_EQ(memo->Font().Name(), QStringLiteral("Arial"));
}

}  // namespace

namespace {

// Builds the stored form that CountedFieldEnd steps over. The length has two bytes, so the text
// must stay below 65536 bytes.
QByteArray Counted(const QByteArray& text) {
  const quint16 size = static_cast<quint16>(text.size());
  return QByteArray(reinterpret_cast<const char*>(&size), 2) + text + QByteArray(1, '\0');
}

// Version 23: counted strings and lists, names and scripts, but no record
// ends, record versions, dialog fields or spacing.
TEST_F(TemplateStreamTest, ReadsVersion23WithNamesAndScriptsButNoRecordEnds) {
  // 17 hex is version 23, and the FFFF flag is the PrintToDefault checked at the end.
  QByteArray bytes = Hex("17 FFFF 0000") + Counted("\x01");
  bytes += Hex("FF 0B000000 94050000 34080000 00000000 00000000 00000000 00000000 01 0000 FFFF 01000000 00000000");
  bytes += Hex("00 00") + Counted("Title");
  // The geometry is followed by flags 2, the frame sides, and the width 2 as a whole number.
  bytes += Hex("0A000000 0A000000 64000000 14000000 0200 0F00 02000000 FF000000 0000 FFFFFF1F");
  bytes += Hex("2E020000") + Counted("") + Hex("0100 0300") + QByteArray("x+1") + Hex("00");
  // One script line of five characters, then two zero bytes that make the memo invisible.
  bytes += Hex("0100 0500") + QByteArray("A:=1;") + Hex("00") + Hex("0000");  // script, invisible
  // The last two bytes are the charset: 86 hex is 134.
  bytes += Counted("Arial") + Hex("0A000000 0200 00000000 00000000 8600");
  bytes += Hex("0200 00000000 FFFFFF00") + Counted("");
  bytes += Hex("FE FEFF 00000000 00000000 00000000");
  TbrReportTemplate report;
  Load(report, bytes);
  ASSERT_EQ(report.Pages().Count(), 1);
  const TbrPage* page = report.Pages().GetPage(0);
  EXPECT_EQ(page->PaperSize, 11);
  EXPECT_EQ(page->Orientation, 1);
  EXPECT_EQ(page->Name, QStringLiteral("Page1"));
  ASSERT_EQ(page->Count(), 1);
  auto* memo = dynamic_cast<TbrMemoView*>(page->Object(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Name, QStringLiteral("Title"));
  EXPECT_EQ(memo->Memo->Get(0), QStringLiteral("x+1"));
  EXPECT_EQ(memo->Script->Get(0), QStringLiteral("A:=1;"));
  EXPECT_FALSE(memo->Visible);
  EXPECT_FLOAT_EQ(memo->FrameWidth, 2.0f);
  EXPECT_EQ(memo->Font().Charset(), 134) << "read from the stream from version 23 on";
  // Exactly the stored value: nothing is added at this version.
  EXPECT_EQ(memo->Flags, 2);
  EXPECT_EQ(memo->LineSpacing, 2) << "no spacing fields before version 24";
  EXPECT_TRUE(report.PrintToDefault);
}

}  // namespace

namespace {

// Damaged copies of a valid template: every one loads or raises, none crashes or hangs.
TEST_F(TemplateStreamTest, RandomlyDamagedTemplatesLoadOrRaise) {
  const QByteArray valid = ValidTemplate();
  // A fixed seed repeats the same 2000 rounds on each run, so a failing round can be found again.
  // The product wraps at 32 bits, which is well defined for unsigned numbers.
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 2000; ++round) {
    QByteArray bytes = valid;
    const int changes = 1 + next() % 4;
    for (int c = 0; c < changes; ++c) bytes[next() % bytes.size()] = static_cast<char>(next() >> 24);
    // Every third round is also cut short, possibly to nothing, which loads as an empty stream.
    if (round % 3 == 0) bytes.truncate(next() % bytes.size());
    TbrReportTemplate report;
    try {
      Load(report, bytes);
    } catch (const Exception&) {
      // a clear error is the other sound outcome
    }
  }
}

// A template, a dictionary, prepared pages or a picture named by a user,
// in whose place stands what is no regular file, is refused at once,
// naming the file and the cause; the load users reach says so in its box.
TEST_F(TemplateStreamTest, WhatIsNoRegularFileIsRefusedAtOnceOnEveryRoad) {
  QTemporaryDir dir;
  TbrReport report;
  TbrEMFPages pages;
  TPicture picture;
  TTestDialogSink sink;
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {
          {"TbrReportTemplate::LoadFromFile",
           [&](const QString& path) {
             sink.Calls.clear();
             EXPECT_FALSE(report.LoadFromFile(path));
             // The check expects an exception, but this road answers with a box, so the box's text
             // is raised again as one. With no box, or more than one, nothing is thrown. Clearing
             // the calls first keeps an earlier path's box out of the count.
             if (sink.Calls.size() == 1) throw Exception(sink.LastText());  // the box's text is the answer
           }},
          {"TbrDataDictionary::LoadFromFile", [&](const QString& path) { report.DataDictionary().LoadFromFile(path); }},
          {"TbrEMFPages::LoadFromFile", [&](const QString& path) { pages.LoadFromFile(path); }},
      },
      dir.filePath(QStringLiteral("入库单.brf")));
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {{"LoadPictureFile", [&](const QString& path) { LoadPictureFile(picture, path); }}},
      dir.filePath(QStringLiteral("照片.bmp")));
}

}  // namespace
