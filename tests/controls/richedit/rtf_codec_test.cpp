// The RTF codec: snippets read into documents, documents written and read
// back, kept groups, and hostile input.
#include "controls/richedit/rtf/rtf_format.h"
#include "controls/richedit/rtf/rtf_reader.h"
#include "controls/richedit/rtf/rtf_writer.h"

#include "tests/controls/richedit/rtf_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtGui/QTextTable>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<QTextDocument> Read(const QByteArray& rtf) {
  auto document = std::make_unique<QTextDocument>();
  QTextCursor cursor(document.get());
  ReadRtf(rtf, cursor);
  return document;
}

QTextCharFormat FormatAt(const QTextDocument& document, int position) {
  QTextCursor cursor(const_cast<QTextDocument*>(&document));
  cursor.setPosition(position + 1);
  return cursor.charFormat();
}

const char kGbkFonts[] =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
    "{\\f1\\fswiss\\fcharset0{\\*\\panose 020b0604020202020204}Arial{\\*\\falt Helvetica};}}";

TEST(RtfReader, TextOfSnippets) {
  struct Case {
    const char* rtf;
    const char16_t* text;
  };
  const Case cases[] = {
      {"{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", u"中文"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}", u"café"},
      {"{\\rtf1 a\\u8212?b\\uc2\\u20013\\'d6\\'d0c\\uc0\\u8364 d}", u"a—b中c€d"},
      {"{\\rtf1 \\{x\\}\\\\ y\\tab z\\line w\\par second}", u"{x}\\ y\tz\u2028w\u2029second"},
      {"{\\rtf1 a{\\*\\unknown hidden}{\\info{\\title t}}b{\\*\\generator g;}c}", u"abc"},
      {"{\\rtf1 x\\bin3 {}}y}", u"xy"},
      {"{\\rtf1 first\\par sec", u"first\u2029sec"},
      {"{\\rtf1 a{\\b bold", u"abold"},
      {"{\\rtf1 \\'", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(c.rtf)->toRawText(), QString::fromUtf16(c.text)) << c.rtf;
}

TEST(RtfReader, RefusesWhatIsNotRtf) {
  EXPECT_THROW(Read("plain text"), ERtfError);
  EXPECT_THROW(Read(""), ERtfError);
}

TEST(RtfReader, CharacterPropertiesAndTables) {
  const QByteArray rtf = QByteArray(kGbkFonts) +
                         "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                         "\\f0\\fs18 a\\b b\\i\\ul c\\plain\\f1 d\\cf1\\highlight2 e\\cf0\\highlight0 f"
                         "\\strike\\super g\\nosupersub\\strike0 h\\f9\\cf9 i}";
  const auto document = Read(rtf);
  ASSERT_EQ(document->toPlainText(), QStringLiteral("abcdefghi"));
  const QTextCharFormat a = FormatAt(*document, 0);
  EXPECT_EQ(a.fontFamilies().toStringList(), QStringList{QStringLiteral("宋体")});
  EXPECT_EQ(a.fontPointSize(), 9.0);
  EXPECT_FALSE(a.font().bold());
  EXPECT_TRUE(FormatAt(*document, 1).font().bold());
  const QTextCharFormat c = FormatAt(*document, 2);
  EXPECT_TRUE(c.font().bold() && c.fontItalic() && c.fontUnderline());
  const QTextCharFormat d = FormatAt(*document, 3);
  EXPECT_FALSE(d.font().bold() || d.fontItalic() || d.fontUnderline());
  EXPECT_EQ(d.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
  EXPECT_EQ(FormatAt(*document, 4).foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(FormatAt(*document, 4).background().color(), QColor(0, 0, 255));
  EXPECT_EQ(FormatAt(*document, 5).foreground().style(), Qt::NoBrush);
  EXPECT_EQ(FormatAt(*document, 5).background().style(), Qt::NoBrush);
  EXPECT_TRUE(FormatAt(*document, 6).fontStrikeOut());
  EXPECT_EQ(FormatAt(*document, 6).verticalAlignment(), QTextCharFormat::AlignSuperScript);
  // Indexes past the tables change nothing.
  EXPECT_EQ(FormatAt(*document, 8).fontFamilies(), FormatAt(*document, 7).fontFamilies());
  EXPECT_EQ(FormatAt(*document, 8).foreground().style(), Qt::NoBrush);
}

TEST(RtfReader, ParagraphMeasuresStayInTwips) {
  const auto document = Read(
      "{\\rtf1\\pard\\qc\\li720\\ri100\\fi-360\\sb120\\sa60\\sl360\\slmult1\\tx1440\\tqr\\tx2880 one\\par"
      "\\pard\\sl-300\\slmult0 two\\par three}");
  const QTextBlockFormat one = document->firstBlock().blockFormat();
  EXPECT_EQ(one.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(ParagraphTwips(one, ParagraphMeasure::LeftIndent), 720);
  EXPECT_EQ(ParagraphTwips(one, ParagraphMeasure::RightIndent), 100);
  EXPECT_EQ(ParagraphTwips(one, ParagraphMeasure::FirstIndent), -360);
  EXPECT_EQ(ParagraphTwips(one, ParagraphMeasure::SpaceBefore), 120);
  EXPECT_EQ(ParagraphTwips(one, ParagraphMeasure::SpaceAfter), 60);
  EXPECT_EQ(one.leftMargin(), 48.0);
  EXPECT_EQ(one.textIndent(), -24.0);
  EXPECT_EQ(GetLineSpacing(one), (LineSpacing{360, true}));
  EXPECT_EQ(one.lineHeightType(), QTextBlockFormat::ProportionalHeight);
  EXPECT_EQ(one.lineHeight(), 150.0);
  EXPECT_EQ(GetTabStops(one), (QList<TabStop>{{1440, QTextOption::LeftTab}, {2880, QTextOption::RightTab}}));
  const QTextBlockFormat two = document->firstBlock().next().blockFormat();
  EXPECT_EQ(ParagraphTwips(two, ParagraphMeasure::LeftIndent), 0);
  EXPECT_EQ(two.lineHeightType(), QTextBlockFormat::FixedHeight);
  EXPECT_EQ(two.lineHeight(), 20.0);
  // Paragraph properties carry over a \par until the next \pard.
  EXPECT_EQ(GetLineSpacing(document->lastBlock().blockFormat()), (LineSpacing{-300, false}));
}

TEST(RtfReader, BulletsAndLinks) {
  const auto document = Read(
      "{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent720{\\pntxtb\\'b7}}\\fi-720\\li720 one\\par "
      "{\\pntext\\'b7\\tab}two\\par\\pard plain "
      "{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/a\"}}{\\fldrslt{\\ul link}}} after}");
  ASSERT_EQ(document->toPlainText(), QStringLiteral("one\ntwo\nplain link after"));
  const QTextBlock one = document->firstBlock();
  ASSERT_NE(one.textList(), nullptr);
  EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDisc);
  EXPECT_EQ(one.next().textList(), one.textList());
  EXPECT_EQ(one.next().next().textList(), nullptr);
  EXPECT_EQ(BulletIndent(one.blockFormat()), 720);
  const int link = QStringLiteral("one\ntwo\nplain ").size();
  EXPECT_EQ(FormatAt(*document, link).anchorHref(), QStringLiteral("http://example.com/a"));
  EXPECT_TRUE(FormatAt(*document, link).fontUnderline());
  EXPECT_TRUE(FormatAt(*document, link + 5).anchorHref().isEmpty());
}

QByteArray PngHex(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png.toHex();
}

QImage ImageAt(const QTextDocument& document, int position) {
  const QTextImageFormat format = FormatAt(document, position).toImageFormat();
  return document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
}

TEST(RtfReader, PicturesAndObjectsAreKeptAsTheyWere) {
  const QByteArray png = "{\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300 " + PngHex({4, 2}) + "}";
  const QByteArray wmf = "{\\pict\\wmetafile8\\picw10\\pich10 0100090000}";
  const QByteArray object =
      "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw300\\objh300{\\*\\objdata 0105000002}"
      "{\\result{\\pict\\pngblip\\picwgoal300\\pichgoal300 " + PngHex({3, 3}) + "}}}";
  // A word of a destination the reader skips passes over the rest of the picture, which stays whole.
  const QByteArray interrupted = "{\\pict\\wmetafile8\\*\\unknown 01}";
  const auto document = Read("{\\rtf1 a" + png + "b" + wmf + "c" + object + "d" + interrupted + "e}");
  ASSERT_EQ(document->toPlainText(), QStringLiteral("a\uFFFCb\uFFFCc\uFFFCd\uFFFCe"));
  const QTextImageFormat picture = FormatAt(*document, 1).toImageFormat();
  EXPECT_EQ(picture.width(), 40);
  EXPECT_EQ(picture.height(), 20);
  EXPECT_EQ(ImageAt(*document, 1).pixelColor(0, 0), QColor(Qt::red));
  EXPECT_FALSE(ImageAt(*document, 3).isNull());  // the metafile's placeholder
  EXPECT_EQ(ImageAt(*document, 5).size(), QSize(3, 3));  // the object's result picture

  const QByteArray written = WriteRtf(*document);
  for (const QByteArray& group : {png, wmf, object, interrupted})
    EXPECT_TRUE(written.contains(group)) << group.constData();
}

TEST(RtfWriter, WritesGbkPairsUnicodeWordsAndHighlight) {
  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("宋体")));
  QTextCursor cursor(&document);
  QTextCharFormat marked;
  marked.setBackground(QColor(255, 255, 0));
  cursor.insertText(QStringLiteral("中a{\\}\u0E01"));
  cursor.insertText(QStringLiteral("x"), marked);
  const QByteArray rtf = WriteRtf(document);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\'d6\\'d0a\\{\\\\\\}\\u3585?")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\highlight1 x")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green255\\blue0;}")) << rtf.constData();
  EXPECT_EQ(Read(rtf)->toPlainText(), QStringLiteral("中a{\\}\u0E01x"));
}

