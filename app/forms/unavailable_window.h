// The notices of what this version does not have yet: a window (the groups,
// users and rights dialog) and the printing of lists, cards and files.
#pragma once

#include <QtCore/QString>

// "“<caption>”窗口在当前版本中尚未提供。"
QString WindowNotAvailableText(const QString& windowCaption);
// What a print button shows until reports can be printed.
QString PrintingNotAvailableText();
