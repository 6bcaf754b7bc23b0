/*
 * Runs the Poppler command-line tools on a PDF and turns their text output into vectors with one
 * entry for each page. Both readers go through RunPoppler, which waits for the tool to end and
 * returns its standard output as UTF-8 text.
 */
#include "print_output.h"

#include "tests/support/c_locale_tool.h"
#include "tests/support/progress_wait.h"
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace {

QString RunPoppler(const QString& program, const QStringList& arguments) {
  QProcess process;
  RunInCLocale(process);
  process.start(program, arguments);
  WaitForExit(process, program.toStdString());
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

std::vector<int> PrintedPageNumbers(const QString& pdf) {
  QStringList pages = RunPoppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
  // pdftotext closes each page with a form feed, so "1\f2\f" splits into "1", "2" and "". Kept,
  // the last piece would count as a page numbered 0.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  static const QRegularExpression number(QStringLiteral("(\\d+)"));
  std::vector<int> numbers;
  for (const QString& page : pages) {
    const QRegularExpressionMatch match = number.match(page);
    numbers.push_back(match.hasMatch() ? match.captured(1).toInt() : 0);
  }
  return numbers;
}

std::vector<QSize> PdfPageSizes(const QString& pdf) {
  // Without a page range pdfinfo gives one size without a page number, which the pattern below
  // does not match.
  const QString info =
      RunPoppler(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("9999"), pdf});
  static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"));
  std::vector<QSize> sizes;
  for (auto it = size.globalMatch(info); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    sizes.emplace_back(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()));
  }
  return sizes;
}
