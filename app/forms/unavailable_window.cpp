// The notice of what this version does not have yet.
#include "app/forms/unavailable_window.h"

QString PrintingNotAvailableText() { return QStringLiteral("打印功能在当前版本中尚未提供。"); }
