// The rich edit's RTF codec against Qt's own HTML reader and writer on the
// same document: a formatted text of about 2 MB of RTF with Chinese text
// (bold, colours, highlight, sizes, centred and indented paragraphs, tab
// stops, bullets). Each figure is the median of alternating repetitions.
// Target: reading within 1.5x of setHtml, writing within 1.5x of toHtml.
//
// Tables of 200 rows of 5 cells: one in RTF as word processors write them
// (each cell with its four sides) read, the same table written, and one
// made with Qt's table calls (bordered, no cell with sides of its own)
// written. Their target is in instructions, which a busy machine does not
// change: `richedit_bench table-read|table-write|table-write-made` does one
// case once, counted by
//   valgrind --tool=callgrind --toggle-collect='ReadRtf*' richedit_bench table-read
// (`WriteRtf*` for the writes). Target: within 1.1x of what the codec spent
// before it kept each cell's sides (Debian 12, Qt 6.4: 192.1 M instructions
// to read, 22.7 M and 18.9 M to write).
//
// Long tables read in instructions linear in their rows, whatever their
// shape: one table of two-cell rows, two such tables with a paragraph
// between, a table followed by as many groups the reader skips that hold a
// "\row" word, a table of eight-cell rows, and one whose rows are defined
// after their cells, as word processors may write them. Each shape is read
// at 5,000 and 20,000 rows under callgrind (target: within 5x; linear is 4x), the
// ratio of their CPU times printed beside; every cell's text is checked. A
// table's format is kept once for each row definition, not for each cell:
// one-table at 5,000 rows took 543.1 M instructions before rows took the
// definition read last and 570.1 M after (Debian 12, Qt 6.4); target within
// 1.02x of the first.
// `richedit_bench read <shape> <rows>` reads one shape once.
//
// The memo's plain text (RichTextToPlainText, read by grid cells and by
// locate) of a document of 4,000 lines of GBK text whose face changes
// between a Chinese and a Latin-1 one within each line, and of the table
// above, counted by callgrind (`richedit_bench memo-read` does it once).
// Target: within 1.25x of the 162.7 M instructions its own reader took
// before the memo became an output of the rich edit's reading, which reads
// the faces' code pages through their converters (Debian 12, Qt 6.4: 171.7 M
// after); the rich edit's reads within 1.02x of theirs before (table-read
// 134.5 M then, 123.9 M after).
// Since every code page is read whole, also those whose converters hold a
// letter back: memo-read at or below those 162.7 M, and a document of 4,000
// lines whose face changes at every word across Latin-1, GBK, 1251 and Big5
// (`richedit_bench memo-code-pages`) within 1.1x of the 177.0 M the memo's
// own reader took; the rich edit's reads within 1.02x of theirs before.
// Debian 12, Qt 6.4: memo-read 167.4 M before, 124.9 M after; the four code
// pages 214.1 M before, 154.8 M after; table-read 121.6 M before, 96.6 M after.
#include "bench_support.h"
#include "callgrind_count.h"
#include "controls/foundation/rich_text.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "controls/richedit/rtf/rtf_reader.h"
#include "controls/richedit/rtf/rtf_writer.h"
#include "platform/rtl/code_pages.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextTable>

#include <cstdio>
#include <cstring>
#include <functional>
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

constexpr int kTableRows = 200;
constexpr int kTableColumns = 5;

QString CellText(int row, int column) { return QStringLiteral("物品%1 规格%2").arg(row).arg(column); }

// Text as word processors write Chinese text: GBK bytes as "\\'hh".
QByteArray GbkHexText(const QString& text) {
  QByteArray out;
  for (const char byte : GbkEncode(text))
    out += static_cast<unsigned char>(byte) < 0x80 ? QByteArray(1, byte) : "\\'" + QByteArray(1, byte).toHex();
  return out;
}

