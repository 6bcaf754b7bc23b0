// Failures shown to the user: one short Chinese sentence in a message box,
// followed by the cause when it is one the user can act on (another program
// holds the database, the file or its folder may not be written, the disk
// refused the write, the file is damaged). The libraries' own text (English, technical)
// goes to the program's log on the error output, where an administrator
// finds what went wrong.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QString>

#include <functional>

class TObject;
class TWinControl;

// A write refused by a rule the user can act on; the message is the
// window's own text, shown in an information box wherever it is caught,
// the program's handler of escaping exceptions included.
class ERecordRefused : public Exception {
public:
  using Exception::Exception;
};

// The sentence naming why a database action failed, when e says so; a
// damaged file is named by path, a folder that may not be written by path's
// folder, a file that could not be written (an EFileWriteError, or one a
// settings error carries: FileWriteErrorIn) or the database's file or one
// beside it that is no regular file (RefusedFile) by itself, with its
// cause. Empty for any other failure.
QString DatabaseFailureText(const Exception& e, const QString& path);
// The folder SQLite makes the database file's journal in: that of the file
// path names, through symbolic links.
QString DatabaseFolder(const QString& path);

// sentence and e's message in the program's log.
void LogFailure(const QString& sentence, const Exception& e);

// Runs write, a write the program can do without (a tidy the next start
// does as well, the login's line of the log): where the disk refuses it
// (EDatabaseError::DiskRefusal: full, a quota used up, a size limit, a
// medium turned read-only under the program), it is left and logged
// ("<what> not written:"), so the user still reads the data. Any other
// failure raises, a file or folder this user may not write included.
void WriteUnlessTheDiskRefuses(const QString& what, const std::function<void()>& write);

// The sentence in an error box, followed on a line of its own by the cause
// (DatabaseFailureText, the damaged file being the data module's database);
// logged.
void ReportFailure(const QString& sentence, const Exception& e);
// The same in an information box, where the sentence is one the windows
// show in one; a damaged file is named by path, when given.
void InformFailure(const QString& sentence, const Exception& e, const QString& path = QString());

// The cause of e (DatabaseFailureText, a damaged file named by path, or by
// the data module's database when path is empty) in an information box, or
// otherwise when e names none; logged. For a window whose sentence blames
// the input or the file chosen, which a full disk or a locked database
// does not make true.
void InformCause(const Exception& e, const QString& path, const QString& otherwise);

// The caption of the label the window put before control (the label's
// FocusControl), without its blanks ("金    额" names 金额), as refusals of
// its text name the field; empty when none.
QString FieldCaptionOf(const TWinControl* control);

// The program's handler of exceptions that leave an event handler: a
// refusal's own text (a record's, a date picker's of a pasted text), a
// cell or number edit text that cannot be read or a number edit's number too
// large to hold (naming the field: a number edit by the label whose
// FocusControl it is), a database failure or any other with its sentence.
void ReportUnhandledException(TObject* sender, const Exception& e);
