#include "app/data_module/failure_report.h"

#include "app/data_module/data_module.h"
#include "platform/data/database_error.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/core/application.h"

#include <QtCore/QDebug>

void ReportFailure(const QString& sentence, const Exception& e) {
  qWarning().noquote() << sentence << e.Message();
  Application->MessageBox(sentence, ProductTitle(), MB_OK | MB_ICONSTOP);
}

void ReportUnhandledException(TObject*, const Exception& e) {
  ReportFailure(dynamic_cast<const EDatabaseError*>(&e) ? QStringLiteral("数据库操作出错，本次操作未完成！")
                                                       : QStringLiteral("系统出错，本次操作未完成！"),
                e);
}
