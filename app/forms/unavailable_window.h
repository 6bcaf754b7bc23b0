// The notice an action shows when this version does not have its window yet
// (the groups, users and rights dialog).
#pragma once

#include <QtCore/QString>

// "“<caption>”窗口在当前版本中尚未提供。"
QString WindowNotAvailableText(const QString& windowCaption);
