// TbrStdFunctionLibrary: the report functions every report knows: the five
// aggregates (registered while the report is pre-scanned, read while it
// prints), and the text, date, number and dialog functions.
#pragma once

#include "report/engine/function_library.h"

class TbrStdFunctionLibrary : public TbrFunctionLibrary {
public:
  TbrStdFunctionLibrary();

protected:
  void DoFunction(int index, const QString& p1, const QString& p2, const QString& p3, Variant& value) override;
};

// Registers the library once; every report does this before it builds.
void RegisterStandardFunctions();
