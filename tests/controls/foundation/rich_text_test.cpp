// Rich-text memo fields: recognising them and reading their plain text.
#include "controls/foundation/rich_text.h"

#include "foundation_fixture.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion of RTF to plain text and the decision whether a memo field holds rich
// text. This sample serves both: it mixes code page 936 bytes, a Unicode escape, a tab, escaped
// braces and header groups that must not reach the output.
const char kRtf[] =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Msftedit 5.41;}"
    "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 \\'d6\\'d0\\'ce\\'c4 abc\\par\n"
    "second\\tab x\\u8212?y \\{braces\\}\\par}";

TEST(FoundationRichText, PlainTextOfRtf) {
  EXPECT_EQ(RichTextToPlainText(QByteArray(kRtf)),
            QStringLiteral("中文 abc\r\nsecond\tx\u2014y {braces}\r\n"));
  EXPECT_EQ(RichTextToPlainText(QByteArray("plain \xd6\xd0")), QStringLiteral("plain 中"));
  // The escape gives the character, and uc2 says that two fallback characters follow. Both hex
  // bytes are therefore skipped, leaving one character before the z.
  EXPECT_EQ(RichTextToPlainText(QByteArray("{\\rtf1 {\\uc2\\u20013\\'d6\\'d0}z}")), QStringLiteral("中z"));
  EXPECT_EQ(RichTextToPlainText(QByteArray()), QString());
  // A nested table's cells are lines of their own, its fallback for other readers is not read.
  EXPECT_EQ(RichTextToPlainText(QByteArray("{\\rtf1\\trowd\\cellx2000\\intbl\\itap2 N1\\nestcell N2\\nestcell"
                                           "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}"
                                           "\\itap1 B\\cell\\row}")),
            QStringLiteral("N1\r\nN2\r\nB\r\n"));
}

// The field "nr" holds no RTF and qualifies through its ControlType entry alone. "bz" is unlisted
// and qualifies by its contents, but only when the second argument is true. A string field and a
// null field are refused.
TEST(FoundationRichText, RichTextFieldsByListOrContents) {
  TListTable table({{"bz", ftMemo}, {"nr", ftMemo}, {"mc", ftString}},
                   {{QString::fromLatin1(kRtf), "plain", "x"}});
  table.Open();
  table.ControlType()->SetText(QStringLiteral("nr;RichEdit"));
  EXPECT_TRUE(IsRichTextField(table.FieldByName(QStringLiteral("nr")), false));
  EXPECT_FALSE(IsRichTextField(table.FieldByName(QStringLiteral("bz")), false));
  EXPECT_TRUE(IsRichTextField(table.FieldByName(QStringLiteral("bz")), true));
  EXPECT_FALSE(IsRichTextField(table.FieldByName(QStringLiteral("mc")), true));
  EXPECT_FALSE(IsRichTextField(nullptr, true));
}

}  // namespace
