#include "report/engine/build_progress.h"

#include "report/engine/globals.h"

namespace {

// The build stalls as a whole: the error box names no object.
[[noreturn]] void StopStalledBuild(const QString& message) {
  RunState().CurrentView = nullptr;
  throw EbrBuildStalled(message);
}

}  // namespace

void TbrBuildProgress::WalkMoved(const QString& band, int from, int to) {
  if (to <= from)
    StopStalledBuild(
        QStringLiteral("报表生成已停止：数据带“%1”没有前进到下一条记录，同一条记录会无休止地重复打印。").arg(band));
  RecordReached();
}

void TbrBuildProgress::PageAdded() {
  if (++pagesWithoutRecord_ > MaxPagesWithoutRecord)
    StopStalledBuild(
        QStringLiteral("报表生成已停止：连续添加了%1页，却没有打印任何新记录。").arg(MaxPagesWithoutRecord));
}
