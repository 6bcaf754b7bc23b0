// What the application's report tests read off built reports, and the
// damaged templates they hand to the windows.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TbrReport;

// Every text of every prepared page, in output order, line ends removed.
QStringList PreparedTexts(TbrReport& report);

// The delivered template of that name cut short, as an interrupted copy leaves it.
QByteArray CutShortTemplate(const QString& fileName);

// Gives the file in the report folder beside the test program (a folder of
// its own, never the program's) these bytes while it lives, then puts back
// what was there (or removes the file when there was none).
class ScopedReportFile {
public:
  ScopedReportFile(const QString& fileName, const QByteArray& bytes);
  ~ScopedReportFile();
  ScopedReportFile(const ScopedReportFile&) = delete;
  ScopedReportFile& operator=(const ScopedReportFile&) = delete;

private:
  QString path_;
  bool existed_;
  QByteArray saved_;
};
