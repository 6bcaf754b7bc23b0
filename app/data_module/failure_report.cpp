#include "app/data_module/failure_report.h"

#include "app/data_module/amount_limit.h"
#include "app/data_module/data_module.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/disk_refusal.h"
#include "platform/rtl/echoed_value.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/pasted_date.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/grids/grid_texts.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>

#include <functional>

namespace {

// The cause of e, a damaged file named by path, else by the data module's
// open database. Asked while a failure is reported, also with no database
// open (the start-up, a file refused): it must not raise in turn.
QString CauseOf(const Exception& e, const QString& path) {
  const bool ownDatabase = path.isEmpty() && dm && dm->gdzccon->Connected();
  return DatabaseFailureText(e, ownDatabase ? dm->gdzccon->Database().FileName() : path);
}

// sentence, then the cause of e on a line of its own when there is one.
QString WithCause(const QString& sentence, const Exception& e, const QString& path = QString()) {
  const QString cause = CauseOf(e, path);
  return cause.isEmpty() ? sentence : sentence + u'\r' + cause;
}

// "<field>“<text>”不是有效的数字" (or 日期).
QString NotValidText(const QString& field, const QString& text, bool isDate) {
  return field + u'“' + EchoedValue(text) + (isDate ? QStringLiteral("”不是有效的日期") : QStringLiteral("”不是有效的数字"));
}

// The sentence for the failure error stands for; empty for Other.
QString FailureKindText(const EDatabaseError& error, const QString& path) {
  switch (error.Failure()) {
    case TDatabaseFailure::Busy: return QStringLiteral("数据库正被其他程序使用，请稍后再试！");
    case TDatabaseFailure::ReadOnly: return QStringLiteral("数据库文件为只读，不能写入数据！");
    case TDatabaseFailure::ReadOnlyFolder:
      return QStringLiteral("数据库所在文件夹为只读，不能写入数据：") + DatabaseFolder(path);
    case TDatabaseFailure::DiskRefused: return DiskRefusalText(error.DiskRefusal()) + QStringLiteral("，数据不能写入！");
    case TDatabaseFailure::Damaged: return QStringLiteral("数据库文件已损坏：") + path;
    case TDatabaseFailure::DetailHeld: return QStringLiteral("单据尚未保存，请先保存或取消");
    case TDatabaseFailure::MasterKeyChanged: return QStringLiteral("单据编号已改变，明细尚未随之更改，请先更改或取消");
    case TDatabaseFailure::MasterGone: return QStringLiteral("明细所属的单据已关闭，明细不能保存，请取消");
    case TDatabaseFailure::RowGone: return QStringLiteral("该记录已被其他程序修改或删除，未能保存：请刷新后再试");
    case TDatabaseFailure::KeyNotUnique: return QStringLiteral("该记录的关键字对应多条记录，不能确定保存哪一条，未保存");
    case TDatabaseFailure::RowIgnored: return QStringLiteral("数据库的规则没有接受该记录（可能已有相同的记录），未保存");
    case TDatabaseFailure::TableChanged: return QStringLiteral("数据表的结构已被改变，未保存：请关闭后重新打开");
    case TDatabaseFailure::Other: break;
  }
  return QString();
}

}  // namespace

QString FieldCaptionOf(const TWinControl* control) {
  const TComponent* owner = control->Owner();
  for (int i = 0; owner && i < owner->ComponentCount(); ++i) {
    const auto* label = dynamic_cast<const TCustomLabel*>(owner->Components(i));
    if (label && label->FocusControl() == control) return QString(label->Caption()).remove(u' ');
  }
  return QString();
}

// A transaction the database rolled back by itself is said so before its cause.
QString DatabaseFailureText(const Exception& e, const QString& path) {
  if (const auto file = FileWriteErrorIn(e)) return FileWriteFailureText(file->Path(), file->ErrorNumber());
  const auto* error = dynamic_cast<const EDatabaseError*>(&e);
  if (error && !error->RefusedFile().isEmpty())
    return error->RefusedFileText();
  const QString cause = error ? FailureKindText(*error, path) : QString();
  if (!error || !error->TransactionRolledBack()) return cause;
  const QString rolledBack = QStringLiteral("数据库已自行撤销本次操作，所做修改均未保存");
  return cause.isEmpty() ? rolledBack : rolledBack + QStringLiteral("：") + cause;
}

QString DatabaseFolder(const QString& path) {
  const QString file = QFileInfo(path).canonicalFilePath();
  return QFileInfo(file.isEmpty() ? path : file).absolutePath();
}

void LogFailure(const QString& sentence, const Exception& e) { qWarning().noquote() << sentence << e.Message(); }

void WriteUnlessTheDiskRefuses(const QString& what, const std::function<void()>& write) {
  try {
    write();
  } catch (const EDatabaseError& e) {
    // A file this user may not write is no disk that refuses: that refusal stands.
    if (!e.DiskRefusal()) throw;
    LogFailure(what + QStringLiteral(" not written:"), e);
  }
}

void ReportFailure(const QString& sentence, const Exception& e) {
  LogFailure(sentence, e);
  Application->MessageBox(WithCause(sentence, e), ProductTitle(), MB_OK | MB_ICONSTOP);
}

void InformFailure(const QString& sentence, const Exception& e, const QString& path) {
  LogFailure(sentence, e);
  dm->ShowMessageText(mkInformation, WithCause(sentence, e, path));
}

void InformCause(const Exception& e, const QString& path, const QString& otherwise) {
  const QString cause = CauseOf(e, path);
  const QString shown = cause.isEmpty() ? otherwise : cause;
  LogFailure(shown, e);
  dm->ShowMessageText(mkInformation, shown);
}

void ReportUnhandledException(TObject*, const Exception& e) {
  // A grid posts the row it leaves: a refused name comes this way, as does
  // a pasted text a date picker does not take.
  if (dynamic_cast<const ERecordRefused*>(&e) || dynamic_cast<const EPastedTextRefused*>(&e)) {
    dm->ShowMessageText(mkInformation, e.Message());
    return;
  }
  if (const auto* cell = dynamic_cast<const EInvalidCellText*>(&e)) {
    dm->ShowMessageText(mkInformation, NotValidText(cell->Column(), cell->Text(), cell->IsDate()));
    return;
  }
  // A number edit left with "1e" or a lone "-", or with more digits than any number holds.
  if (const auto* number = dynamic_cast<const EInvalidNumberText*>(&e)) {
    const QString field = FieldCaptionOf(number->Edit());
    dm->ShowMessageText(mkInformation, number->TooLarge() ? AmountTooLargeText().arg(field, EchoedValue(number->Text()))
                                                          : NotValidText(field, number->Text(), false));
    return;
  }
  ReportFailure(dynamic_cast<const EDatabaseError*>(&e) ? QStringLiteral("数据库操作出错，本次操作未完成！")
                                                       : QStringLiteral("系统出错，本次操作未完成！"),
                e);
}
