// Rich edit content: measures, stream loading with its chunk limit, Lines,
// form data, find in a range, and the window's life.
#include "controls/foundation/rich_text.h"
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/measure_units.h"
#include "controls/richedit/rich_edit_strings.h"
#include "controls/richedit/stream_in.h"
#include "controls/richedit/temp_file_name.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/form.h"
#include "tests/controls/richedit/rtf_fixture.h"
#include "tests/support/key_input.h"
#include "tests/support/picture_output.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/open_roads.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

// A document and the text it reads as.
struct RtfText {
  QByteArray rtf;
  const char16_t* text;
};

// The memo's plain text of a document, and of the document the rich edit
// saves, is the rich edit's text; the saved document reads back to it and
// is saved again as it was. Gives the rich edit's text.
QString ExpectTheRichEditsText(const QByteArray& rtf) {
  TdcCustomRichEdit edit(nullptr), reopened(nullptr);
  TBytesStream stream(rtf);
  edit.StreamIn(stream, false, 0);
  EXPECT_EQ(RichTextToPlainText(rtf), edit.GetText()) << rtf.constData();
  const QByteArray saved = edit.ContentBytes();
  EXPECT_EQ(RichTextToPlainText(saved), edit.GetText()) << rtf.constData();
  TBytesStream savedStream(saved);
  reopened.StreamIn(savedStream, false, 0);
  EXPECT_EQ(reopened.GetText(), edit.GetText()) << saved.constData();
  EXPECT_EQ(reopened.ContentBytes(), saved) << rtf.constData();
  return edit.GetText();
}

// Grid cells and locate read a memo field's plain text: it keeps a table
// as the rich edit's own text does, each cell on a line of its own, a
// nested table's cells and those past a row's 63rd as lines of the cell
// that holds them (an empty one adds none, as it adds no paragraph there),
// a row shorter than the table's widest with the empty cells the rich edit
// fills it with, and no line before a table that opens the document. Each
// document saved and read again has the same text.
TEST(RichEditContent, PlainTextOfTablesIsTheRichEditsText) {
  const QByteArray shortRow =
      "{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\intbl d\\cell e\\cell\\row\\pard y}";
  EXPECT_EQ(RichTextToPlainText(shortRow), QStringLiteral("x\r\na\r\nb\r\nc\r\nd\r\ne\r\n\r\ny"));
  const QByteArray leadingTable = "{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\pard y}";
  // What stands before a table: nothing, one or two empty paragraphs, text
  // that no "\par" ends before the row's "\intbl" (a paragraph above the
  // table), a line break; text that "\cell" ends without "\intbl" is the
  // cell's.
  const RtfText starts[] = {
      {leadingTable, u"a\r\ny"},
      {"{\\rtf1\\pard\\par\\trowd\\cellx1000\\intbl a\\cell\\row\\pard y}", u"\r\na\r\ny"},
      {"{\\rtf1\\par\\par\\trowd\\cellx1000\\intbl a\\cell\\row\\pard y}", u"\r\n\r\na\r\ny"},
      {"{\\rtf1 hello\\trowd\\cellx1000\\intbl a\\cell\\row\\pard y}", u"hello\r\na\r\ny"},
      {"{\\rtf1 hello\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard y}", u"hello\r\na\r\ny"},
      {"{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row}", u"x\r\na\r\nb\r\n"},
      // A word between them takes the text before it out of the cell (the
      // word processor: x, a, b, y).
      {"{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000 a\\b\\cell b\\cell\\row\\pard y}", u"x\r\na\r\n\r\nb\r\ny"},
      {"{\\rtf1 hello\\line\\trowd\\cellx1000\\intbl a\\cell\\row}", u"hello\r\n\r\na\r\n"},
      {"{\\rtf1 x\\par\\trowd\\cellx1000\\intbl a\\cell\\row\\pard y\\intbl b\\cell\\row}", u"x\r\na\r\ny\r\nb\r\n"},
  };
  std::vector<QByteArray> documents;
  for (const auto& start : starts) {
    EXPECT_EQ(RichTextToPlainText(start.rtf), QString::fromUtf16(start.text)) << start.rtf.constData();
    documents.push_back(start.rtf);
  }
  QByteArray definedAfter = "{\\rtf1 ";
  for (int row = 0; row < 3; ++row) definedAfter += "\\pard\\intbl a\\cell b\\cell\\trowd\\cellx1000\\cellx2000\\row";
  const QByteArray twoRows =
      "{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\intbl A1\\cell B1\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\intbl A2\\cell B2\\cell\\row\\pard after}";
  EXPECT_EQ(RichTextToPlainText(twoRows), QStringLiteral("before\r\nA1\r\nB1\r\nA2\r\nB2\r\nafter"));
  const QByteArray endsAfterNestedTable =
      "{\\rtf1 x\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\itap2 N1\\nestcell{N2}\\nestcell"
      "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1\\cell"
      " B\\cell\\row\\pard y}";
  EXPECT_EQ(RichTextToPlainText(endsAfterNestedTable), QStringLiteral("x\r\nN1\r\nN2\r\nB\r\ny"));
  QByteArray wideRow = "{\\rtf1 x\\par\\trowd\\pard\\intbl";
  for (int cell = 0; cell < 66; ++cell)  // the 64th and the 66th empty
    wideRow += cell == 63 || cell == 65 ? "\\cell" : " c" + QByteArray::number(cell) + "\\cell";
  documents.insert(documents.end(), {
      twoRows,
      "{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\par A2\\cell\\cell\\row\\pard\\par y}",
      endsAfterNestedTable,
      // Empty nested cells, a nested row's word read, a nested cell's word outside every table.
      "{\\rtf1 a\\nestcell b\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\itap2 N1\\nestcell\\nestcell N3\\nestrow"
      "\\nestcell\\par\\itap1\\cell\\nestcell\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cell\\cell\\row\\pard y}",
      wideRow + "\\row\\pard y}",
      shortRow,
      definedAfter + "\\pard y}",
      definedAfter + "}",
      // The shorter row first; rows without a definition; two tables.
      "{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\intbl b\\cell c\\cell\\row\\pard y\\par"
      "\\intbl d\\cell\\row\\intbl e\\cell f\\cell g\\cell\\row}",
      // Rows cut short: a table left without "\row", and at the input's end.
      "{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\intbl c\\cell\\pard y}",
      "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\intbl c\\cell d",
      "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\intbl c\\cell",
      "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\row\\row\\intbl c\\cell\\row}",
  });
  for (const QByteArray& rtf : documents) ExpectTheRichEditsText(rtf);
}

