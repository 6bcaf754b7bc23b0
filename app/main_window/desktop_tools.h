// Programs and documents the main window opens through the desktop: the
// calculator, the calendar program and the help document beside the
// program. Each answers false when the desktop could not open it.
#pragma once

#include <QtCore/QString>

// The desktop calculator found on the PATH.
bool StartCalculator();
// The program's folder + "Calendar.exe".
bool StartCalendar();
// The program's folder + "Velmora软件帮助文档.doc".
bool OpenHelpDocument();
