// The page setup of the program's printer (Printer()): paper, orientation
// and margins in Qt's page setup dialog.
#pragma once

#include "platform/ui/graphics/geometry.h"

class QWidget;
class TPrinter;

// Shows the dialog starting from the printer's paper and orientation and
// from margins (left, top, right, bottom in hundredths of a millimetre).
// On OK the printer takes the paper and orientation chosen, margins the
// margins chosen, and the answer is true; Cancel changes nothing.
bool ExecutePageSetupDialog(TRect& margins, QWidget* parent = nullptr);
// The same for any printer object.
bool ExecutePageSetupDialog(TPrinter& printer, TRect& margins, QWidget* parent = nullptr);