// A section's end ends its paragraph, as word processors show it, also the
// empty one before a table. A picture or object is one character where the
// rich edit shows it (a word processor's picture frame too, but not its
// picture for readers without frames), and a paragraph of its own before a
// table.
TEST(RichEditContent, SectionEndsAndPicturesGiveTheRichEditsLines) {
  const QByteArray picture = "{\\pict\\wmetafile8\\picwgoal300\\pichgoal300 00}";
  const QByteArray table = "\\trowd\\cellx1000\\intbl a\\cell\\row\\pard y}";
  const RtfText cases[] = {
      {"{\\rtf1 x\\sect y\\par}", u"x\r\ny\r\n"},
      {"{\\rtf1 x\\sect\\sectd\\pard y}", u"x\r\ny"},
      // Text after a section's end fills the paragraph it opened, whatever follows.
      {"{\\rtf1 a\\par \\sect b\\b0 }", u"a\r\nb"},
      {"{\\rtf1 a\\par \\sect b{\\*\\bkmkend x}}", u"a\r\nb"},
      {"{\\rtf1\\sect" + table, u"\r\na\r\ny"},
      {"{\\rtf1 x\\sect" + table, u"x\r\na\r\ny"},
      {"{\\rtf1\\trowd\\cellx1000\\intbl a\\sect b\\cell\\row}", u"a\r\nb\r\n"},
      // In a cell too, where the word processor glues the words around a page
      // break; a cell's end, and a row's that no "\cell" ended, is a paragraph's.
      {"{\\rtf1\\trowd\\cellx1000\\intbl a\\par\\sect b\\page c\\cell\\row}", u"a\r\nb\r\nc\r\n"},
      {"{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell\\sect b\\cell\\row}", u"a\r\nb\r\n"},
      {"{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\itap2 N1\\nestcell\\sect N2\\nestcell"
       "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}\\pard\\intbl\\itap1\\cell\\row}",
       u"N1\r\nN2\r\n"},
      {"{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\row\\pard\\sect B\\par}", u"a\r\nb\r\nB\r\n"},
      // A table's end is a paragraph's, whatever ended the one before the table.
      {"{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\pard\\sect B\\par}", u"a\r\nB\r\n"},
      {"{\\rtf1 A\\sect\\trowd\\cellx1000\\intbl a\\cell\\row\\pard\\sect B\\par}", u"A\r\na\r\nB\r\n"},
      {"{\\rtf1 " + picture + table, u"\uFFFC\r\na\r\ny"},
      {"{\\rtf1 x\\par " + picture + table, u"x\r\n\uFFFC\r\na\r\ny"},
      {"{\\rtf1 " + picture + "\\par" + table, u"\uFFFC\r\na\r\ny"},
      {"{\\rtf1\\trowd\\cellx1000\\intbl " + picture + "\\cell\\row}", u"\uFFFC\r\n"},
      {"{\\rtf1 x" + picture + "y}", u"x\uFFFCy"},
      {"{\\rtf1 x{\\*\\shppict" + picture + "}{\\nonshppict{\\pict\\wmetafile8 00}}y}", u"x\uFFFCy"},
      {"{\\rtf1 x{\\object\\objemb{\\*\\objdata 01}{\\result" + picture + "}}y}", u"x\uFFFCy"},
      {"{\\rtf1 x{\\pict\\wmetafile8\\pict 00}y}", u"x\uFFFCy"},
      // A picture word that does not open its group, or a starred one, is no picture.
      {"{\\rtf1 x{\\b\\pict 00}{\\*\\pict 00}y}", u"xy"},
      // Cut short: a picture whose group is open is not shown.
      {"{\\rtf1 x{\\pict\\pngblip 00", u"x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RichTextToPlainText(c.rtf), QString::fromUtf16(c.text)) << c.rtf.constData();
    ExpectTheRichEditsText(c.rtf);
  }
}

// The paragraphs a word processor shows for the rich edit's text: its
// lines, but for the empty last one that a document's closing "\par"
// leaves.
QStringList ShownParagraphs(const QString& text) {
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// Section, page and column breaks give the paragraphs a word processor
// shows (each row's are those of the word processor `./do interop` runs,
// read from its plain-text conversion of the row's document): a break ends
// the paragraph it stands in, but one right after a "\par" or a table adds
// none, so the section ends word processors write ("text\par \sect") add
// no empty paragraph, and no two words around a break are one. Read on
// both roads and saved twice: the second save is the first.
TEST(RichEditContent, BreaksGiveTheParagraphsWordProcessorsShow) {
  const QByteArray table = "\\trowd\\cellx1000\\intbl a\\cell\\row\\pard ";
  const struct {
    QByteArray rtf;
    QStringList paragraphs;
  } shapes[] = {
      {"{\\rtf1 A\\par\\sect B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\par\\par\\sect B\\par}", {"A", "", "B"}},
      {"{\\rtf1\\par\\sect B\\par}", {"", "B"}},
      {"{\\rtf1 A\\par\\pard\\sect\\sectd B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\par\\sect\\sectd\\sbknone B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\par{\\sect} B\\par}", {"A", " B"}},
      {"{\\rtf1 A\\par\\sect" + table + "y\\par}", {"A", "a", "y"}},
      {"{\\rtf1 A\\par" + table + "\\sect\\sect B\\par}", {"A", "a", "", "B"}},
      {"{\\rtf1 A\\par" + table + "\\sect B\\par}", {"A", "a", "B"}},
      {"{\\rtf1 A\\par" + table + "\\sect\\trowd\\cellx1000\\intbl b\\cell\\row\\pard y\\par}", {"A", "a", "b", "y"}},
      {"{\\rtf1 A\\page B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\column B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\par\\page B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\par\\column B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\sect B\\par}", {"A", "B"}},
      {"{\\rtf1\\sect B\\par}", {"", "B"}},
      {"{\\rtf1\\page B\\par}", {"", "B"}},
      {"{\\rtf1 A\\sect\\sect B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\page\\par B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\par\\sect\\sect B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\par\\sect\\page B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\par\\column\\par B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\par\\sect\\sect" + table + "y\\par}", {"A", "", "a", "y"}},
      {"{\\rtf1 A\\sect" + table + "y\\par}", {"A", "a", "y"}},
      {"{\\rtf1 A\\par\\tab\\sect B\\par}", {"A", "\t", "B"}},
      {"{\\rtf1 A\\par\\sect}", {"A"}},
      {"{\\rtf1 A\\sect}", {"A"}},
      // A stray "\row" ends its paragraph as "\par" does, but right after a
      // table's row, and a break after it adds none.
      {"{\\rtf1 one\\row two\\par}", {"one", "two"}},
      {"{\\rtf1 A\\row\\row B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\par\\row B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\row\\par B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\page\\row B\\par}", {"A", "", "B"}},
      {"{\\rtf1 A\\row\\page B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\row\\column B\\par}", {"A", "B"}},
      {"{\\rtf1 A\\par " + table + "\\row\\sect B\\par}", {"A", "a", "B"}},
      {"{\\rtf1" + table + "\\row B\\par}", {"a", "B"}},
      // In a section of two columns a column break is a paragraph's end, to
      // "\sectd" or the group's end.
      {"{\\rtf1\\sectd\\cols2 x\\par y\\par \\column\\sect\\sectd\\sbknone z\\par}", {"x", "y", "z"}},
      {"{\\rtf1\\cols2 x\\par y\\column\\sect z\\par}", {"x", "y", "z"}},
      {"{\\rtf1\\cols2 x\\par\\column\\column z\\par}", {"x", "z"}},
      {"{\\rtf1\\cols2 x\\par\\sect\\column\\column z\\par}", {"x", "", "z"}},
      {"{\\rtf1\\cols2 x\\par\\sectd y\\par\\column\\column z\\par}", {"x", "y", "", "z"}},
      {"{\\rtf1{\\cols2} x\\par\\column\\column z\\par}", {" x", "", "z"}},
      {"{\\rtf1\\cols2 A\\par" + table + "\\par \\column\\sect\\sectd B\\par}", {"A", "a", "", "B"}},
      // A section that a word opens and the document ends in shows its empty paragraph.
      {"{\\rtf1 A\\par\\sect\\sectd}", {"A", ""}},
      {"{\\rtf1 A\\sect\\sectd\\sbknone}", {"A", ""}},
      {"{\\rtf1 A\\par\\sect{\\*\\bkmkstart m}}", {"A", ""}},
      {"{\\rtf1 A\\par\\sect{}}", {"A"}},
      {"{\\rtf1 A\\par\\sect\\sectd\\par}", {"A", ""}},
      {"{\\rtf1 A\\par\\sect\\sectd\\sect}", {"A", ""}},
      {"{\\rtf1 A\\par\\sect\\sectd\\page}", {"A", ""}},
      {"{\\rtf1 A\\par\\page\\sect\\sectd}", {"A", "", ""}},
      {"{\\rtf1 A\\sect\\sectd\\sect\\sectd}", {"A", "", ""}},
      {"{\\rtf1 A\\par\\sect\\sectd B}", {"A", "B"}},
      {"{\\rtf1 A\\par" + table + "\\sect\\sectd}", {"A", "a", ""}},
  };
  for (const auto& shape : shapes)
    EXPECT_EQ(ShownParagraphs(ExpectTheRichEditsText(shape.rtf)), shape.paragraphs) << shape.rtf.constData();
}

// Where the word processor's reading differs and the rich edit's model is
// followed (docs/richedit.md says why), the word processor's paragraphs in
// each row's comment.
TEST(RichEditContent, BreaksWhereTheRichEditsModelIsFollowed) {
  const QByteArray picture = "{\\pict\\wmetafile8\\picwgoal300\\pichgoal300 00}";
  const struct {
    QByteArray rtf;
    QStringList paragraphs;
  } shapes[] = {
      {"{\\rtf1 A\\row\\sect B\\par}", {"A", "B"}},  // A, "", B
      {"{\\rtf1\\row B\\par}", {"", "B"}},  // B
      {"{\\rtf1 A\\par\\sect\\page\\page B\\par}", {"A", "", "", "B"}},  // A, "", B
      {"{\\rtf1 A\\sect\\column\\par B\\par}", {"A", "", "", "B"}},  // A, "", B
      {"{\\rtf1\\cols2 A\\column\\par B\\par}", {"A", "", "B"}},  // A, B
      {"{\\rtf1\\cols2 A\\page\\column B\\par}", {"A", "", "B"}},  // A, B
      {"{\\rtf1\\sbknone A\\par\\column B\\par}", {"A", "B"}},  // A, "", B
      {"{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\pard\\sect\\trowd\\cellx1000\\intbl b\\cell\\row\\pard y\\par}",
       {"a", "b", "y"}},  // a, "", b, y (two tables)
      {"{\\rtf1 x\\par " + picture + "\\page y\\par}", {"x", "\uFFFC", "y"}},  // x, y (the picture in y's paragraph)
      {"{\\rtf1 x\\par\\line\\page y\\par}", {"x", "", "", "y"}},  // x, "", y
  };
  for (const auto& shape : shapes)
    EXPECT_EQ(ShownParagraphs(ExpectTheRichEditsText(shape.rtf)), shape.paragraphs) << shape.rtf.constData();
}

// A document the word processor saved with section, page and column breaks
// and a table between two sections (it ends each section "text\par \sect",
// marks a page break on the paragraph after it and writes a column break
// "\par \column"): its paragraphs are those it shows, and its saves do not
// grow it.
TEST(RichEditContent, AWordProcessorsBreaksGiveItsParagraphs) {
  const QByteArray document = Fixture("word_processor_breaks.rtf");
  ASSERT_FALSE(document.isEmpty());
  EXPECT_EQ(ShownParagraphs(ExpectTheRichEditsText(document)),
            QStringList({"First section", "Second section", "After the page break", "Left column", "Right column",
                         "Before the table", "a1", "b1", "", "After the table", "Last"}));
}

// A document the word processor saved with two-column sections, one ending
// in an empty paragraph that starts a column, one holding a table with a
// column break before its end ("\par \column\sect"), and a section at its
// end ("\sect\sectd" last): its paragraphs are those it shows.
TEST(RichEditContent, AWordProcessorsColumnsAndLastSectionGiveItsParagraphs) {
  const QByteArray document = Fixture("word_processor_columns.rtf");
  ASSERT_FALSE(document.isEmpty());
  EXPECT_EQ(ShownParagraphs(ExpectTheRichEditsText(document)),
            QStringList({"Before the columns", "Left one", "Left two", "", "Under the columns", "a1", "b1", "",
                         "After the table", "Last left", "Last right", ""}));
}

// Words that stand for characters, groups whose text the rich edit does
// not show, and bytes, read in the code page the rich edit reads them in,
// give the memo the rich edit's text.
TEST(RichEditContent, CharacterWordsAndHiddenGroupsGiveTheRichEditsText) {
  const RtfText cases[] = {
      {"{\\rtf1 a\\emspace b\\enspace c}", u"a\u2003b\u2002c"},
      {"{\\rtf1 a\\~b\\u160?c\\u8232?d\\u10?e}", u"a b c\r\nde"},
      {"{\\rtf1\\pard{\\listtext\\'b7\\tab}a\\par}", u"a\r\n"},
      {"{\\rtf1 a{\\footnote\\pard b\\par}c}", u"ac"},
      {"{\\rtf1\\pard{\\*\\pn\\pnlvlblt x{\\pntxtb\\'b7}}a\\par}", u"a\r\n"},
      {"{\\rtf1\\pard{\\pn\\pnlvlbody x}a\\par}", u"a\r\n"},
      // A paragraph number's "\pard" leaves the table, also where no group
      // ends the number, but not in a group the rich edit skips.
      {"{\\rtf1 A\\par\\intbl \\pn\\pard}", u"A\r\n"},
      {"{\\rtf1 A\\par\\intbl{\\*\\pn\\pard}}", u"A\r\n"},
      {"{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\intbl{\\pn\\pard} b\\par}", u"a\r\n b\r\n"},
      {"{\\rtf1 A\\par\\intbl{\\pn{\\pntxtb\\pard}}}", u"A\r\n\r\n"},
      {"{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell {\\*\\pn\\pnlvlblt{\\pntxtb x}\\pard}b\\cell\\row"
       "\\pard after\\par}",
       u"a\r\nb\r\nafter\r\n"},
      // A "\u"'s fallback ends with its group, its cell or its row.
      {"{\\rtf1 A{\\b\\u20320}xyz\\par}", u"A\u4F60xyz\r\n"},
      {"{\\rtf1 B\\u20320 ?qq}", u"B\u4F60qq"},
      {"{\\rtf1 C{\\uc2\\u20320\\'3f}\\'d6\\'d0{\\u20320{\\b ?}x}}", u"C\u4F60\u4E2D\u4F60x"},
      {"{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\u20320\\cell xy\\u20320\\row\\pard z\\par}",
       u"a\u4F60\r\nxy\u4F60\r\nz\r\n"},
      // A "\*" that does not open its group hides no group after it.
      {"{\\rtf1 a\\*{\\b y}z}", u"ayz"},
      // Text after a face's ";" belongs to no face and takes nothing of the body.
      {"{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;\\u20013?}}\\pard x\\par y}", u"x\r\ny"},
      {"{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset0 A\\uc0\\u20013 B;}}\\f0 x}", u"x"},
      // Control bytes other than the tab are no text.
      {"{\\rtf1 A\\'0dB\\'01C\\'09D\\'00\\'d6\\'d0}", u"ABC\tD\u4E2D"},
      // Bytes are in the face's code page, else the document's; a character
      // set after the face's name is none.
      {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", u"caf\u00E9"},
      {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset134 B;}}\\f1 \\'d6\\'d0\\f0\\'e9"
       "{\\f1\\'d6\\'d0}\\'e9\\plain\\'e9\\f7\\'e9}",
       u"\u4E2D\u00E9\u4E2D\u00E9\u00E9\u00E9"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset134 A;}{\\f1\\fcharset0 B;}}\\deff1 \\'e9{\\f0\\'d6\\'d0}}", u"\u00E9\u4E2D"},
      {"{\\rtf1{\\fonttbl{\\f0 A;\\fcharset0}{\\f1{\\*\\x\\fcharset0}B;}}\\f0\\'d6\\'d0\\f1\\'d6\\'d0}", u"\u4E2D\u4E2D"},
      // A font table after bytes of its face: the bytes after it are in the character set it gives.
      {"{\\rtf1\\ansi\\ansicpg1252 \\'e9{\\fonttbl{\\f0\\fcharset134 A;}}\\'d6\\'d0}", u"\u00E9\u4E2D"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpectTheRichEditsText(c.rtf), QString::fromUtf16(c.text)) << c.rtf.constData();
}

// Bytes are read in the code page of their face's character set, else the
// document's, as the word processor reads them; a byte no code page reads
// is a visible replacement (the word processor shows a private-use
// character). Both roads, saved and read back.
TEST(RichEditContent, BytesReadInTheirFacesCodePage) {
  const QByteArray table = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}"
                           "{\\f2\\fcharset161 Arial;}{\\f3\\fcharset136 MingLiU;}{\\f4\\fcharset128 MS Mincho;}"
                           "{\\f5\\fcharset134 SimSun;}{\\f6 Arial;}}";
  const RtfText cases[] = {
      {table + "\\f0 \\'93quoted\\'94 \\'80 euro \\'85 dots}", u"\u201Cquoted\u201D \u20AC euro \u2026 dots"},
      {table + "\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {table + "\\f2 \\'e3\\'e5\\'e9\\'e1}", u"\u03B3\u03B5\u03B9\u03B1"},
      {table + "\\f3 \\'a4\\'a4\\'a4\\'e5}", u"\u4E2D\u6587"},
      {table + "\\f4 \\'93\\'fa\\'96\\'7b}", u"\u65E5\u672C"},
      {table + "\\f5 \\'d6\\'d0\\'ce\\'c4}", u"\u4E2D\u6587"},
      // A face without a character set reads in the document's code page.
      {table + "\\f6 \\'80}", u"\u20AC"},
      {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}", u"\u041F\u0440"},
      {"{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4}", u"\u4E2D"},
      {table + "\\f0 a\\'81b\\f3 \\'a4}", u"a\uFFFDb\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpectTheRichEditsText(c.rtf), QString::fromUtf16(c.text)) << c.rtf.constData();
}

// Every code page the reading maps, named by a face's character set or by
// the document's "\ansicpg": a run of bytes is decoded whole whatever ends
// it (a word that takes effect, a group's start or end, a paragraph's end,
// the input's end), also where the converter holds a letter back for a
// combining mark that may follow (1255, 1258) and where the run ends in a
// combining mark. Both roads, saved and read back.
TEST(RichEditContent, EveryCodePageIsReadWhole) {
  const struct {
    const char* names;  // "\fcharsetN" or "\ansicpgN"
    const char* bytes;
    const char16_t* text;
  } cases[] = {
      {"\\fcharset0", "caf\\'e9", u"caf\u00E9"},
      {"\\fcharset2", "caf\\'e9", u"caf\u00E9"},
      {"\\fcharset77", "caf\\'8e", u"caf\u00E9"},
      {"\\fcharset128", "\\'93\\'fa\\'96\\'7b", u"\u65E5\u672C"},
      {"\\fcharset129", "\\'c7\\'d1\\'b1\\'b9", u"\uD55C\uAD6D"},
      {"\\fcharset130", "\\'d0\\'65\\'8a\\'82", u"\uD55C\uAD6D"},
      {"\\fcharset134", "\\'d6\\'d0\\'ce\\'c4", u"\u4E2D\u6587"},
      {"\\fcharset136", "\\'a4\\'a4\\'a4\\'e5", u"\u4E2D\u6587"},
      {"\\fcharset161", "\\'e3\\'e5\\'e9\\'e1", u"\u03B3\u03B5\u03B9\u03B1"},
      {"\\fcharset162", "da\\'f0", u"da\u011F"},
      {"\\fcharset163", "Ti\\'ea\\'ecng Vi\\'ea\\'f2t", u"Ti\u1EBFng Vi\u1EC7t"},
      {"\\fcharset163", "Ti\\'ea\\'ec", u"Ti\u1EBF"},
      {"\\fcharset177", "\\'f9\\'ec\\'e5\\'ed", u"\u05E9\u05DC\u05D5\u05DD"},
      {"\\fcharset177", "\\'ec\\'c8", u"\u05DC\u05B8"},
      {"\\fcharset178", "\\'da\\'d1\\'c8\\'ed", u"\u0639\u0631\u0628\u064A"},
      {"\\fcharset186", "\\'e0\\'e8\\'e6", u"\u0105\u010D\u0119"},
      {"\\fcharset204", "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"\\fcharset222", "\\'b9\\'d1\\'e9", u"\u0E19\u0E31\u0E49"},
      {"\\fcharset238", "P\\'f8\\'edli\\'9a", u"P\u0159\u00EDli\u0161"},
      {"\\fcharset254", "Espa\\'a4", u"Espa\u00F1"},
      {"\\fcharset255", "Espa\\'a4", u"Espa\u00F1"},
      {"\\ansicpg1255", "\\'f9\\'ec\\'e5\\'ed", u"\u05E9\u05DC\u05D5\u05DD"},
      {"\\ansicpg1258", "Vi\\'ea\\'f2t", u"Vi\u1EC7t"},
      {"\\ansicpg65001", "\\'e4\\'b8\\'ad", u"\u4E2D"},
      {"\\ansicpg54936", "\\'90\\'30\\'81\\'30", u"\U00010000"},
      {"\\ansicpg20932", "\\'c6\\'fc\\'cb\\'dc", u"\u65E5\u672C"},
      {"\\ansicpg51949", "\\'c7\\'d1\\'b1\\'b9", u"\uD55C\uAD6D"},
      {"\\ansicpg28595", "\\'bf\\'e0\\'d8\\'d2\\'d5\\'e2", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"\\ansicpg12345", "caf\\'e9", u"caf\u00E9"},  // no converter: Latin-1
  };
  for (const auto& c : cases) {
    const QByteArray names(c.names), bytes(c.bytes);
    const QByteArray start = names.startsWith("\\fcharset")
                                 ? "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0" + names + " F;}}\\f0 "
                                 : "{\\rtf1\\ansi" + names + " ";
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(ExpectTheRichEditsText(start + bytes + "\\b " + bytes + "{\\b0 " + bytes + "}" + bytes + "\\par " +
                                     bytes + "}"),
              text + text + text + text + QStringLiteral("\r\n") + text)
        << c.names;
  }
}

// Documents of paragraphs and tables drawn from a seeded sequence of words,
// in sections of one or two columns: text, tabs, line breaks, pictures
// alone, in a word processor's frame and as an object's result, bytes of
// faces of several code pages (one a font table names with "\ucN" and one
// with text after its ";"), paragraph numbers that leave a cell, starred
// groups, ends of paragraphs, section, page and column breaks (alone, after
// a "\par" or a stray "\row", two in a row, after a table; or no end
// before a table), stray "\row" words, rows narrower than others, cells of
// several paragraphs.
class DocumentMaker {
public:
  explicit DocumentMaker(unsigned seed) : random_(seed) {}

  QByteArray Make() {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce;}"
                     "{\\f1\\fnil\\fcharset0 A\\uc0\\u20013 B;}{\\f2\\fcharset136 M;\\u20013?}{\\f3\\fcharset204 R;}}";
    if (Pick(2) == 0) rtf += "\\sectd\\cols2 ";
    for (int blocks = 1 + Pick(5); blocks > 0; --blocks) rtf += Pick(3) == 0 ? Table() : Paragraph();
    return rtf + "}";
  }

private:
  // The engine's numbers are the same everywhere; a distribution's are not.
  int Pick(int choices) { return static_cast<int>(random_() % unsigned(choices)); }

  QByteArray Inline() {
    static const char* const pieces[] = {
        "abc", " de", "\\'d6\\'d0", "\\u25991?", "{\\b x}", "\\tab ", "\\line ",
        "{\\pict\\wmetafile8\\picwgoal300\\pichgoal300 00}",
        "{\\*\\shppict{\\pict\\emfblip 00}}{\\nonshppict{\\pict\\wmetafile8 00}}",
        "{\\object\\objemb{\\*\\objdata 01}{\\result{\\pict\\wmetafile8 00}}}",
        "{\\f1 \\'93q\\'94\\'81}", "{\\f2\\'a4\\'a4}", "\\f3\\'cf\\f0 ", "{\\*\\bkmkend m}",
        "{\\*\\pn\\pnlvlblt{\\pntxtb x}\\pard}", "\\*{\\b y}", "\\b0 "};
    QByteArray text;
    for (int n = Pick(4); n > 0; --n) text += pieces[Pick(int(std::size(pieces)))];
    return text;
  }

  QByteArray Paragraph() {
    static const char* const ends[] = {"\\par ",        "\\sect ",        "\\sect\\sectd ",         "",
                                       "\\par\\sect\\sectd ", "\\par\\page ", "\\par\\column\\pard ", "\\page ",
                                       "\\column ",     "\\par\\sect\\sect ", "\\par\\column\\sect\\sectd\\cols2 ",
                                       "\\row\\sect ", "\\row ", "\\row\\row "};
    return Inline() + ends[Pick(int(std::size(ends)))];
  }

  QByteArray Table() {
    QByteArray rtf = Pick(2) ? "\\pard " : "";
    const int columns = 1 + Pick(3);
    for (int rows = 1 + Pick(3); rows > 0; --rows) {
      const int cells = Pick(4) == 0 ? 1 + Pick(columns) : columns;
      rtf += "\\trowd";
      for (int cell = 1; cell <= cells; ++cell) rtf += "\\cellx" + QByteArray::number(cell * 1000);
      rtf += "\\pard\\intbl ";
      for (int cell = 0; cell < cells; ++cell) {
        for (int paragraphs = Pick(3); paragraphs > 0; --paragraphs) rtf += Inline() + CellParagraphEnd();
        rtf += Inline() + "\\cell ";
      }
      rtf += "\\row ";
    }
    static const char* const after[] = {"\\pard ", "\\pard\\sect ", "\\pard\\par\\sect "};
    return rtf + after[Pick(int(std::size(after)))];
  }

  QByteArray CellParagraphEnd() {
    static const char* const ends[] = {"\\par ", "\\sect ", "\\par\\sect ", "\\page "};
    return ends[Pick(int(std::size(ends)))];
  }

  std::mt19937 random_;
};

// Memo = rich edit for each document and its save; the second save is the
// first, so no number of saves grows a document.
TEST(RichEditContent, GeneratedDocumentsGiveTheRichEditsText) {
  DocumentMaker maker(121);
  for (int document = 0; document < 3000 && !HasFailure(); ++document) ExpectTheRichEditsText(maker.Make());
}

TEST(RichEditMeasures, ConversionsCutAndRoundAsStored) {
  EXPECT_EQ(MeasureToTwips(QStringLiteral("2.54 cm"), muCentimeters), 1441);
  EXPECT_EQ(MeasureToTwips(QStringLiteral("0.5''"), muInches), 720);
  EXPECT_EQ(MeasureToTwips(QStringLiteral("-0.3"), muInches), -432);
  EXPECT_EQ(MeasureToTwips(QStringLiteral("0.0007"), muInches), 1);  // 1.008 cut
  EXPECT_THROW(MeasureToTwips(QStringLiteral(" cm"), muCentimeters), EConvertError);
  EXPECT_THROW(MeasureToTwips(QStringLiteral("1x"), muInches), EConvertError);
  EXPECT_EQ(TwipsToMeasure(720, muInches), 0.5);
  EXPECT_EQ(TwipsToMeasure(720, muCentimeters), 1.27);
  EXPECT_EQ(FormatMeasure(TwipsToMeasure(720, muInches), muInches), QStringLiteral("0.5''"));
  EXPECT_EQ(FormatMeasure(TwipsToMeasure(720, muCentimeters), muCentimeters), QStringLiteral("1.27 cm"));
  struct Rounded {
    int steps;
    double value;
    TdcMeasurementUnits units;
    const char* text;
  };
  const Rounded rounded[] = {
      {0, 0.3, muInches, "0.375''"},    // 0.3 + 1/12 = 0.383, cut to eighths
      {0, -0.3, muInches, "-0.375''"},  // the bias and the cut go away from and toward zero
      {0, 1.0, muCentimeters, "1 cm"},  // 1.033 to twentieths
      {100, 0.123, muInches, "0.12''"},
  };
  for (const Rounded& r : rounded)
    EXPECT_EQ(FormatMeasureRounded(r.steps, r.value, r.units), QString::fromLatin1(r.text)) << r.value;
}

TEST(RichEditTempFiles, UniqueNamesInTheTemporaryFolder) {
  QString first, second;
  ASSERT_TRUE(MakeTempFileName(first));
  ASSERT_TRUE(MakeTempFileName(second));
  EXPECT_NE(first, second);
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("_WW")));
  EXPECT_TRUE(QFile::exists(first));
  QFile::remove(first);
  QFile::remove(second);
}