// A document with every property the codec carries, read, written, read
// again and written again: the two writings are the same bytes and the two
// documents show the same.
TEST(RtfWriter, RoundTripIsStable) {
  const QByteArray source = QByteArray(kGbkFonts) +
      "{\\colortbl ;\\red0\\green128\\blue0;}"
      "\\pard\\qj\\li1440\\ri720\\fi-240\\sb100\\sa200\\sl-400\\slmult0\\tqc\\tx2000\\tx4000"
      "\\f0\\fs21 \\'d6\\'d0\\'ce\\'c4\\tab text\\b bold\\b0\\cf1 green\\cf0\\line\\u-10179?\\u-8704?"
      "{\\field{\\*\\fldinst{HYPERLINK \"http://x.cn/\\\\q\"}}{\\fldrslt{\\i link}}}\\par"
      "\\pard{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'b7}}\\f1\\fs24 bullet one\\par bullet two\\par"
      "\\pard\\highlight1 end\\par}";
  const auto first = Read(source);
  const QByteArray written = WriteRtf(*first);
  const auto second = Read(written);
  EXPECT_EQ(WriteRtf(*second), written);
  EXPECT_EQ(second->toPlainText(), first->toPlainText());
  EXPECT_EQ(second->blockCount(), 5);
  for (QTextBlock a = first->firstBlock(), b = second->firstBlock(); a.isValid(); a = a.next(), b = b.next()) {
    EXPECT_EQ(b.text(), a.text());
    EXPECT_EQ(b.blockFormat().alignment(), a.blockFormat().alignment());
    for (const ParagraphMeasure m : kParagraphMeasures)
      EXPECT_EQ(ParagraphTwips(b.blockFormat(), m), ParagraphTwips(a.blockFormat(), m));
    EXPECT_EQ(GetLineSpacing(b.blockFormat()), GetLineSpacing(a.blockFormat()));
    EXPECT_EQ(GetTabStops(b.blockFormat()), GetTabStops(a.blockFormat()));
    EXPECT_EQ(b.textList() != nullptr, a.textList() != nullptr);
  }
  for (int i = 0; i < first->characterCount() - 1; ++i) {
    const QTextCharFormat a = FormatAt(*first, i), b = FormatAt(*second, i);
    EXPECT_EQ(b.font().family(), a.font().family()) << i;
    EXPECT_EQ(b.font().pointSizeF(), a.font().pointSizeF()) << i;
    EXPECT_EQ(b.font().bold(), a.font().bold()) << i;
    EXPECT_EQ(b.fontItalic(), a.fontItalic()) << i;
    EXPECT_EQ(b.foreground(), a.foreground()) << i;
    EXPECT_EQ(b.background(), a.background()) << i;
    EXPECT_EQ(b.anchorHref(), a.anchorHref()) << i;
  }
  EXPECT_TRUE(second->toPlainText().contains(QStringLiteral("\U0001F600")));
}

// Inputs whose first writing once read back as another document.
TEST(RtfWriter, WritingIsStableForOddInput) {
  const QByteArray cases[] = {
      "{\\rtf1{\\*\\pn\\pnlvlblt}\\'20 starts with a blank\\par}",
      "{\\rtf1{\\fonttbl{\\f0\\fcharset134 A\\u8364?B;}}\\f0 x}",
      "{\\rtf1{\\fonttbl{\\f0\\fcharset0 A\\'a0B;}}\\f0 x}",
      "{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'01 Tab\\'09Name;}}\\f0 x}",
      "{\\rtf1 a{\\b x\\pict\\pngblip 00} b}",
      "{\\rtf1 a\\'00\\'1fb{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{\\'00}}}}",
      "{\\rtf1{\\pict{\\fonttbl{\\f0 X;}}\\pngblip 00}\\f0 y}",
      "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"a\\'09b\"}}{\\fldrslt{x}}}}",
      "{\\rtf1{\\fonttbl{\\f1 A;B;}}\\f1 x}",
      "{\\rtf1{\\fonttbl{\\f1 A\\u59?B;}}\\f1 x}",
      "{\\rtf1{\\fonttbl{\\f1 A\\'3bB;}}\\f1 x}",
      "{\\rtf1\\trowd\\cellx100\\intbl a\\cell\\row}",
      "{\\rtf1\\pard\\ls9\\ilvl12 a\\par}",
      // A group the reader skips ends the font table's group: the font's name is finished there.
      "{\\rtf\\deff\\fonttbl{\\f\\~}\\*\\w}\xfc",
      "{\\rtf1{\\fonttbl\\f0 Name\\~\\*\\w x}\\f0 y}",
      "{\\rtf:\\deff\\fonttbl\\f\\~",  // and the input's end
      // Text read before a font table opens goes in before the table's fonts are named.
      "{\\rtf1{:\\deff\\fonttbl\\f\\~}}",
      // A line separator in a font's name, which the font table reads in no "\line".
      "{\\rtf1{\\fonttbl{\\f0 Ari\\u8232?al;}}\\f0 x}",
  };
  for (const QByteArray& rtf : cases) {
    const QByteArray written = WriteRtf(*Read(rtf));
    EXPECT_EQ(WriteRtf(*Read(written)), written) << rtf.constData();
    EXPECT_FALSE(written.contains("A;B")) << written.constData();
  }
}