QByteArray TableRtf() {
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n";
  for (int r = 0; r < kTableRows; ++r) {
    rtf += "\\trowd\\trgaph108\\trleft-108";
    for (int c = 1; c <= kTableColumns; ++c)
      rtf += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
             "\\cellx" + QByteArray::number(c * 1872);
    rtf += "\r\n\\pard\\intbl\\f0\\fs21 ";
    for (int c = 0; c < kTableColumns; ++c) rtf += GbkHexText(CellText(r, c)) + "\\cell ";
    rtf += "\\row\r\n";
  }
  return rtf + "\\pard\\par}";
}

void ReadTable(const QByteArray& rtf, QTextDocument& document) {
  QTextCursor cursor(&document);
  ReadRtf(rtf, cursor);
}

void MakeTable(QTextDocument& document) {
  QTextTableFormat format;
  format.setBorder(1);
  QTextTable* table = QTextCursor(&document).insertTable(kTableRows, kTableColumns, format);
  for (int r = 0; r < kTableRows; ++r)
    for (int c = 0; c < kTableColumns; ++c) table->cellAt(r, c).firstCursorPosition().insertText(CellText(r, c));
}

bool HoldsTheTable(const QTextDocument& document) {
  const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
  const auto* table = frames.isEmpty() ? nullptr : qobject_cast<const QTextTable*>(frames.first());
  return table && table->rows() == kTableRows && table->columns() == kTableColumns &&
         table->cellAt(kTableRows - 1, kTableColumns - 1).firstCursorPosition().block().text() ==
             CellText(kTableRows - 1, kTableColumns - 1);
}

constexpr int kShortTableRows = 5000;
constexpr int kLongTableRows = 20000;
constexpr double kTargetRowsRatio = 5.0;

// A document of long tables: how many, of how many cells a row, and what
// follows each table's last row.
struct TableShape {
  const char* name;
  int tables;
  int columns;
  bool skippedRowsAfter;  // as many groups holding "\row" as the table has rows, which the reader skips
  bool definedAfterCells;  // each row's definition stands between its cells and its "\row"
};

const TableShape kTableShapes[] = {
    {"one-table", 1, 2, false, false},
    {"two-tables", 2, 2, false, false},
    {"skipped-rows", 1, 2, true, false},
    {"eight-cells", 1, 8, false, false},
    {"defined-after", 1, 2, false, true},
};

QString LongTableCellText(int table, int row, int column) {
  return QStringLiteral("%1-%2-%3").arg(table).arg(row).arg(column);
}

QByteArray ShapeRtf(const TableShape& shape, int rows) {
  QByteArray cellWidths = "\\trowd\\trgaph108";
  for (int c = 1; c <= shape.columns; ++c) cellWidths += "\\cellx" + QByteArray::number(c * 1000);
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\r\n";
  for (int t = 0; t < shape.tables; ++t) {
    if (t > 0) rtf += "\\pard between\\par\r\n";
    for (int r = 0; r < rows; ++r) {
      if (!shape.definedAfterCells) rtf += cellWidths;
      rtf += "\\pard\\intbl";
      for (int c = 0; c < shape.columns; ++c) rtf += ' ' + LongTableCellText(t, r, c).toLatin1() + "\\cell";
      if (shape.definedAfterCells) rtf += cellWidths;
      rtf += "\\row\r\n";
    }
    if (shape.skippedRowsAfter)
      for (int r = 0; r < rows; ++r) rtf += r % 2 ? "{\\*\\unknown \\row}" : "{\\nonesttables \\row}";
  }
  return rtf + "\\pard\\par}";
}

// The document holds the tables of ShapeRtf, each cell its own text.
bool HoldsTheShape(const QTextDocument& document, const TableShape& shape, int rows) {
  const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
  if (frames.size() != shape.tables) return false;
  for (int t = 0; t < shape.tables; ++t) {
    const auto* table = qobject_cast<const QTextTable*>(frames[t]);
    if (!table || table->rows() != rows || table->columns() != shape.columns) return false;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < shape.columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.firstCursorPosition().block().text() != LongTableCellText(t, r, c) ||
            cell.lastCursorPosition().block() != cell.firstCursorPosition().block())
          return false;
      }
  }
  return true;
}