// Some 5000 bytes of RTF whose first \pard is followed by a group.
QByteArray LongRtf() {
  QByteArray rtf = "{\\rtf1\\pard first{\\b bold}";
  while (rtf.size() < 5000) rtf += " more text";
  return rtf + "\\par}";
}

TEST(RichEditStreamIn, ChunkLimitReadsTheStartAndCutsOddLimits) {
  const QByteArray rtf = LongRtf();
  struct Case {
    int limit;
    qsizetype size;
  };
  const Case cases[] = {{0, rtf.size()}, {-1, rtf.size()}, {2, kStreamChunkBytes},
                        {3, 2 * kStreamChunkBytes}, {4, 2 * kStreamChunkBytes}, {9, rtf.size()}};
  for (const Case& c : cases) {
    TBytesStream stream(rtf);
    EXPECT_EQ(ReadStreamChunks(stream, c.limit).size(), c.size) << c.limit;
  }
  TBytesStream stream(rtf);
  EXPECT_EQ(ReadStreamChunks(stream, 1), QByteArray("{\\rtf1\\pard first}"));
}

TEST(RichEditStreamIn, LineEndsAndZeroBytesAcrossTheWholeText) {
  EXPECT_EQ(NormaliseLineEnds(QByteArray("a\rb\nc\r\nd\n\re", 12)), QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne"));
  // A carriage return at a chunk's end and the text after a zero byte stay.
  QByteArray text(kStreamChunkBytes - 1, 'x');
  text += "\r";
  text += QByteArray("y\0z", 3);
  TBytesStream stream(text);
  QTextDocument document;
  QTextCursor cursor(&document);
  StreamContentIn(cursor, stream, true, false, 0);
  EXPECT_EQ(document.blockCount(), 2);
  EXPECT_EQ(document.lastBlock().text(), QStringLiteral("yz"));
}

class RichEditFixture : public ::testing::Test {
protected:
  RichEditFixture() : form_(std::make_unique<TForm>(nullptr)) {
    form_->SetBounds(0, 0, 400, 300);
    edit_ = new TdcCustomRichEdit(form_.get());
    edit_->SetParent(form_.get());
    edit_->SetBounds(10, 10, 300, 200);
  }
  void Load(const QByteArray& bytes, bool intoSelection = false, int limit = 0) {
    TBytesStream stream(bytes);
    edit_->StreamIn(stream, intoSelection, limit);
  }
  std::unique_ptr<TForm> form_;
  TdcCustomRichEdit* edit_;
};

TEST_F(RichEditFixture, RtfTheReaderRefusesLoadsAsTextExceptIntoTheSelection) {
  Load("{\\rtf1 \\b rich\\b0  text}");
  EXPECT_EQ(edit_->GetText(), QStringLiteral("rich text"));
  Load("plain \xd6\xd0\r\nline");
  EXPECT_EQ(edit_->GetText(), QStringLiteral("plain 中\r\nline"));
  edit_->SetSelStart(5);
  Load("not rtf", true);
  EXPECT_EQ(edit_->GetText(), QStringLiteral("plain 中\r\nline"));
  Load("{\\rtf1 X}", true);
  EXPECT_EQ(edit_->GetText(), QStringLiteral("plainX 中\r\nline"));
  edit_->SetPlainText(true);
  Load("{\\rtf1 X}");
  EXPECT_EQ(edit_->GetText(), QStringLiteral("{\\rtf1 X}"));
}

TEST_F(RichEditFixture, LinesArePargraphsWithoutAnEmptyLastOne) {
  TStrings* lines = edit_->Lines();
  edit_->SetText(QStringLiteral("one\r\ntwo\r\n"));
  EXPECT_EQ(lines->Count(), 2);
  EXPECT_EQ(lines->Get(1), QStringLiteral("two"));
  lines->Insert(3, QStringLiteral("nothing"));  // past the end after an empty last line
  EXPECT_EQ(edit_->GetText(), QStringLiteral("one\r\ntwo\r\n"));
  lines->Insert(1, QStringLiteral("mid"));
  lines->Put(0, QStringLiteral("ONE"));
  lines->Delete(2);
  EXPECT_EQ(edit_->GetText(), QStringLiteral("ONE\r\nmid\r\n"));
  edit_->SetText(QStringLiteral("a"));
  lines->Insert(1, QStringLiteral("b"));  // after a last line with text
  EXPECT_EQ(edit_->GetText(), QStringLiteral("a\r\nb"));
  EXPECT_THROW(lines->Get(5), EStringListError);
}

TEST_F(RichEditFixture, LinesFilesHoldRtfOrText) {
  QTemporaryDir dir;
  const QString rtfFile = dir.filePath(QStringLiteral("a.rtf"));
  const QString textFile = dir.filePath(QStringLiteral("a.txt"));
  auto* lines = static_cast<TdcRichEditStrings*>(edit_->Lines());
  Load("{\\rtf1 \\b \\'d6\\'d0\\b0 x\\par y}");
  lines->SaveToFile(rtfFile);
  edit_->SetPlainText(true);
  lines->SaveToFile(textFile);
  edit_->Clear();
  lines->LoadFromFile(rtfFile);  // as text while PlainText
  EXPECT_TRUE(edit_->GetText().startsWith(QStringLiteral("{\\rtf1")));
  edit_->SetPlainText(false);
  lines->LoadFromFile(rtfFile);
  EXPECT_EQ(edit_->GetText(), QStringLiteral("中x\r\ny"));
  lines->LoadFromFile(textFile);  // not RTF: read as text
  EXPECT_EQ(edit_->GetText(), QStringLiteral("中x\r\ny"));
  int changes = 0;
  edit_->OnChange = [&changes](TObject*) { ++changes; };
  lines->BeginUpdate();
  lines->Clear();
  lines->EndUpdate();
  EXPECT_GE(changes, 1);
}

TEST_F(RichEditFixture, FormDataRoundTripAndVersion) {
  Load("{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\b \\'d6\\'d0\\'ce\\'c4\\par x}");
  const TdcRichEditFormData written = edit_->WriteFormData();
  EXPECT_EQ(written.richEditVersion, 2);
  ASSERT_TRUE(written.data.has_value());

  TdcCustomRichEdit copy(nullptr);
  copy.ReadFormData(written);
  EXPECT_EQ(copy.RichEditVersion(), 2);
  EXPECT_TRUE(copy.LoadedFromFormData());
  EXPECT_EQ(copy.GetText(), QStringLiteral("中文\r\nx"));
  EXPECT_EQ(copy.ContentBytes(), edit_->ContentBytes());

  TdcCustomRichEdit old(nullptr);
  old.ReadFormData({std::nullopt, std::nullopt, QStringLiteral("{\\rtf1 from lines}")});
  EXPECT_EQ(old.RichEditVersion(), 1);
  EXPECT_EQ(old.GetText(), QStringLiteral("from lines"));
  EXPECT_EQ(old.WriteFormData().richEditVersion, 2);
  EXPECT_EQ(old.RichEditVersion(), 2);

  TdcCustomRichEdit empty(nullptr);
  empty.SetText(QStringLiteral("kept"));
  empty.ReadFormData({2, TdcCustomRichEdit::EncodeDataProperty(QByteArray()), QString()});
  EXPECT_EQ(empty.GetText(), QStringLiteral("kept"));
  EXPECT_THROW(TdcCustomRichEdit::DecodeDataProperty(QByteArray("\x09\0\0\0abc", 7)), EReadError);
}

TEST_F(RichEditFixture, FindTextInRangeKeepsToTheRange) {
  edit_->SetText(QStringLiteral("Apple apple pineapple"));
  EXPECT_EQ(edit_->FindTextInRange(QStringLiteral("apple"), 0, 21, 0), 0);
  EXPECT_EQ(edit_->FindTextInRange(QStringLiteral("apple"), 0, 21, stMatchCase), 6);
  EXPECT_EQ(edit_->FindTextInRange(QStringLiteral("apple"), 7, 21, stWholeWord), -1);
  EXPECT_EQ(edit_->FindTextInRange(QStringLiteral("apple"), 7, 21, 0), 16);
  EXPECT_EQ(edit_->FindTextInRange(QStringLiteral("apple"), 7, 10, 0), -1);
}

TEST_F(RichEditFixture, ContentAndSelectionOutliveTheWindow) {
  form_->Show();
  Load("{\\rtf1 \\b bold\\b0  text}");
  edit_->SetSelStart(2);
  edit_->SetSelLength(3);
  edit_->SetMaxLength(40);
  edit_->SetOleOptions(0);  // makes a new window
  form_->Show();
  EXPECT_EQ(edit_->MaxLength(), 40);
  EXPECT_EQ(static_cast<QTextEdit*>(edit_->Handle())->toPlainText(), QStringLiteral("bold text"));
  EXPECT_EQ(edit_->SelText(), QStringLiteral("ld "));
}

bool HasColour(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

TEST_F(RichEditFixture, FormattedTextShows) {
  Load("{\\rtf1\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
       "{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
       "\\pard\\qc\\f0\\fs32\\b \\'b0\\'ec\\'b9\\'ab\\'d3\\'c3\\'c6\\'b7\\b0\\par"
       "\\pard{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'b7}}\\fi-360\\li720\\fs20 "
       "\\cf1 red\\cf0  and \\highlight2 marked\\highlight0\\par "
       "second bullet\\par\\pard\\li0\\fi0\\tx1440 a\\tab tabbed \\ul underline\\ulnone\\par}");
  form_->Show();
  const QImage image = edit_->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  SavePictureToLookAt(image, QStringLiteral("rich_edit_formatted.png"));
  EXPECT_TRUE(HasColour(image, QColor(255, 255, 0)));
  EXPECT_TRUE(HasColour(image, QColor(255, 0, 0)));
}

TEST_F(RichEditFixture, TypedTextKeepsToMaxLengthAndWantedKeys) {
  form_->Show();
  edit_->SetMaxLength(5);
  TypeText(edit_->Handle(), QStringLiteral("abcdefg"));
  EXPECT_EQ(edit_->GetText(), QStringLiteral("abcde"));
  edit_->SetMaxLength(0);
  edit_->SetWantReturns(false);
  PressKey(edit_->Handle(), Qt::Key_Return);
  EXPECT_EQ(edit_->GetText(), QStringLiteral("abcde"));
  edit_->SetWantReturns(true);
  PressKey(edit_->Handle(), Qt::Key_Return);
  TypeText(edit_->Handle(), QStringLiteral("x"));
  EXPECT_EQ(edit_->GetText(), QStringLiteral("abcde\r\nx"));
}

TEST_F(RichEditFixture, DefaultsAndFormattingRectangle) {
  EXPECT_EQ(edit_->GutterWidth(), 3);
  EXPECT_EQ(edit_->PopupOptions(), 32655u);
  EXPECT_FALSE(edit_->HasPopupOption(rpoPopupBold));
  EXPECT_TRUE(edit_->HasPopupOption(rpoPopupReplace));
  EXPECT_EQ(edit_->EditorOptions(), 32764u);
  EXPECT_EQ(edit_->HighlightColor(), 65535);
  EXPECT_EQ(edit_->EditorCaption(), QStringLiteral("Edit Rich Text"));
  EXPECT_TRUE(edit_->WordWrap());
  EXPECT_TRUE(edit_->OleOptions() & reoDisableOLE);
  EXPECT_FALSE(edit_->InsertObjectDialog());
  EXPECT_FALSE(edit_->ObjectPropertiesDialog());
  const TRect rect = edit_->FormattingRect();
  EXPECT_EQ(rect.Left, 1);
  EXPECT_EQ(rect.Top, 2);
  EXPECT_EQ(rect.Right, edit_->ClientWidth() - 2);
}

TEST_F(RichEditFixture, LinesFromWhatIsNoRegularFileAreRefusedAtOnceAndTheTextStays) {
  QTemporaryDir dir;
  Load("{\\rtf1 kept}");
  auto* lines = static_cast<TdcRichEditStrings*>(edit_->Lines());
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {{"TdcRichEditStrings::LoadFromFile", [lines](const QString& path) { lines->LoadFromFile(path); }}},
      dir.filePath(QStringLiteral("说明.rtf")));
  EXPECT_EQ(edit_->GetText(), QStringLiteral("kept"));
}

}  // namespace