// A face's name of any characters is written so that it reads back as the
// font table keeps names (no control characters, no spaces around) and a
// second save is the first, in a GBK face and in any other.
TEST(RtfWriter, FontNamesReadBackAsWritten) {
  const struct {
    QString name, read;
  } names[] = {
      {QStringLiteral("Ari\u2028al"), QStringLiteral("Ari\u2028al")},
      {QStringLiteral("\u5B8B\u4F53\u2028\u20AC"), QStringLiteral("\u5B8B\u4F53\u2028\u20AC")},
      {QStringLiteral("\u00A0Sans\u2029Serif\U0001F600"), QStringLiteral("Sans\u2029Serif\U0001F600")},
      {QStringLiteral("{Brace}\\Back\u00E9"), QStringLiteral("{Brace}\\Back\u00E9")},
      {QStringLiteral(" Semi;colon\tTab\u0001 "), QStringLiteral("SemicolonTab")},
      {QStringLiteral("\u5B8B\u4F53\u2028"), QStringLiteral("\u5B8B\u4F53")},
  };
  for (const auto& n : names) {
    QTextDocument document;
    QTextCharFormat format;
    format.setFontFamilies({n.name});
    QTextCursor(&document).insertText(QStringLiteral("x"), format);
    const QByteArray written = WriteRtf(document);
    const auto read = Read(written);
    EXPECT_EQ(FormatAt(*read, 0).fontFamilies().toStringList().value(0), n.read) << written.constData();
    EXPECT_EQ(WriteRtf(*read), written) << written.constData();
  }
}

// A face's name reads as the word processor reads it: a "\\ucN" in it
// counts the fallback bytes of its "\\uN" words, and text after its ";"
// is no part of it.
TEST(RtfReader, FontNamesWithUnicodeWordsReadAsTheWordProcessorReadsThem) {
  const auto read = Read("{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset0 A\\uc0\\u20013 B;}{\\f1\\fnil\\fcharset0 Arial;\\u20013?}}"
                         "\\f0 x\\f1 y}");
  EXPECT_EQ(FormatAt(*read, 0).fontFamilies().toStringList(), QStringList({QStringLiteral("A\u4E2DB")}));
  EXPECT_EQ(FormatAt(*read, 1).fontFamilies().toStringList(), QStringList({QStringLiteral("Arial")}));
}

// A face's name is read whole in every code page, also where the converter
// holds its last letter back for a combining mark that may follow (1255,
// 1258), and a save keeps it.
TEST(RtfReader, FontNamesAreReadWholeInTheirCodePage) {
  const struct {
    const char* rtf;
    const char16_t* name;
  } cases[] = {
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset177 \\'e3\\'e5\\'e3;}}\\f0 x}", u"\u05D3\u05D5\u05D3"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset177 \\'e3\\'e5\\u1491?;}}\\f0 x}", u"\u05D3\u05D5\u05D3"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset163 Vi\\'ea\\'f2t;}}\\f0 x}", u"Vi\u1EC7t"},
      {"{\\rtf1\\ansicpg1255{\\fonttbl{\\f0 \\'e3\\'e5\\'e3}}\\f0 x}", u"\u05D3\u05D5\u05D3"},
  };
  for (const auto& c : cases) {
    const auto read = Read(c.rtf);
    const QStringList name({QString::fromUtf16(c.name)});
    EXPECT_EQ(FormatAt(*read, 0).fontFamilies().toStringList(), name) << c.rtf;
    const QByteArray written = WriteRtf(*read);
    EXPECT_EQ(FormatAt(*Read(written), 0).fontFamilies().toStringList(), name) << written.constData();
  }
}

// Sizes stay in points: a window's pixel-sized default font goes out as
// its points, and a size of zero or less is read as none given: 12 points.
TEST(RtfWriter, SizesArePoints) {
  QTextDocument document;
  QFont pixels(QStringLiteral("Velmora Noto Sans CJK SC"));
  pixels.setPixelSize(12);
  document.setDefaultFont(pixels);
  QTextCursor(&document).insertText(QStringLiteral("typed"));
  const QByteArray rtf = WriteRtf(document);
  EXPECT_TRUE(rtf.contains("\\fs18\\")) << rtf.constData();
  EXPECT_FALSE(rtf.contains("\\fs-") || rtf.contains("\\fs0")) << rtf.constData();
  // The derived drawing face is written as the face it stands for.
  EXPECT_FALSE(rtf.contains("Velmora")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;")) << rtf.constData();
  for (const char* size : {"\\fs-2", "\\fs0"}) {
    const auto read = Read(QByteArray("{\\rtf1\\fs30 a") + size + " b}");
    EXPECT_EQ(FormatAt(*read, 0).fontPointSize(), 15.0);
    EXPECT_EQ(FormatAt(*read, 1).fontPointSize(), 12.0) << size;
  }
}

// Text without "\f" is in the face "\deff" names, text without "\fs" at 12
// points, "\plain" returns to both: as word processors show them, before
// and after a write. A document that names no default face leaves its
// unnamed text to the reader's.
TEST(RtfReader, TextWithoutFaceOrSizeTakesTheDocumentDefaults) {
  struct Run {
    const char* text;
    const char* face;  // "": none named
    double points;
  };
  struct Case {
    const char* rtf;
    std::vector<Run> runs;
  };
  const Case cases[] = {
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
       "\\pard Hello \\f1 mono\\f0  back\\par}",
       {{"Hello", "Arial", 12}, {"mono", "Courier New", 12}, {"back", "Arial", 12}}},
      {"{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\fs30 big{\\f1\\fs17 small}after\\plain plain}",
       {{"big", "Arial", 15}, {"small", "Courier New", 8.5}, {"after", "Arial", 15}, {"plain", "Courier New", 12}}},
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}}free\\f0 named}", {{"free", "", 12}, {"named", "Arial", 12}}},
      {"{\\rtf1\\deff7{\\fonttbl{\\f0 Arial;}}unknown}", {{"unknown", "", 12}}},
  };
  for (const Case& c : cases) {
    const auto read = Read(c.rtf);
    const auto back = Read(WriteRtf(*read));
    for (const Run& run : c.runs) {
      const int at = read->toPlainText().indexOf(QString::fromUtf8(run.text));
      ASSERT_GE(at, 0) << c.rtf;
      const QStringList face = *run.face ? QStringList{QString::fromUtf8(run.face)} : QStringList();
      EXPECT_EQ(FormatAt(*read, at).fontFamilies().toStringList(), face) << run.text;
      EXPECT_EQ(FormatAt(*read, at).fontPointSize(), run.points) << run.text;
      if (*run.face) {
        EXPECT_EQ(FormatAt(*back, at).fontFamilies().toStringList(), face) << run.text;
      }
      EXPECT_EQ(FormatAt(*back, at).fontPointSize(), run.points) << run.text;
    }
  }
}

