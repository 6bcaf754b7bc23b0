// The notice of a window this version does not have yet (the groups,
// users and rights dialog).
#pragma once

#include <QtCore/QString>

// "“<caption>”窗口在当前版本中尚未提供。"
QString WindowNotAvailableText(const QString& windowCaption);
