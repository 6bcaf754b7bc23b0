// Home-page statistics and the reminder line, read on the data module.
#include "app/home/home_page.h"

#include "app/data_module/data_module.h"
#include "app/main_window/main_window.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/format.h"
#include "platform/ui/controls/label.h"

#include <utility>

namespace {

constexpr int kReminderBytes = 38;

// The two numbers of a statement's one row. Each table is read once for
// both of its figures: the home page is built at every start, and the
// document lines grow without end.
std::pair<qint64, qint64> ReadTwoNumbers(const QString& sql) {
  SetQuerySql(dm->cxtmp, sql);
  dm->cxtmp->Open();
  const std::pair<qint64, qint64> numbers{Round(dm->cxtmp->Fields()->Fields(0)->AsFloat()),
                                          Round(dm->cxtmp->Fields()->Fields(1)->AsFloat())};
  dm->cxtmp->Close();
  return numbers;
}

QString Pair(const QString& first, qint64 a, const QString& second, qint64 b) {
  return first + QString::number(a) + QStringLiteral("  ") + second + QString::number(b);
}

}  // namespace

THomeStatistics ReadHomeStatistics() {
  // Counted on the partial indexes of the goods under and over their limits
  // (schema.cpp), whose conditions these repeat word for word.
  const auto [under, over] =
      ReadTwoNumbers(QStringLiteral("select (select count(*) from hpzl where sftx=true and xkcl<kcxx), "
                                    "(select count(*) from hpzl where sftx=true and xkcl>kcsx)"));
  // Today's quantities, each to the nearest whole number. total() gives 0 over no rows.
  const auto [in, out] = ReadTwoNumbers(
      QStringLiteral("select total(case when djlx=\"i\" then sl end), total(case when djlx=\"e\" then sl end) "
                     "from hpcrkdj where ywrq=date()"));
  const auto [unsettledIn, unsettledOut] =
      ReadTwoNumbers(QStringLiteral("select total(djlx=\"i\"), total(djlx=\"e\") from ywdj where sfjz=false"));
  THomeStatistics texts;
  texts.kcyj = Pair(QStringLiteral("当前库存不足货品："), under, QStringLiteral("库存量超上限货品："), over);
  texts.kctj = Pair(QStringLiteral("今日入库货品："), in, QStringLiteral("出库货品："), out);
  texts.wjzdj =
      Pair(QStringLiteral("累计未结账入库单据："), unsettledIn, QStringLiteral("未结账出库单据："), unsettledOut);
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
  SetQuerySql(dm->cxtmp, QStringLiteral("select top 1 remind from reminder order by rmdate desc"));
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
