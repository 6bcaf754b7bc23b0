// Starting other programs and opening documents: the desktop's opener for
// documents, the PATH for programs. A missing program is reported, never
// crashed on.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Opens a document (a path, or a URL such as http: or mailto:) with the
// program the desktop associates with it. False when the file does not
// exist or the desktop could not open it.
bool ShellOpen(const QString& document);

// The full path of a program: a name with a '/' as it is (when it is an
// executable file), any other name looked up on the PATH; "" when absent.
QString FindProgram(const QString& name);

// Starts a program detached from this one. False when it is missing or
// does not start; error (when given) then receives the reason in English.
bool RunProgram(const QString& name, const QStringList& arguments = {}, QString* error = nullptr);

// The folder of the program's own file, with the trailing '/'.
QString ProgramFolder();
