// The menu's "calc.exe" and "Calendar.exe": the calculator is
// whichever desktop calculator the PATH holds, and the calendar program and
// the help document are files beside the program.
#include "app/main_window/desktop_tools.h"

#include "platform/ui/services/shell.h"

#include <QtCore/QStringList>

namespace {

// Desktop calculators, tried in order.
const QStringList& CalculatorPrograms() {
  static const QStringList programs = {
      QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),       QStringLiteral("galculator"),
      QStringLiteral("mate-calc"),        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc"),
  };
  return programs;
}

}  // namespace

bool StartCalculator() {
  for (const QString& program : CalculatorPrograms())
    if (!FindProgram(program).isEmpty()) return RunProgram(program);
  return false;
}

bool StartCalendar() { return RunProgram(ProgramFolder() + QStringLiteral("Calendar.exe")); }

bool OpenHelpDocument() { return ShellOpen(ProgramFolder() + QStringLiteral("Velmora软件帮助文档.doc")); }
