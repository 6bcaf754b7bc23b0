// Temporary files of the rich edit (documents handed to other programs).
#pragma once

#include <QtCore/QString>

// A new, unique file in the temporary folder whose name starts "_WW"; the
// file exists (empty) so that no other program takes the name. False, with
// name empty, when the temporary folder cannot be written (callers show
// "Fail to create temporary file.").
bool MakeTempFileName(QString& name);