// Chinese text takes the face, size and weight of "\dbch\af\afs\ab"; the
// word processor's highlight "\chcbpat" is the background.
TEST(RtfReader, AssociatedFontsAndHighlightOfWordProcessors) {
  const auto document = Read(QByteArray(kGbkFonts) +
      "{\\colortbl;\\red255\\green255\\blue0;}"
      "\\f1\\fs24 {\\dbch\\afs28\\ab\\af0\\dbch \\u20013?\\u25991?x}{\\rtlch\\af1\\afs40\\ab y}"
      "{\\chcbpat1 z}}");
  ASSERT_EQ(document->toPlainText(), QStringLiteral("中文xyz"));
  const QTextCharFormat chinese = FormatAt(*document, 0);
  EXPECT_EQ(chinese.fontFamilies().toStringList(), QStringList{QStringLiteral("宋体")});
  EXPECT_EQ(chinese.fontPointSize(), 14.0);
  EXPECT_TRUE(chinese.font().bold());
  for (const int latin : {2, 3}) {
    EXPECT_EQ(FormatAt(*document, latin).fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(FormatAt(*document, latin).fontPointSize(), 12.0);
    EXPECT_FALSE(FormatAt(*document, latin).font().bold());
  }
  EXPECT_EQ(FormatAt(*document, 4).background().color(), QColor(255, 255, 0));
  // Written back, Chinese faces are GBK faces named for double-byte text too.
  const QByteArray written = WriteRtf(*document);
  EXPECT_TRUE(written.contains("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;")) << written.constData();
  EXPECT_TRUE(written.contains("\\fcharset0 Arial;")) << written.constData();
  EXPECT_TRUE(written.contains("\\dbch\\af1\\afs28\\ab\\ai0\\loch")) << written.constData();
  EXPECT_EQ(FormatAt(*Read(written), 0).fontPointSize(), 14.0);
}

// Lists of the list table and of old-style numbers are read as lists and
// written back as numbers every reader shows.
TEST(RtfReader, ListsOfBothKinds) {
  const QByteArray table =
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext \\'01\\u8226 ?;}}\\listid7}"
      "{\\list{\\listlevel\\levelnfc0{\\leveltext \\'02\\'00.;}}{\\listlevel\\levelnfc4}\\listid8}}"
      "{\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}";
  const auto document = Read("{\\rtf1" + table +
      "{\\listtext \\u8226?\\tab}\\ls1 a\\par {\\listtext \\u8226?\\tab}b\\par"
      "\\pard{\\listtext 1.\\tab}\\ls2 c\\par\\pard{\\listtext a.\\tab}\\ls2\\ilvl1 d\\par"
      "\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1{\\pntxta .}}e\\par\\pard f}");
  ASSERT_EQ(document->toPlainText(), QStringLiteral("a\nb\nc\nd\ne\nf"));
  const auto styleOf = [](const QTextBlock& block) {
    return block.textList() ? block.textList()->format().style() : QTextListFormat::ListStyleUndefined;
  };
  const QTextListFormat::Style expected[] = {QTextListFormat::ListDisc, QTextListFormat::ListDisc,
                                             QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha,
                                             QTextListFormat::ListUpperRoman, QTextListFormat::ListStyleUndefined};
  QTextBlock block = document->firstBlock();
  for (const QTextListFormat::Style style : expected) {
    EXPECT_EQ(styleOf(block), style) << block.text().toStdString();
    block = block.next();
  }
  EXPECT_EQ(document->firstBlock().textList(), document->firstBlock().next().textList());
  const QByteArray written = WriteRtf(*document);
  EXPECT_TRUE(written.contains("\\pnlvlbody\\pndec")) << written.constData();
  const auto again = Read(written);
  block = again->firstBlock();
  for (const QTextListFormat::Style style : expected) {
    EXPECT_EQ(styleOf(block), style) << block.text().toStdString();
    block = block.next();
  }
}

// Rows of cells become a table with the cells' widths and borders, the
// paragraph after it stays its own, and writing gives the same table back.
TEST(RtfReader, TablesKeepCellsWidthsAndBorders) {
  const QByteArray source =
      "{\\rtf1 before\\par"
      "\\trowd\\clbrdrt\\brdrs\\brdrw10\\cellx1500\\cellx4500\\pard\\intbl A1\\cell B1\\par B1b\\cell\\row"
      "\\trowd\\cellx1500\\cellx4500\\pard\\intbl A2\\cell\\cell\\row\\pard after}";
  const auto first = Read(source);
  const auto second = Read(WriteRtf(*first));
  for (const auto* document : {first.get(), second.get()}) {
    ASSERT_EQ(document->toPlainText(), QStringLiteral("before\nA1\nB1\nB1b\nA2\n\nafter"));
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    cursor.setPosition(QStringLiteral("before\n").size());
    const QTextTable* table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(0, 1).lastCursorPosition().block().text(), QStringLiteral("B1b"));
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[0].rawValue(), 100.0);
    EXPECT_EQ(widths[1].rawValue(), 200.0);
    // Only the first cell of the first row names a side: its top.
    const QTextTableCellFormat first = table->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_GT(first.topBorder(), 0);
    EXPECT_EQ(first.leftBorder(), 0);
    EXPECT_EQ(table->cellAt(0, 1).format().toTableCellFormat().topBorder(), 0);
    EXPECT_EQ(table->format().border(), 0);
    EXPECT_EQ(document->lastBlock().text(), QStringLiteral("after"));
    EXPECT_EQ(QTextCursor(document->lastBlock()).currentTable(), nullptr);
  }
  EXPECT_EQ(WriteRtf(*second), WriteRtf(*first));
  // Cut short in its first cell (a grid's preview of the field), the cell keeps its side.
  const auto cut = Read(source.left(source.indexOf("A1\\cell") + 2));
  QTextCursor inCell(cut.get());
  inCell.setPosition(QStringLiteral("before\n").size());
  const QTextTable* table = inCell.currentTable();
  ASSERT_NE(table, nullptr);
  EXPECT_GT(table->cellAt(0, 0).format().toTableCellFormat().topBorder(), 0);
}

// A table of one cell keeps its width and its borders, or their absence,
// through a save and a reopen, as a table of more cells does.
TEST(RtfWriter, OneCellTableKeepsItsWidthAndBorders) {
  struct Case {
    const char* rtf;
    bool bordered;
  };
  const Case cases[] = {
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx2000\\intbl A\\cell\\row\\pard\\par}", false},
      {"{\\rtf1\\trowd\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\intbl A\\cell\\row\\pard\\par}", true},
      {"{\\rtf1 x\\par\\trowd\\cellx2000\\intbl\\cell\\row}", false},
  };
  for (const Case& c : cases) {
    const QByteArray written = WriteRtf(*Read(c.rtf));
    EXPECT_TRUE(written.contains("\\cellx2000\\")) << written.constData();
    EXPECT_EQ(written.contains("\\clbrdr"), c.bordered) << written.constData();
    EXPECT_EQ(WriteRtf(*Read(written)), written) << c.rtf;
  }
}

