// The PDF tools run as child programs; a failure to run one fails the test.
#include "tests/support/pdf_tools.h"

#include "tests/support/c_locale_tool.h"
#include "tests/support/picture_output.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// A failure is recorded without stopping the test and gives an empty string, from which the
// callers get an empty list, 0 or -1.
QString RunPdfTool(const QString& program, const QStringList& arguments) {
  QProcess tool;
  RunInCLocale(tool);
  tool.start(program, arguments);
  // The wait comes first because exit status and code mean something only once the process has
  // ended.
  if (!WaitForExit(tool, program.toStdString()) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << tool.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// The same number as first and last page selects one page: 3 gives -f 3 -l 3. The file stays last,
// so a caller can append an output name or cut it off.
QStringList PageArguments(const QString& pdf, int page) {
  const QString number = QString::number(page);
  return {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf};
}

}  // namespace

QStringList PdfTextLines(const QString& pdf, int page) {
  const QString text = RunPdfTool(QStringLiteral("pdftotext"), PageArguments(pdf, page) << QStringLiteral("-"));
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // The form feed that ends a page would otherwise count as a line of its own.
    const QString trimmed = line.trimmed().remove(QLatin1Char('\f'));
    if (!trimmed.isEmpty()) lines << trimmed;
  }
  return lines;
}

QStringList PdfFontNames(const QString& pdf, int page) {
  const QString table = RunPdfTool(QStringLiteral("pdffonts"), PageArguments(pdf, page));
  QStringList fonts;
  // Two heading lines, then a font per line, its name first.
  for (const QString& line : table.split(QLatin1Char('\n')).mid(2)) {
    const QString name = line.section(QLatin1Char(' '), 0, 0);
    // Drops a subset tag, so ABCDEF+Sans gives Sans; a name without a plus stays whole. A font
    // embedded as two subsets is listed twice.
    if (!name.isEmpty()) fonts << name.section(QLatin1Char('+'), -1);
  }
  fonts.sort();
  return fonts;
}

int PdfPageCount(const QString& pdf) {
  const QString info = RunPdfTool(QStringLiteral("pdfinfo"), {pdf});
  for (const QString& line : info.split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.section(QLatin1Char(':'), 1).trimmed().toInt();
  return 0;
}

int PdfHeaderInk(const QString& pdf, int page, const QString& lookName) {
  QTemporaryDir dir;
  // Taking four arguments leaves out the file, which must follow the options. With -singlefile the
  // output has no page number, hence the fixed name page.png.
  RunPdfTool(QStringLiteral("pdftoppm"), QStringList{QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("48")} +
                                             PageArguments(pdf, page).mid(0, 4) +
                                             QStringList{QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
  const QImage picture(dir.filePath(QStringLiteral("page.png")));
  if (picture.isNull()) return -1;
  SavePictureToLookAt(picture, lookName);
  int ink = 0;
  // Covers the top tenth and left half: an A4 page of about 397 by 562 pixels gives 56 rows of
  // 198.
  for (int y = 0; y < picture.height() / 10; ++y)
    for (int x = 0; x < picture.width() / 2; ++x) ink += qGray(picture.pixel(x, y)) < 128;
  return ink;
}
