/*
 * Sorts errno values into disk refusals and their texts; the number check relies on the text
 * lookup, so one switch decides both.
 */
#include "platform/rtl/disk_refusal.h"

#include <cerrno>

int DiskRefusal(int errorNumber) { return DiskRefusalText(errorNumber).isEmpty() ? 0 : errorNumber; }

QString DiskRefusalText(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC: return QStringLiteral("磁盘空间已满");
    case EDQUOT: return QStringLiteral("磁盘配额已用完");
    case EFBIG: return QStringLiteral("文件超出了允许的大小");
    case EROFS: return QStringLiteral("文件所在的磁盘为只读");
    default: return QString();
  }
}
