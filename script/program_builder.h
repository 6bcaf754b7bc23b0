// The second pass of a compile: reads the intermediate program and builds
// the scope's items (variables, constants, procedures) and statements.
// Names resolve along the scope chain; type errors and unknown names stop
// the build with the compiler's message at the element's position.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QString>

class TscScript;
class TscXMLItem;

class TscBuildError : public Exception {
public:
  TscBuildError(const QString& message, const QString& position) : Exception(message), Position(position) {}
  QString Position;
  QString Unit;  // "" for the main program
};

// Raises TscBuildError for a faulty program.
void BuildScript(TscXMLItem& program, TscScript& scope, bool declarationsRequired);
