// The notice of what this version does not have yet: printing's preview.
#pragma once

#include <QtCore/QString>

// "打印功能在当前版本中尚未提供。"
QString PrintingNotAvailableText();
