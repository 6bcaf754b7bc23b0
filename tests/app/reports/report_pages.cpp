#include "report_pages.h"

#include "platform/rtl/string_list.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/view.h"

QStringList PreparedTexts(TbrReport& report) {
  QStringList texts;
  for (int i = 0; i < report.EMFPages.Count(); ++i) {
    TbrPage& page = report.EMFPages.ObjectsToPage(i);
    for (int k = 0; k < page.Count(); ++k) texts << page.Object(k)->Memo->Text().remove(QStringLiteral("\r\n"));
    report.EMFPages.ReleasePage(i);
  }
  return texts;
}
