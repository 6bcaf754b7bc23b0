// The rich edit's RTF codec against Qt's own HTML reader and writer on the
// same document: a formatted text of about 2 MB of RTF with Chinese text
// (bold, colours, highlight, sizes, centred and indented paragraphs, tab
// stops, bullets). Each figure is the median of alternating repetitions.
// Target: reading within 1.5x of setHtml, writing within 1.5x of toHtml.
#include "bench_support.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "controls/richedit/rtf/rtf_reader.h"
#include "controls/richedit/rtf/rtf_writer.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype kRtfBytes = 2 * 1024 * 1024;
constexpr int kRepetitions = 5;

void AddParagraph(QTextCursor& cursor, int n) {
  QTextBlockFormat paragraph;
  SetParagraphTwips(paragraph, ParagraphMeasure::LeftIndent, (n % 4) * 360);
  SetParagraphTwips(paragraph, ParagraphMeasure::SpaceAfter, 60);
  SetTabStops(paragraph, {{1440}, {2880, QTextOption::RightTab}});
  if (n % 5 == 0) paragraph.setAlignment(Qt::AlignHCenter);
  cursor.insertBlock(paragraph);
  if (n % 7 == 0) SetBlockBullet(cursor.block(), true);
  QTextCharFormat plain;
  plain.setFontPointSize(10 + n % 3);
  QTextCharFormat bold = plain;
  bold.setFontWeight(QFont::Bold);
  QTextCharFormat coloured = plain;
  coloured.setForeground(QColor(200, 0, 0));
  QTextCharFormat marked = plain;
  marked.setBackground(QColor(255, 255, 0));
  cursor.insertText(QStringLiteral("办公用品管理系统第%1段：").arg(n), bold);
  cursor.insertText(QStringLiteral("本月入库文具、纸张和墨盒，\t数量 %1 件，").arg(n * 3), plain);
  cursor.insertText(QStringLiteral("库存预警"), coloured);
  cursor.insertText(QStringLiteral("请及时盘点。Stock item %1 checked.").arg(n), marked);
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);
  QTextDocument source;
  QTextCursor cursor(&source);
  for (int n = 0; WriteRtf(source).size() < kRtfBytes; ++n)
    for (int i = 0; i < 500; ++i) AddParagraph(cursor, n * 500 + i);
  const QByteArray rtf = WriteRtf(source);
  const QString html = source.toHtml();

  std::vector<double> readRtf, readHtml, writeRtf, writeHtml;
  for (int r = 0; r < kRepetitions; ++r) {
    readHtml.push_back(Milliseconds([&] {
      QTextDocument document;
      document.setHtml(html);
    }));
    readRtf.push_back(Milliseconds([&] {
      QTextDocument document;
      QTextCursor into(&document);
      ReadRtf(rtf, into);
    }));
    writeHtml.push_back(Milliseconds([&] { source.toHtml(); }));
    writeRtf.push_back(Milliseconds([&] { WriteRtf(source); }));
  }
  const double rtfRead = Median(readRtf), htmlRead = Median(readHtml);
  const double rtfWrite = Median(writeRtf), htmlWrite = Median(writeHtml);
  std::printf("document: %d paragraphs, %lld bytes of RTF, %lld characters of HTML; medians of %d\n",
              source.blockCount(), static_cast<long long>(rtf.size()), static_cast<long long>(html.size()),
              kRepetitions);
  std::printf("read:  RTF %8.1f ms, setHtml %8.1f ms, ratio %.2f (target <= 1.50)\n", rtfRead, htmlRead,
              rtfRead / htmlRead);
  std::printf("write: RTF %8.1f ms, toHtml  %8.1f ms, ratio %.2f (target <= 1.50)\n", rtfWrite, htmlWrite,
              rtfWrite / htmlWrite);
  return 0;
}
