/*
 * Checks the report engine's helper functions for text, numbers, hex, component lookup and error
 * boxes, and the geometry of its preview pages. Most tests compare results with literal values,
 * several through tables of cases. Tests that change the format settings, the global components or
 * the dialog sink do so only for their own run.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "xmlreport/common/preview_geometry.h"
#include "xmlreport/common/utilities.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace {

QStringList Lines(const TStrings& list) {
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i) lines << list.Get(i);
  return lines;
}

// The start goes in as the place to search from, and stop comes back as the index of the closing
// mark's last character: in "[a[b]c] tail" the inner pair is skipped and stop is 6. With no
// opening mark the result is empty and stop equals start; with no closing mark the rest of the
// text is returned and stop is its last index.
TEST(XmlReportUtilitiesTest, ExtractBracketedFindsTheMatchingCloseOutsideQuotes) {
  struct Case {
    QString text, open, close;
    qsizetype start;
    QString result;
    qsizetype stop;
  } cases[] = {
      {"[a[b]c] tail", "[", "]", 0, "a[b]c", 6},
      {"x['a]b'] y", "[", "]", 1, "'a]b'", 7},
      {"[\"]\"]", "[", "]", 0, "\"]\"", 4},
      {"[数量*单价]元", "[", "]", 0, "数量*单价", 6},
      {"SUM(<a(b)>)", "<", ">", 4, "a(b)", 9},
      {"x<%a'%>'<%b%>%>y", "<%", "%>", 1, "a'%>'<%b%>", 14},
      {"abc", "[", "]", 1, "", 1},
      {"[open", "[", "]", 0, "open", 4},
  };
  for (const Case& c : cases) {
    qsizetype start = c.start, stop = -1;
    EXPECT_EQ(ExtractBracketed(c.text, c.open, c.close, start, stop), c.result) << c.text.toStdString();
    EXPECT_EQ(stop, c.stop) << c.text.toStdString();
  }
}

// An open range runs to the page count, so " 5 - " with 7 pages gives 5, 6, 7. A range end beyond
// the count is cut to it, a backward range gives nothing, and repeated pages stay repeated.
TEST(XmlReportUtilitiesTest, ParsePageNumbersReadsRangesInOrder) {
  struct Case {
    QString text;
    int pageCount;
    QStringList pages;
  } cases[] = {
      {"1,3,5-12", 20, {"1", "3", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {" 5 - ", 7, {"5", "6", "7"}},
      {"3-1", 9, {}},
      {"", 9, {}},
      {"2,2", 9, {"2", "2"}},
      {"1-999999999", 3, {"1", "2", "3"}},
  };
  TStringList list;
  for (const Case& c : cases) {
    // Left over on purpose: each call must empty the list before filling it.
    list.Add("stale");
    ParsePageNumbers(c.text, list, c.pageCount);
    EXPECT_EQ(Lines(list), c.pages) << c.text.toStdString();
  }
  EXPECT_THROW(ParsePageNumbers("1,a", list, 9), EConvertError);
}

TEST(XmlReportUtilitiesTest, NumbersAreWrittenWithAPointAndReadWithEitherSeparator) {
  TFormatSettings comma = ChineseDesktopFormatSettings();
  comma.DecimalSeparator = u',';
  // The comma stays in force for the whole test, so the point in FloatToXML's results cannot come
  // from the current settings.
  ScopedFormatSettings scope(comma);
  EXPECT_DOUBLE_EQ(StrToFloatTolerant("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatTolerant("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatTolerant("1 000.25"), 1000.25);
  EXPECT_EQ(FloatToXML(2.75), "2.75");
  TFormatSettings point = comma;
  point.DecimalSeparator = u'.';
  // Whole, negative-zero and very large values must come out exactly as FloatToStr writes them
  // with a point.
  for (const double value : {20.0, -3.0, 0.0, -0.0, 1e15, 123456789012345.0, 1e20, -0.5})
    EXPECT_EQ(FloatToXML(value), FloatToStr(value, point)) << value;
  EXPECT_THROW(StrToFloatTolerant("abc"), EConvertError);
}

TEST(XmlReportUtilitiesTest, HexStreamsRoundTripAndRejectBadDigits) {
  // The length is given because the first byte is zero, which would otherwise end the string.
  TBytesStream bytes(QByteArray("\x00\x7f\xff\x10", 4));
  EXPECT_EQ(StreamToHex(bytes), "007FFF10");
  TMemoryStream back;
  HexToStream("007fFF101", back);  // the odd last digit is ignored
  EXPECT_EQ(back.Bytes(), QByteArray("\x00\x7f\xff\x10", 4));
  EXPECT_THROW(HexToStream("0G", back), EConvertError);
}

// A separator closes a field, so the last one in ",a,b," starts no further field.
TEST(XmlReportUtilitiesTest, SplitTextKeepsALeadingEmptyFieldAndDropsATrailingOne) {
  TStringList list;
  SplitText(",a,b,", list, u',');
  EXPECT_EQ(Lines(list), QStringList({"", "a", "b"}));
}

// A plain name is looked up in the owner; a dotted one goes through the registered component named
// before the dot. The module lives on the stack, so it is unregistered before the test ends.
TEST(XmlReportUtilitiesTest, FindComponentByNameWalksOwnerAndTopLevelComponents) {
  TComponent module;
  module.SetName("dm");
  TComponent* table = new TComponent(&module);
  table->SetName("goods");
  RegisterGlobalComponent(&module);
  TComponent owner;
  TComponent* own = new TComponent(&owner);
  own->SetName("local");
  EXPECT_EQ(FindComponentByName(&owner, "LOCAL"), own);
  EXPECT_EQ(FindComponentByName(&owner, "dm.goods"), table);
  EXPECT_EQ(FindComponentByName(&owner, "nowhere.goods"), nullptr);
  EXPECT_EQ(FindComponentByName(&owner, "missing"), nullptr);
  UnregisterGlobalComponent(&module);
}

TEST(XmlReportUtilitiesTest, ErrorMessageShowsTheErrorBox) {
  TTestDialogSink sink;
  ErrorMessage("Broken");
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, "Broken");
  EXPECT_EQ(sink.Calls[0].Caption, "Error");
}

// Index -1 lies outside the list and gets a default page of 794 by 1123: (1000 - 794) / 2 puts its
// left at 103. In a window narrower than the page the left stays at 10.
TEST(XmlReportPreviewGeometryTest, PagesAreCentredAndRowsAddUp) {
  TxrPreviewPageList list;
  const TxrRect outside = list.GetPageBounds(-1, 1000, 1.0);
  EXPECT_EQ(outside.Left, 103);
  EXPECT_EQ(outside.Top, 10);
  EXPECT_EQ(outside.Right, 897);
  EXPECT_EQ(outside.Bottom, 1133);
  EXPECT_EQ(list.GetPageBounds(-1, 500, 1.0).Left, 10);

  list.ColumnCount = 2;
  list.Pages = {{10, 100, 200, 0}, {10, 100, 300, 1}, {120, 100, 200, 0}};
  EXPECT_EQ(list.GetPageBounds(0, 1010, 1.0).Left, 250);  // row 200 + 10 + 300
  EXPECT_EQ(list.GetPageBounds(1, 1010, 1.0).Left, 460);
  EXPECT_EQ(list.GetPageBounds(1, 1010, 1.0).Right, 760);
  // The row offset scales with the zoom: 120 * 0.5 = 60.
  EXPECT_EQ(list.GetPageBounds(2, 1010, 0.5).Top, 60);

  EXPECT_EQ(ClampPageNo(0, 5), 1);
  EXPECT_EQ(ClampPageNo(99, 5), 5);
  EXPECT_EQ(ClampPageNo(3, 0), 0);
  // The furthest scroll is content less view, 1000 - 300 = 700, and 0 when the content is the
  // smaller.
  EXPECT_EQ(ClampScrollPosition(900, 1000, 300), 700);
  EXPECT_EQ(ClampScrollPosition(-5, 100, 300), 0);
}

}  // namespace