void ReadShapeChecked(const TableShape& shape, const QByteArray& rtf, int rows) {
  QTextDocument document;
  ReadTable(rtf, document);
  CheckWork(HoldsTheShape(document, shape, rows),
            QStringLiteral("%1 of %2 rows was not read cell by cell").arg(QLatin1String(shape.name)).arg(rows));
}

// CPU time of reading the shape, the median of repetitions.
double ShapeReadCpuMs(const TableShape& shape, int rows) {
  const QByteArray rtf = ShapeRtf(shape, rows);
  std::vector<double> times;
  for (int r = 0; r < kRepetitions; ++r) {
    const double start = ProcessCpuMs();
    ReadShapeChecked(shape, rtf, rows);
    times.push_back(ProcessCpuMs() - start);
  }
  return Median(times);
}

// `read <shape> <rows>`: the shape read once, as callgrind counts it.
int ReadShapeCase(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);
  const int rows = QByteArray(argv[3]).toInt();
  for (const TableShape& shape : kTableShapes)
    if (std::strcmp(argv[2], shape.name) == 0) {
      ReadShapeChecked(shape, ShapeRtf(shape, rows), rows);
      return 0;
    }
  BenchFailed(QStringLiteral("no shape %1").arg(QString::fromLocal8Bit(argv[2])));
}

// Each shape's instructions and CPU time at both sizes.
void ReportTableShapes(const QString& work) {
  for (const TableShape& shape : kTableShapes) {
    qint64 instructions[2];
    double cpuMs[2];
    for (int i = 0; i < 2; ++i) {
      const int rows = i == 0 ? kShortTableRows : kLongTableRows;
      const QString name = QLatin1String(shape.name);
      instructions[i] = CountUnderCallgrind({QStringLiteral("read"), name, QString::number(rows)},
                                            work + QStringLiteral("/%1-%2.callgrind").arg(name).arg(rows), "ReadRtf")
                            .instructions;
      cpuMs[i] = ShapeReadCpuMs(shape, rows);
    }
    std::printf("%-12s %d rows: %6lld M instructions, %d rows: %6lld M, ratio %.2f (target <= %.2f); "
                "CPU %.0f ms and %.0f ms, ratio %.2f\n",
                shape.name, kShortTableRows, instructions[0] / 1000000, kLongTableRows, instructions[1] / 1000000,
                double(instructions[1]) / double(instructions[0]), kTargetRowsRatio, cpuMs[0], cpuMs[1],
                cpuMs[1] / cpuMs[0]);
  }
}

constexpr int kMemoLines = 4000;

QString MemoLineText(int line) { return QStringLiteral("第%1行：文具入库，纸张出库。").arg(line); }

// Lines whose face changes from a GBK one to a Latin-1 one and back, as a
// word processor writes mixed text.
QByteArray FacesRtf() {
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                   "{\\f1\\fswiss\\fcharset0 Arial;}}\r\n";
  for (int line = 0; line < kMemoLines; ++line)
    rtf += "\\pard\\plain\\f0\\fs21 " + GbkHexText(MemoLineText(line)) + "\\f1 caf\\'e9 " +
           QByteArray::number(line) + "\\f0 " + GbkHexText(QStringLiteral("件")) + "\\par\r\n";
  return rtf + "}";
}

// `memo-read`: both documents' plain text, as callgrind counts it.
void ReadMemos() {
  const QString faces = RichTextToPlainText(FacesRtf());
  CheckWork(faces.contains(MemoLineText(kMemoLines - 1)), QStringLiteral("the lines were not read"));
  const QString table = RichTextToPlainText(TableRtf());
  CheckWork(table.contains(CellText(kTableRows - 1, kTableColumns - 1)), QStringLiteral("the table was not read"));
}

