// What the application's report tests read off built reports.
#pragma once

#include <QtCore/QStringList>

class TbrReport;

// Every text of every prepared page, in output order, line ends removed.
QStringList PreparedTexts(TbrReport& report);
