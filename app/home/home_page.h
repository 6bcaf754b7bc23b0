// The texts of the main window's home page: stock alerts, today's stock
// movements, unsettled documents and the newest reminder. The routines read
// through the data module and write the main window's labels; stock
// documents, the goods windows and stocktaking call RefreshHomeStatistics when
// they have changed goods or stock.
#pragma once

#include <QtCore/QString>

// The three statistics lines, as the labels show them.
struct THomeStatistics {
  QString kcyj;   // goods under their lower / over their upper limit
  QString kctj;   // quantities taken in and issued today
  QString wjzdj;  // unsettled stock-in and stock-out documents
};

// Reads the statistics on the data module's scratch query.
THomeStatistics ReadHomeStatistics();
// The reminder line: "" when the home page shows no reminder, else
// "温馨提醒：" + the newest reminder (CutReminder), or "温馨提醒：无".
QString LatestReminderLine();
// The reminder text as the line shows it: whole up to 38 GBK bytes (after
// trimming), otherwise its first 38 bytes, never half a character, + "......".
QString CutReminder(const QString& remind);

// Write the texts into the main window's labels (nothing without one).
void RefreshHomeStatistics();
void ShowLatestReminder();