// Each side of a cell keeps its border or its absence, its width and style,
// and the rows their left edge and cell gap, through a save and a reopen; a
// table saved before (four thin sides or none, gap 30) writes as it did.
TEST(RtfWriter, CellBordersPerSideRowLeftAndCellGapAreKept) {
  struct Case {
    const char* read;     // the row's definition
    const char* written;  // the one written
  };
  const Case cases[] = {
      {"\\trowd\\clbrdrt\\brdrs\\brdrw30\\cellx2000", "\\trowd\\trgaph30\\clbrdrt\\brdrs\\brdrw30\\cellx2000"},
      {"\\trowd\\clbrdrl\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx2000",
       "\\trowd\\trgaph30\\clbrdrl\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx2000"},
      {"\\trowd\\clbrdrb\\brdrw45\\brdrdb\\brdrcf1\\cellx2000", "\\trowd\\trgaph30\\clbrdrb\\brdrdb\\brdrw45\\cellx2000"},
      {"\\trowd\\clbrdrt\\brdrdot\\clbrdrl\\brdrnone\\clbrdrb\\brdrdash\\brdrw15\\cellx2000",
       "\\trowd\\trgaph30\\clbrdrt\\brdrdot\\clbrdrl\\brdrnone\\clbrdrb\\brdrdash\\brdrw15\\cellx2000"},
      {"\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw30\\cellx2000",
       "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw30\\cellx2000"},
      {"\\trowd\\trleft0\\clbrdrt\\brdrth\\brdrw20\\cellx1000\\clbrdrr\\brdrs\\brdrw60\\cellx3000",
       "\\trowd\\trgaph30\\trleft0\\clbrdrt\\brdrth\\brdrw20\\cellx1000\\clbrdrr\\brdrs\\brdrw60\\cellx3000"},
      {"\\trowd\\trgaph30\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
       "\\clbrdrr\\brdrs\\brdrw10\\cellx2000",
       "\\trowd\\trgaph30\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
       "\\clbrdrr\\brdrs\\brdrw10\\cellx2000"},
      {"\\trowd\\trgaph30\\cellx2000", "\\trowd\\trgaph30\\cellx2000"},
      // A row's own border names no cell's side: the table is drawn bordered, as before.
      {"\\trowd\\trbrdrt\\brdrs\\cellx2000",
       "\\trowd\\trgaph30\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
       "\\clbrdrr\\brdrs\\brdrw10\\cellx2000"},
  };
  for (const Case& c : cases) {
    QByteArray rtf = QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}") + c.read;
    for (qsizetype cell = QByteArray(c.read).count("cellx"); cell > 0; --cell) rtf += "\\intbl A\\cell";
    const QByteArray written = WriteRtf(*Read(rtf + "\\row\\pard\\par}"));
    EXPECT_TRUE(written.contains(c.written)) << written.constData();
    EXPECT_EQ(WriteRtf(*Read(written)), written) << c.read;
  }
  // Qt draws the sides kept: the top only, two pixels wide; a single thin side at least a pixel.
  const auto document = Read("{\\rtf1\\trowd\\clbrdrt\\brdrs\\brdrw30\\clbrdrr\\brdrdb\\brdrw10\\cellx2000\\intbl A\\cell\\row}");
  const auto* table = qobject_cast<QTextTable*>(document->rootFrame()->childFrames().value(0));
  ASSERT_NE(table, nullptr);
  const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
  EXPECT_EQ(cell.topBorder(), 2.0);
  EXPECT_EQ(cell.leftBorder(), 0.0);
  EXPECT_EQ(cell.bottomBorder(), 0.0);
  EXPECT_EQ(cell.rightBorder(), 1.0);
  EXPECT_EQ(cell.rightBorderStyle(), QTextFrameFormat::BorderStyle_Double);
}

// The cell boundaries a writing holds, in order ("\cellx1000\cellx2000").
QByteArray CellBoundaries(const QByteArray& rtf) {
  QByteArray words;
  static const QRegularExpression boundary(QStringLiteral("\\\\cellx-?\\d+"));
  for (const QRegularExpressionMatch& match : boundary.globalMatch(QString::fromLatin1(rtf)))
    words += match.captured().toLatin1();
  return words;
}

// Tables however formed are read, written, and the writing reads back as
// the same document: rows that fill fewer or more cells than they define,
// sides defined for cells never filled, cells and rows outside any row
// definition, sides before any boundary, "\intbl" in nested groups, a nested
// row's word outside every table; read into a table's cell too.
TEST(RtfReader, MalformedTablesAreReadAndWrittenAgainAlike) {
  QByteArray wide = "{\\rtf1\\trowd";
  for (int cell = 0; cell < 70; ++cell) wide += "\\clbrdrb\\brdrs\\cellx" + QByteArray::number(100 * (cell + 1));
  for (int cell = 0; cell < 70; ++cell) wide += "\\intbl " + QByteArray::number(cell) + "\\cell";
  const QByteArray cases[] = {
      "{\\rtf1\\trowd\\cellx1000\\intbl a\\b\\clbrdrb\\brdrs\\cellx2000\\cell\\row}",
      "{\\rtf1\\trowd\\cellx1000\\clbrdrb\\brdrs\\cellx2000\\intbl a\\cell\\row}",
      "{\\rtf1\\trowd\\clbrdrb\\brdrs\\cellx1000\\intbl a\\cell b\\cell c\\cell\\row}",
      "{\\rtf1\\trowd\\clbrdrb\\brdrs\\cellx1000\\intbl a\\cell\\row\\intbl\\cell\\row}",
      "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
      "\\trowd\\clbrdrb\\brdrs\\cellx1000\\clbrdrr\\brdrs\\cellx2000\\intbl d\\cell\\row}",
      "{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\clbrdrb\\brdrs\\cellx2000\\intbl b\\cell c}",
      "{\\rtf1 a\\cell b\\cell\\row}",
      "{\\rtf1\\trowd\\cellx1000\\row\\row\\trowd\\row x}",
      "{\\rtf1\\clbrdrt\\brdrs\\brdrw20\\intbl a\\cell\\clbrdrl\\brdrdb\\cell\\row}",
      "{\\rtf1\\trowd\\cellx1000{\\intbl a{\\intbl\\cell}\\intbl b}\\row\\intbl c}",
      "{\\rtf1\\trowd\\cellx2000\\cellx1000\\cellx-5\\intbl a\\cell b\\cell c\\cell\\row}",
      "{\\rtf1\\intbl y\\pard\\nestrow z\\cell}",
      wide + "\\row}",
      wide,
  };
  for (const QByteArray& rtf : cases) {
    const auto document = Read(rtf);
    const QByteArray written = WriteRtf(*document);
    EXPECT_EQ(Read(written)->toPlainText(), document->toPlainText()) << rtf.left(80).constData();
    EXPECT_EQ(WriteRtf(*Read(written)).toStdString(), written.toStdString()) << rtf.left(80).constData();
    // Pasted into a cell, it leaves the table around it whole.
    const auto host = Read("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\pard y}");
    QTextCursor cursor(host.get());
    cursor.setPosition(int(host->toPlainText().indexOf(u'B')) + 1);
    ReadRtf(rtf, cursor);
    const auto* outer = qobject_cast<QTextTable*>(host->rootFrame()->childFrames().value(0));
    ASSERT_NE(outer, nullptr) << rtf.left(80).constData();
    EXPECT_EQ(outer->rows(), 1) << rtf.left(80).constData();
    EXPECT_EQ(outer->columns(), 2) << rtf.left(80).constData();
    EXPECT_EQ(host->lastBlock().text(), QStringLiteral("y")) << rtf.left(80).constData();
    Read(WriteRtf(*host, 2, host->characterCount() - 3));
  }
}

// The text of each table of the document: its rows on lines, its cells
// apart by "|", the paragraphs of a cell by "/".
QStringList TableTexts(const QTextDocument& document) {
  QStringList tables;
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    const auto* table = qobject_cast<const QTextTable*>(frame);
    if (!table) continue;
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->columns(); ++c) {
        QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
        cell.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cells.append(cell.selectedText().replace(QChar::ParagraphSeparator, u'/'));
      }
      rows.append(cells.join(u'|'));
    }
    tables.append(rows.join(u'\n'));
  }
  return tables;
}

