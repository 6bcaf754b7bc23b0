// The notices of what this version does not have yet.
#include "app/forms/unavailable_window.h"

QString WindowNotAvailableText(const QString& windowCaption) {
  return QStringLiteral("“%1”窗口在当前版本中尚未提供。").arg(windowCaption);
}
