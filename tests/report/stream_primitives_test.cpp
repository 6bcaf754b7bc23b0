/*
 * Pins the byte forms of the report stream's strings, line lists and font styles, and the errors
 * raised on short input. Expected bytes are spelled out by hand, so a change made alike to writer
 * and reader still shows.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "report/stream/stream_primitives.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values) bytes.append(static_cast<char>(v));
  return bytes;
}

QByteArray LinesBytes(const QStringList& lines) {
  TStringList list;
  for (const QString& line : lines) list.Add(line);
  TMemoryStream stream;
  WriteStreamLines(stream, list);
  return stream.Bytes();
}

TEST(StreamPrimitives, CountedListsHaveTheirStoredForm) {
  EXPECT_EQ(LinesBytes({}), Bytes({0, 0, 0}));
  EXPECT_EQ(LinesBytes({QString()}), Bytes({1, 0, 0, 0, 0}));
  // The count is 2, then each line has its own length; 13 separates the lines and 0 closes the
  // list. An empty list still has the closing 0, hence three bytes.
  EXPECT_EQ(LinesBytes({"a", "bc"}), Bytes({2, 0, 1, 0, 'a', 13, 2, 0, 'b', 'c', 0}));
  for (const QStringList& lines : {QStringList{}, QStringList{QString()}, QStringList{"a", "", "中文"}}) {
    TBytesStream stream(LinesBytes(lines));
    TStringList read;
    ReadStreamLines(stream, read);
    EXPECT_EQ(read.Text(), [&] { TStringList l; for (auto& s : lines) l.Add(s); return l.Text(); }());
    // Reading must use up the closing zero too, or the next field would start one byte early.
    EXPECT_EQ(stream.Position(), stream.Size());
  }
}

TEST(StreamPrimitives, CountedStringsAreGbkWithATrailingZero) {
  TMemoryStream stream;
  WriteStreamString(stream, QStringLiteral("库存"));
  // The length 4 counts GBK bytes, not the two characters, and leaves out the trailing zero.
  EXPECT_EQ(stream.Bytes(), QByteArray("\x04\x00\xBF\xE2\xB4\xE6\x00", 7));
  stream.SetPosition(0);
  EXPECT_EQ(ReadStreamString(stream), QStringLiteral("库存"));
}

TEST(StreamPrimitives, OldListsEndLinesAtCarriageReturns) {
  TStringList lines;
  TBytesStream three(Bytes({'a', 13, 13, 'b', 0}));
  ReadOldStreamLines(three, lines);
  EXPECT_EQ(lines.CommaText(), QStringLiteral("a,,b"));
  // A carriage return right before the zero adds no empty line. The list read before is replaced,
  // not extended.
  TBytesStream one(Bytes({'a', 13, 0}));
  ReadOldStreamLines(one, lines);
  EXPECT_EQ(lines.CommaText(), QStringLiteral("a"));
  TBytesStream old(Bytes({'x', 'y', 0, 'z'}));
  EXPECT_EQ(ReadVersionedString(old, 22), QStringLiteral("xy"));
}

TEST(StreamPrimitives, ShortStreamsRaiseInsteadOfLooping) {
  TStringList lines;
  TBytesStream unterminated(Bytes({'a', 'b'}));
  EXPECT_THROW(ReadOldStreamLines(unterminated, lines), EReadError);
  // The length claims 65535 bytes where one follows.
  TBytesStream longCount(Bytes({0xFF, 0xFF, 'a'}));
  EXPECT_THROW(ReadStreamString(longCount), EReadError);
  TBytesStream noSeparator(Bytes({1, 0, 1, 0, 'a'}));
  EXPECT_THROW(ReadStreamLines(noSeparator, lines), EReadError);
  // The stored end 0 lies behind position 4, where reading it leaves the stream.
  TBytesStream endBehind(Bytes({0, 0, 0, 0}));
  endBehind.SetPosition(0);
  EXPECT_THROW(ReadStreamEnd(endBehind), EReadError);
}

TEST(StreamPrimitives, FontStyleWordKeepsItalicBeforeBold) {
  EXPECT_EQ(FontStyleToInt(fsBold), 2);
  EXPECT_EQ(FontStyleToInt(fsItalic), 1);
  // 13 is 1 + 4 + 8: italic, underline and strikeout, without bold's 2.
  EXPECT_EQ(FontStyleFromInt(13), TFontStyles(fsItalic | fsUnderline | fsStrikeOut));
}

}  // namespace
