/*
 * Reads the texts off prepared pages and puts damaged template files in place for the report
 * tests. Both file helpers resolve names through ReportTemplatePath, so a cut template can be
 * handed straight to ScopedReportFile under another name.
 */
#include "report_pages.h"

#include "app/reports/report_printing.h"
#include "platform/rtl/string_list.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/memo_layout.h"
#include "report/objects/view.h"

#include <QtCore/QFile>

namespace {

QByteArray FileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileContent(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace

QStringList PreparedTexts(TbrReport& report) {
  QStringList texts;
  for (int i = 0; i < report.EMFPages.Count(); ++i) {
    TbrPage& page = report.EMFPages.ObjectsToPage(i);
    // A wrapped text keeps its paragraph marks on the page; the printed lines do not show them.
    for (int k = 0; k < page.Count(); ++k)
      texts << page.Object(k)->Memo->Text().remove(QStringLiteral("\r\n")).remove(ParagraphMark);
    // Pairs with ObjectsToPage above; the page reference is not used after this call.
    report.EMFPages.ReleasePage(i);
  }
  return texts;
}

QByteArray CutShortTemplate(const QString& fileName) {
  const QByteArray whole = FileContent(ReportTemplatePath(fileName));
  return whole.left(whole.size() - 3);  // into the dictionary that ends every delivered template
}

// The members are initialised in the order they are declared, so the old content is already saved
// when the body overwrites the file.
ScopedReportFile::ScopedReportFile(const QString& fileName, const QByteArray& bytes)
    : path_(ReportTemplatePath(fileName)), existed_(QFile::exists(path_)), saved_(FileContent(path_)) {
  WriteFileContent(path_, bytes);
}

ScopedReportFile::~ScopedReportFile() {
  // An absent file and an empty one both leave saved_ empty; existed_ tells them apart.
  if (existed_) WriteFileContent(path_, saved_);
  else QFile::remove(path_);
}
