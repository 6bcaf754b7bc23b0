// The notices of what this version does not have yet: a window (the
// groups, users and rights dialog), and printing (the report engine's
// component).
#pragma once

#include <QtCore/QString>

// "“<caption>”窗口在当前版本中尚未提供。"
QString WindowNotAvailableText(const QString& windowCaption);
// "打印功能在当前版本中尚未提供。"
QString PrintingNotAvailableText();