// Long tables whatever surrounds them: two tables with a paragraph between,
// "\row" words in groups the reader skips between and after the rows, rows
// of eight cells, cells that hold a nested table. Each table has its own
// rows, no more, and each cell its text.
TEST(RtfReader, TablesOfEveryShapeKeepTheirRowsAndCells) {
  struct Shape {
    int tables, columns;
    QByteArray afterRow;  // after each row and after the table
    bool nested;  // the first cell holds a nested table of two cells
  };
  const Shape shapes[] = {{2, 2, "", false},
                          {1, 2, "{\\*\\unknown \\row}{\\nonesttables \\row}", false},
                          {1, 8, "", false},
                          {1, 2, "", true}};
  for (const Shape& shape : shapes)
    for (const int rows : {1, 2, 3, 17}) {
      QByteArray rtf = "{\\rtf1 ";
      QStringList expected;
      for (int t = 0; t < shape.tables; ++t) {
        if (t > 0) rtf += "\\pard between\\par";
        QStringList rowTexts;
        for (int r = 0; r < rows; ++r) {
          rtf += "\\trowd";
          for (int c = 1; c <= shape.columns; ++c) rtf += "\\cellx" + QByteArray::number(c * 600);
          rtf += "\\pard\\intbl";
          QStringList cells;
          for (int c = 0; c < shape.columns; ++c) {
            const QByteArray text = QByteArray::number(t) + '-' + QByteArray::number(r) + '-' + QByteArray::number(c);
            if (shape.nested && c == 0) {
              rtf += "\\itap2 " + text + "a\\nestcell " + text + "b\\nestcell{\\*\\nesttableprops\\trowd\\cellx300"
                     "\\cellx600\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1\\cell";
              cells.append(QString::fromLatin1(text + "a/" + text + 'b'));
            } else {
              rtf += ' ' + text + "\\cell";
              cells.append(QString::fromLatin1(text));
            }
          }
          rtf += "\\row" + shape.afterRow;
          rowTexts.append(cells.join(u'|'));
        }
        expected.append(rowTexts.join(u'\n'));
      }
      const auto document = Read(rtf + "\\pard after}");
      EXPECT_EQ(TableTexts(*document), expected) << rtf.left(200).constData();
      EXPECT_EQ(document->lastBlock().text(), QStringLiteral("after")) << rtf.left(200).constData();
    }
}

// A row ends at "\row" wherever its definition stands: before its cells,
// after them (as word processors may write it), both, or none (the last
// one holds); its cells take the widths and sides of the definition read
// last. Short rows are filled with empty cells, and a table that opens the
// document has no paragraph before it. Read, written and read again, each
// is the same table, and the writing has no paragraph before a leading table.
TEST(RtfReader, RowsEndAtTheirRowWordWhereverTheirDefinitionStands) {
  const QByteArray definition = "\\trowd\\clbrdrt\\brdrs\\cellx1500\\cellx4500";
  const QByteArray stale = "\\trowd\\cellx1000\\cellx2000";  // one a later definition of its row replaces
  const auto row = [](const QByteArray& head, const char* a, const char* b, const QByteArray& tail) {
    return head + "\\pard\\intbl " + a + "\\cell " + b + "\\cell" + tail + "\\row";
  };
  struct Case {
    const char* name;
    QByteArray body;
    const char* cells;  // rows on lines, cells apart by "|"
  };
  const Case cases[] = {
      {"after", row("", "a", "b", definition) + row("", "c", "d", definition) + row("", "e", "f", definition),
       "a|b\nc|d\ne|f"},
      {"before", row(definition, "a", "b", "") + row(definition, "c", "d", "") + row(definition, "e", "f", ""),
       "a|b\nc|d\ne|f"},
      {"repeated", row(stale, "a", "b", definition) + row(stale, "c", "d", definition), "a|b\nc|d"},
      {"mixed", row(definition, "a", "b", "") + row("", "c", "d", definition) + row(stale, "e", "f", definition) +
           row("", "g", "h", ""),
       "a|b\nc|d\ne|f\ng|h"},
      {"none", row("", "a", "b", "") + row("", "c", "d", "") + row("", "e", "f", definition), "a|b\nc|d\ne|f"},
      {"short", definition + "\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row" + row("", "d", "e", definition),
       "a|b|c\nd|e|"},
  };
  for (const Case& c : cases)
    for (const bool leading : {false, true}) {
      const QByteArray rtf = "{\\rtf1 " + QByteArray(leading ? "" : "x\\par") + c.body + "\\pard y}";
      const auto first = Read(rtf);
      const QByteArray written = WriteRtf(*first);
      const auto second = Read(written);
      for (const auto* document : {first.get(), second.get()}) {
        EXPECT_EQ(TableTexts(*document), QStringList{QString::fromLatin1(c.cells)}) << c.name << leading;
        const auto* table = qobject_cast<const QTextTable*>(document->rootFrame()->childFrames().value(0));
        ASSERT_NE(table, nullptr) << c.name;
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        ASSERT_GE(widths.size(), 2) << c.name;
        EXPECT_EQ(widths[0].rawValue(), 100.0) << c.name;
        EXPECT_EQ(widths[1].rawValue(), 200.0) << c.name;
        EXPECT_GT(table->cellAt(table->rows() - 1, 0).format().toTableCellFormat().topBorder(), 0) << c.name;
      }
      EXPECT_EQ(second->toPlainText(), first->toPlainText()) << c.name << leading;
      EXPECT_EQ(WriteRtf(*second).toStdString(), written.toStdString()) << c.name << leading;
      EXPECT_EQ(written.left(written.indexOf("\\trowd")).contains("\\par"), !leading) << written.constData();
    }
}

// A save read back writes the same bytes: a cell boundary goes out where
// the reader will read it, capped at the largest measure as the reader caps.
TEST(RtfWriter, TablesWriteTheBoundariesTheyReadBack) {
  struct Case {
    const char* rtf;
    const char* boundaries;  // those written
  };
  const Case cases[] = {
      {"{\\rtf1\\trowd\\cellx50000\\intbl a\\cell b\\cell\\row}", "\\cellx50000\\cellx63360"},
      {"{\\rtf1\\trowd\\cellx99999\\intbl a\\cell\\row}", "\\cellx63360"},
      {"{\\rtf1\\trowd\\cellx60000\\cellx70000\\cellx80000\\intbl a\\cell b\\cell c\\cell\\row}",
       "\\cellx60000\\cellx63360\\cellx63360"},
      {"{\\rtf1\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row"
       "\\trowd\\cellx2000\\cellx2500\\intbl c\\cell d\\cell\\row}",
       "\\cellx2000\\cellx2500\\cellx2000\\cellx2500"},
      {"{\\rtf1\\trowd\\cellx3000\\cellx1000\\intbl a\\cell b\\cell\\row}", "\\cellx3000\\cellx3000"},
  };
  for (const Case& c : cases) {
    const QByteArray written = WriteRtf(*Read(c.rtf));
    EXPECT_EQ(CellBoundaries(written).toStdString(), c.boundaries) << c.rtf;
    EXPECT_EQ(WriteRtf(*Read(written)).toStdString(), written.toStdString()) << c.rtf;
  }
}

