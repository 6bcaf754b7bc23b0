#include "app/reports/report_printing.h"

#include "app/data_module/data_module.h"
#include "app/forms/unavailable_window.h"
#include "app/login/current_session.h"
#include "app/reports/report_templates.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/ui/services/shell.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/expression/variables.h"

#include <QtCore/QFileInfo>

QString ReportTemplatePath(const QString& fileName) {
  return ProgramFolder() + QString::fromUtf16(kReportFolder) + QLatin1Char('/') + fileName;
}

bool LoadReportTemplate(TbrReport& report, const QString& fileName) {
  const QString path = ReportTemplatePath(fileName);
  if (!QFileInfo::exists(path)) {
    dm->ShowMessageText(mkInformation, QStringLiteral("请检查该系统报表文件是否存在"));
    return false;
  }
  try {
    report.LoadFromFile(path);
  } catch (const Exception&) {
    report.Clear();
    dm->ShowMessageText(mkInformation, QStringLiteral("报表文件已损坏，无法读取：") + fileName);
    return false;
  }
  ReportVariables().SetVariable(QStringLiteral("dwmc"), Variant(CurrentSession.host));
  return true;
}

void PreviewReport(TbrReport& report) {
  if (report.PrepareReport()) dm->ShowMessageText(mkInformation, PrintingNotAvailableText());
}