// Lines whose face changes at every word across four code pages: Latin-1,
// GBK, Cyrillic (1251) and Big5, each word's bytes a run of its own.
QByteArray CodePagesRtf() {
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                   "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f2\\fswiss\\fcharset204 Arial;}"
                   "{\\f3\\fnil\\fcharset136 MingLiU;}}\r\n";
  for (int line = 0; line < kMemoLines; ++line)
    rtf += "\\pard\\plain\\f0\\fs21 line" + QByteArray::number(line) +
           " \\f1 \\'d6\\'d0\\'ce\\'c4 \\f2 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f3 \\'a4\\'4a\\'ae\\'77 "
           "\\f0 caf\\'e9 \\f1 \\'ce\\'c4\\'be\\'df \\f2 \\'f1\\'ea\\'eb\\'e0\\'e4 \\f3 \\'af\\'c8\\'b1\\'69\\par\r\n";
  return rtf + "}";
}

// `memo-code-pages`: that document's plain text, as callgrind counts it.
void ReadCodePagesMemo() {
  const QString text = RichTextToPlainText(CodePagesRtf());
  CheckWork(text.contains(QStringLiteral("line%1 ").arg(kMemoLines - 1)), QStringLiteral("the lines were not read"));
}

// A table case: the document it works on made first, then the work.
struct TableCase {
  const char* name;
  std::function<void()> prepare;
  std::function<void()> run;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "read") == 0) return ReadShapeCase(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "memo-read") == 0) return ReadMemos(), 0;
  if (argc > 1 && std::strcmp(argv[1], "memo-code-pages") == 0) return ReadCodePagesMemo(), 0;
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);
  const QByteArray tableRtf = TableRtf();
  QTextDocument readTable, madeTable;
  const auto readFirst = [&] {
    ReadTable(tableRtf, readTable);
    CheckWork(HoldsTheTable(readTable), QStringLiteral("the table was not read"));
  };
  const auto makeFirst = [&] {
    MakeTable(madeTable);
    CheckWork(HoldsTheTable(madeTable), QStringLiteral("the table was not made"));
  };
  const TableCase tableCases[] = {
      {"table-read", [] {}, [&] { QTextDocument document; ReadTable(tableRtf, document); }},
      {"table-write", readFirst, [&] { WriteRtf(readTable); }},
      {"table-write-made", makeFirst, [&] { WriteRtf(madeTable); }}};
  if (argc > 1) {
    for (const TableCase& c : tableCases)
      if (std::strcmp(argv[1], c.name) == 0) {
        c.prepare();
        c.run();
        return 0;
      }
    BenchFailed(QStringLiteral("no case %1").arg(QString::fromLocal8Bit(argv[1])));
  }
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
  for (const TableCase& c : tableCases) {
    c.prepare();
    std::vector<double> times;
    for (int r = 0; r < kRepetitions; ++r) times.push_back(Milliseconds(c.run));
    std::printf("%-16s %dx%d cells: %8.1f ms\n", c.name, kTableRows, kTableColumns, Median(times));
  }
  QTemporaryDir work;
  CheckWork(work.isValid(), QStringLiteral("no temporary folder"));
  ReportTableShapes(work.path());
  const TCallgrindCount memo =
      CountUnderCallgrind({QStringLiteral("memo-read")}, work.path() + QStringLiteral("/memo-read.callgrind"),
                          "RichTextToPlainText");
  std::printf("memo-read        %d lines and %dx%d cells: %6.1f M instructions\n", kMemoLines, kTableRows,
              kTableColumns, memo.instructions / 1e6);
  const TCallgrindCount codePages =
      CountUnderCallgrind({QStringLiteral("memo-code-pages")},
                          work.path() + QStringLiteral("/memo-code-pages.callgrind"), "RichTextToPlainText");
  std::printf("memo-code-pages  %d lines, a face a word:  %6.1f M instructions\n", kMemoLines,
              codePages.instructions / 1e6);
  return 0;
}