// A nested table's cells, and the cells past a row's 63rd, are read as
// paragraphs of the cell that holds them: every cell's text stays apart, and
// a save read back writes the same.
TEST(RtfReader, NestedAndWideTablesKeepEveryCellApart) {
  const QByteArray nestedRow = "N1\\nestcell N2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}"
                               "{\\nonesttables\\par}";
  QByteArray wide = "{\\rtf1\\trowd";
  for (int cell = 0; cell < 200; ++cell) wide += "\\cellx" + QByteArray::number(100 * (cell + 1));
  wide += "\\pard\\intbl";
  QString wideText = QStringLiteral("\n");  // the paragraph before a table
  for (int cell = 0; cell < 200; ++cell) {
    wide += " c" + QByteArray::number(cell) + "\\cell";
    wideText += QStringLiteral("c%1\n").arg(cell);
  }
  struct Case {
    QByteArray rtf;
    QString text;
  };
  const Case cases[] = {
      {"{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl A\\cell\\pard\\intbl\\itap2 " + nestedRow +
           "\\pard\\intbl\\itap1 B\\cell\\row\\pard after}",
       QStringLiteral("\nA\nN1\nN2\nB\nafter")},
      // Two nested rows, their paragraphs marked by "\itap" alone.
      {"{\\rtf1\\trowd\\cellx3000\\pard\\itap2 " + nestedRow + "\\pard\\itap2 " + QByteArray(nestedRow).replace('N', 'M') +
           "\\pard\\itap1\\cell\\row}",
       QStringLiteral("\nN1\nN2\nM1\nM2\n")},
      // Three levels deep.
      {"{\\rtf1\\trowd\\cellx3000\\pard\\intbl\\itap3 D1\\nestcell D2\\nestcell"
       "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}\\itap2 M\\nestcell"
       "{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}\\pard\\intbl\\itap1 C\\cell\\row}",
       QStringLiteral("\nD1\nD2\nM\nC\n")},
      {wide + "\\row\\pard after}", wideText + QStringLiteral("after")},
      {wide + "}", wideText},
  };
  for (const Case& c : cases) {
    const auto document = Read(c.rtf);
    EXPECT_EQ(document->toPlainText(), c.text) << c.rtf.left(120).constData();
    const QByteArray written = WriteRtf(*document);
    const auto again = Read(written);
    EXPECT_EQ(again->toPlainText(), c.text) << c.rtf.left(120).constData();
    EXPECT_EQ(WriteRtf(*again).toStdString(), written.toStdString()) << c.rtf.left(120).constData();
  }
}

