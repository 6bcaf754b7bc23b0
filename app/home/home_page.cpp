// Home-page statistics and the reminder line, read on the data module.
#include "app/home/home_page.h"

#include "app/data_module/data_module.h"
#include "app/main_window/main_window.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"
#include "platform/rtl/gbk.h"
#include "platform/ui/controls/label.h"

namespace {

constexpr int kReminderBytes = 38;

int CountRows(const QString& sql) {
  SetQuerySql(dm->cxtmp, sql);
  dm->cxtmp->Open();
  const int rows = dm->cxtmp->RecordCount();
  dm->cxtmp->Close();
  return rows;
}

// Today's quantity of one document type, to the nearest whole number.
qint64 TodaysQuantity(const char* djlx) {
  SetQuerySql(dm->cxtmp, QStringLiteral("select IIF(ISNULL(sum(sl)),0,sum(sl)) as total from hpcrkdj "
                                        "where djlx=\"%1\" and ywrq=date()")
                             .arg(QLatin1String(djlx)));
  dm->cxtmp->Open();
  const double total = dm->cxtmp->FieldByName(QStringLiteral("total"))->AsFloat();
  dm->cxtmp->Close();
  return Round(total);
}

QString Pair(const QString& first, qint64 a, const QString& second, qint64 b) {
  return first + QString::number(a) + QStringLiteral("  ") + second + QString::number(b);
}

}  // namespace

THomeStatistics ReadHomeStatistics() {
  THomeStatistics texts;
  texts.kcyj = Pair(QStringLiteral("当前库存不足货品："),
                    CountRows(QStringLiteral("select hpid from hpzl where xkcl<kcxx and sftx=true")),
                    QStringLiteral("库存量超上限货品："),
                    CountRows(QStringLiteral("select hpid from hpzl where xkcl>kcsx and sftx=true")));
  texts.kctj = Pair(QStringLiteral("今日入库货品："), TodaysQuantity("i"), QStringLiteral("出库货品："),
                    TodaysQuantity("e"));
  texts.wjzdj = Pair(QStringLiteral("累计未结账入库单据："),
                     CountRows(QStringLiteral("select djbh from ywdj where djlx=\"i\" and sfjz=false")),
                     QStringLiteral("未结账出库单据："),
                     CountRows(QStringLiteral("select djbh from ywdj where djlx=\"e\" and sfjz=false")));
  return texts;
}

QString CutReminder(const QString& remind) {
  const QString trimmed = remind.trimmed();
  if (GbkLength(trimmed) <= kReminderBytes) return trimmed;
  return GbkCut(remind, kReminderBytes) + QStringLiteral("......");
}

QString LatestReminderLine() {
  if (!dm->sysinfo->Active()) dm->sysinfo->Open();
  if (!dm->sysinfo->FieldByName(QStringLiteral("disptips"))->AsBoolean()) return QString();
  // Read apart from the reminder query, which the reminders dialog may be
  // positioned on (or adding to): its first row would be stale after a save,
  // and moving it would make the dialog delete another reminder than it shows.
  SetQuerySql(dm->cxtmp, QStringLiteral("select remind from reminder order by rmdate desc"));
  dm->cxtmp->Open();
  // An empty table reads as an empty reminder.
  const QString remind = dm->cxtmp->IsEmpty() ? QString() : dm->cxtmp->FieldByName(QStringLiteral("remind"))->AsString();
  dm->cxtmp->Close();
  const QString shown = CutReminder(remind);
  return QStringLiteral("温馨提醒：") + (shown.isEmpty() ? QStringLiteral("无") : shown);
}

void RefreshHomeStatistics() {
  if (!frm_main) return;
  const THomeStatistics texts = ReadHomeStatistics();
  frm_main->kcyj->SetCaption(texts.kcyj);
  frm_main->kctj->SetCaption(texts.kctj);
  frm_main->wjzdj->SetCaption(texts.wjzdj);
}

void ShowLatestReminder() {
  if (frm_main) frm_main->txtips->SetCaption(LatestReminderLine());
}
