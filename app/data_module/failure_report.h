// Failures shown to the user: one short Chinese sentence in a message box.
// The libraries' own text (English, technical) goes to the program's log on
// the error output, where an administrator finds what went wrong.
#pragma once

#include <QtCore/QString>

class Exception;
class TObject;

// The sentence in an error box; e's message in the log.
void ReportFailure(const QString& sentence, const Exception& e);

// The program's handler of exceptions that leave an event handler: a
// database failure or any other, each with its sentence.
void ReportUnhandledException(TObject* sender, const Exception& e);