// A table's last paragraph, an empty one too, keeps its format however many
// rows the table has, and through a save and a reopen.
TEST(RtfReader, LastParagraphOfATableKeepsItsFormat) {
  for (int rows = 1; rows <= 9; ++rows) {
    QByteArray rtf = "{\\rtf1";
    for (int row = 0; row < rows; ++row) rtf += "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row";
    rtf.insert(rtf.lastIndexOf("\\cell"), "\\par\\qc\\li360");
    const auto document = Read(rtf + "\\pard after}");
    const auto reopened = Read(WriteRtf(*document));
    for (const auto* read : {document.get(), reopened.get()}) {
      const QTextBlock last = read->lastBlock().previous();
      ASSERT_NE(QTextCursor(last).currentTable(), nullptr) << rows;
      EXPECT_TRUE(last.text().isEmpty()) << rows;
      EXPECT_EQ(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << rows;
      EXPECT_EQ(ParagraphTwips(last.blockFormat(), ParagraphMeasure::LeftIndent), 360) << rows;
    }
  }
}

// The empty paragraph below a table keeps its alignment and indent through
// a save and a reopen: the writing ends "\row" and that paragraph's words.
TEST(RtfReader, EmptyParagraphAfterATableKeepsItsFormat) {
  struct Case {
    const char* rtf;
    Qt::Alignment alignment;
    int leftTwips;
  };
  const Case cases[] = {{"{\\rtf1\\intbl A\\pard\\li720}", Qt::AlignLeft, 720},
                        {"{\\rtf1\\intbl A\\pard\\qc}", Qt::AlignHCenter, 0},
                        {"{\\rtf1\\trowd\\cellx1000\\intbl A\\cell\\row\\pard\\qr\\li360}", Qt::AlignRight, 360}};
  for (const Case& c : cases) {
    const QByteArray written = WriteRtf(*Read(c.rtf));
    const auto reopened = Read(written);
    EXPECT_EQ(WriteRtf(*reopened).toStdString(), written.toStdString()) << c.rtf;
    const QTextBlock last = reopened->lastBlock();
    EXPECT_EQ(QTextCursor(last).currentTable(), nullptr) << c.rtf;
    EXPECT_TRUE(last.text().isEmpty()) << c.rtf;
    EXPECT_EQ(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.alignment) << c.rtf;
    EXPECT_EQ(ParagraphTwips(last.blockFormat(), ParagraphMeasure::LeftIndent), c.leftTwips) << c.rtf;
  }
}

// RTF read into an emptied cell (a stream into the selection) puts its
// table there and leaves the table around it whole.
TEST(RtfReader, TableReadIntoACellKeepsTheTableAroundIt) {
  const auto document =
      Read("{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\pard y}");
  QTextCursor cursor(document.get());
  cursor.setPosition(document->toPlainText().indexOf(u'B'));
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  ReadRtf("{\\rtf1\\trowd\\cellx500\\intbl n\\cell\\row}", cursor);
  QTextCursor outer(document.get());
  outer.setPosition(document->toPlainText().indexOf(u'A'));
  ASSERT_NE(outer.currentTable(), nullptr);
  EXPECT_EQ(outer.currentTable()->rows(), 1);
  EXPECT_EQ(outer.currentTable()->columns(), 2);
  EXPECT_EQ(document->firstBlock().text(), QStringLiteral("x"));
  EXPECT_EQ(document->lastBlock().text(), QStringLiteral("y"));
  EXPECT_TRUE(document->toPlainText().contains(u'n'));
}

// A range writes what it holds: within one cell its text with its
// formatting, across cells those cells of those rows.
TEST(RtfWriter, RangeInATableWritesWhatItHolds) {
  const auto document = Read(
      "{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl\\b Alpha\\cell Beta\\cell Gamma\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl A2\\cell B2\\cell C2\\cell\\row\\pard y}");
  const QString text = document->toPlainText();
  const int alpha = text.indexOf(u"Alpha"), beta = text.indexOf(u"Beta"), b2 = text.indexOf(u"B2");
  const QByteArray inCell = WriteRtf(*document, alpha + 1, alpha + 3);
  for (const char* tableWord : {"\\trowd", "\\intbl", "\\cell"})
    EXPECT_FALSE(inCell.contains(tableWord)) << inCell.constData();
  const auto part = Read(inCell);
  EXPECT_EQ(part->toPlainText(), QStringLiteral("lp"));
  EXPECT_TRUE(FormatAt(*part, 0).font().bold());
  struct Case {
    int from, to;
    QStringList rows;  // the cells of each row, tab-separated
  };
  // The second row is as wide as the first: a table has one width.
  const Case cases[] = {{alpha + 2, beta + 2, {QStringLiteral("pha\tBe")}},
                        {alpha + 2, b2 + 1, {QStringLiteral("pha\tBeta\tGamma"), QStringLiteral("A2\tB\t")}}};
  for (const Case& c : cases) {
    const auto cells = Read(WriteRtf(*document, c.from, c.to));
    QTextCursor cursor(cells.get());
    cursor.movePosition(QTextCursor::NextBlock);
    const QTextTable* table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
      QStringList row;
      for (int column = 0; column < table->columns(); ++column) {
        QTextCursor cell = table->cellAt(r, column).firstCursorPosition();
        cell.setPosition(table->cellAt(r, column).lastPosition(), QTextCursor::KeepAnchor);
        row.append(cell.selectedText());
      }
      rows.append(row.join(u'\t'));
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// A document the word processor wrote keeps what the rich edit claims:
// character effects, sizes, Chinese faces, highlight, lists and the table.
TEST(RtfReader, WordProcessorDocument) {
  const auto document = Read(Fixture("word_processor.rtf"));
  const QString text = document->toPlainText();
  ASSERT_TRUE(text.startsWith(QStringLiteral("Plain bold italic underline strike highlight big\n"))) << text.toStdString();
  const auto at = [&](const QString& word) { return FormatAt(*document, int(text.indexOf(word))); };
  EXPECT_TRUE(at(QStringLiteral("bold")).font().bold());
  EXPECT_TRUE(at(QStringLiteral("italic")).fontItalic());
  EXPECT_TRUE(at(QStringLiteral("underline")).fontUnderline());
  EXPECT_TRUE(at(QStringLiteral("strike")).fontStrikeOut());
  EXPECT_EQ(at(QStringLiteral("highlight")).background().color(), QColor(255, 255, 0));
  EXPECT_EQ(at(QStringLiteral("big")).fontPointSize(), 16.0);
  EXPECT_EQ(at(QStringLiteral("Plain")).fontPointSize(), 12.0);
  EXPECT_EQ(at(QStringLiteral("宋体粗体")).fontPointSize(), 14.0);
  EXPECT_TRUE(at(QStringLiteral("宋体粗体")).font().bold());
  EXPECT_EQ(at(QStringLiteral("黑体五号")).fontPointSize(), 10.5);
  // The word processor names faces it lacks in the Japanese character set.
  EXPECT_EQ(at(QStringLiteral("宋体粗体")).fontFamilies().toStringList(), QStringList{QStringLiteral("宋体")});
  EXPECT_EQ(at(QStringLiteral("黑体五号")).fontFamilies().toStringList(), QStringList{QStringLiteral("黑体")});
  EXPECT_FALSE(text.contains(QStringLiteral("\u2022\t")) || text.contains(QStringLiteral("1.\t")));
  const QTextBlock bullet = document->findBlock(int(text.indexOf(QStringLiteral("first bullet"))));
  ASSERT_NE(bullet.textList(), nullptr);
  EXPECT_EQ(bullet.textList()->format().style(), QTextListFormat::ListDisc);
  const QTextBlock number = document->findBlock(int(text.indexOf(QStringLiteral("two"))));
  ASSERT_NE(number.textList(), nullptr);
  EXPECT_EQ(number.textList()->format().style(), QTextListFormat::ListDecimal);
  QTextCursor cell(document.get());
  cell.setPosition(int(text.indexOf(QStringLiteral("B2"))));
  ASSERT_NE(cell.currentTable(), nullptr);
  EXPECT_EQ(cell.currentTable()->rows(), 2);
  const QTextBlock after = document->findBlock(int(text.indexOf(QStringLiteral("After the table."))));
  EXPECT_EQ(QTextCursor(after).currentTable(), nullptr);
}

// The word processor marks each run's script: a run marked double-byte
// takes the associated size and face whatever its characters (curly quotes,
// ideographs beyond the basic plane), table cells take their paragraph's
// Chinese face, and writing keeps both.
TEST(RtfReader, WordProcessorChineseRuns) {
  const auto first = Read(Fixture("word_processor_chinese.rtf"));
  const auto second = Read(WriteRtf(*first));
  for (const auto* document : {first.get(), second.get()}) {
    const QString text = document->toPlainText();
    ASSERT_TRUE(text.startsWith(QStringLiteral("混合 text 标点“引号”。"))) << text.toStdString();
    const auto at = [&](const QString& part) { return FormatAt(*document, int(text.indexOf(part))); };
    const QStringList sans{QStringLiteral("Noto Sans CJK SC")};
    for (const QString& part : {QStringLiteral("“"), QStringLiteral("”"), QStringLiteral("‘"), QStringLiteral("……"),
                                QStringLiteral("——"), QStringLiteral("，"), QStringLiteral("𠀀"), QStringLiteral("𠮷")}) {
      EXPECT_EQ(at(part).fontPointSize(), 14.0) << part.toStdString();
      EXPECT_EQ(at(part).fontFamilies().toStringList(), sans) << part.toStdString();
    }
    const int supplementary = int(text.indexOf(QStringLiteral("𠀀")));
    EXPECT_EQ(FormatAt(*document, supplementary + 1), FormatAt(*document, supplementary));
    EXPECT_EQ(at(QStringLiteral("text")).fontFamilies().toStringList(), QStringList{QStringLiteral("Liberation Serif")});
    for (const QString& cell : {QStringLiteral("编码"), QStringLiteral("铅笔")})
      EXPECT_EQ(at(cell).fontFamilies().toStringList(), QStringList{QStringLiteral("Noto Serif CJK SC")})
          << cell.toStdString();
    EXPECT_EQ(at(QStringLiteral("A001")).fontFamilies().toStringList(), QStringList{QStringLiteral("Liberation Serif")});
  }
}

TEST(RtfReader, WordProcessorPicture) {
  const auto document = Read(Fixture("word_processor_picture.rtf"));
  const QString text = document->toPlainText();
  ASSERT_TRUE(text.startsWith(QStringLiteral("Before the picture \uFFFC after"))) << text.toStdString();
  const QTextImageFormat picture = FormatAt(*document, int(text.indexOf(QChar(0xFFFC)))).toImageFormat();
  EXPECT_EQ(picture.width(), 57);  // 240 twips at 360 %
  EXPECT_EQ(ImageAt(*document, int(text.indexOf(QChar(0xFFFC)))).size(), QSize(16, 8));
}

TEST(RtfReader, HostileInputEndsCleanly) {
  const QByteArray deep = "{\\rtf1 a" + QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "b}";
  EXPECT_EQ(Read(deep)->toPlainText(), QStringLiteral("ab"));
  const QByteArray cases[] = {
      "{\\rtf1\\fs99999999999999999999 big\\li-99999999999 \\tx99999999999 x}",
      "{\\rtf1{\\pict\\pngblip\\picwgoal2000000000\\pichgoal2000000000 89504e47}}",
      "{\\rtf1{\\pict\\jpegblip\\bin2000000000 ab",
      "{\\rtf1{\\fonttbl{\\f2147483647\\fcharset134 x;}}\\f2147483647\\cf2147483647\\highlight-5 y}",
      "{\\rtf1{\\colortbl" + QByteArray(5000, ';') + "}\\cf4000 z}",
      "{\\rtf1\\uc2147483647\\u-2147483648 w}",
      "{\\rtf1{\\object{\\result{\\pict{\\pict{\\pict",
      "{\\rtf1}}}}}}} tail",
      Fixture("picture_scale.rtf"),
  };
  // A picture scaled beyond any page is as wide as a page can show: 22 inches.
  EXPECT_EQ(FormatAt(*Read(Fixture("picture_scale.rtf")), 0).toImageFormat().width(), 2112);
  // A row of more cells than a page holds keeps a bounded table.
  const auto wide = Read("{\\rtf1\\trowd" + QByteArray(100000, 'x').replace("x", "\\cellx") + "\\intbl a" +
                         QByteArray(100000, 'x').replace("x", "\\cell") + "\\row}");
  QTextCursor cell(wide.get());
  cell.setPosition(1);
  ASSERT_NE(cell.currentTable(), nullptr);
  EXPECT_LE(cell.currentTable()->columns(), 63);
  // Placeholders of pictures that claim 22 inches square cost no memory of that size.
  QByteArray claims = "{\\rtf1 ";
  for (int i = 0; i < 3000; ++i)
    claims += "{\\pict\\wmetafile8\\picwgoal31680\\pichgoal31680 " + QByteArray::number(i, 16) + "}";
  EXPECT_EQ(Read(claims + "}")->characterCount(), 3001);
  for (const QByteArray& rtf : cases) {
    const auto document = Read(rtf);
    EXPECT_LE(document->characterCount(), 64) << rtf.left(60).constData();
    WriteRtf(*document);
  }
}

}  // namespace
