// The rules the compiler, the interpreter and the libraries share: type
// names to type codes, which values a target of a type accepts, literal
// texts to values, declaration texts of registered routines, and the
// compiler's messages.
#pragma once

#include "script/items.h"

#include <QtCore/QString>
#include <memory>

class TscScript;

namespace scmsg {
inline const QString LanguageNotFound = QStringLiteral("Language '%s' not found");
inline const QString InvalidLanguage = QStringLiteral("Invalid language definition");
inline const QString Redeclared = QStringLiteral("Identifier redeclared: ");
inline const QString UnknownType = QStringLiteral("Unknown type: ");
inline const QString ExpressionExpected = QStringLiteral("Expression expected");
inline const QString IncompatibleTypes = QStringLiteral("Incompatible types");
inline const QString Undeclared = QStringLiteral("Undeclared identifier: ");
inline const QString ClassTypeRequired = QStringLiteral("Class type required");
inline const QString IndexRequired = QStringLiteral("Index required");
inline const QString StringsHaveNoMembers = QStringLiteral("Strings doesn't have properties or methods");
inline const QString OutsideLoop = QStringLiteral("Break or continue outside a loop");
inline const QString NoDefaultProperty = QStringLiteral("Class %s does not have a default property");
inline const QString ArrayTypeRequired = QStringLiteral("Array type required");
inline const QString VariableRequired = QStringLiteral("Variable required");
inline const QString NotEnoughParameters = QStringLiteral("Not enough actual parameters");
inline const QString TooManyParameters = QStringLiteral("Too many actual parameters");
inline const QString CannotAssign = QStringLiteral("Left side cannot be assigned to");
inline const QString ForVariableNotNumeric = QStringLiteral("For loop variable must be numeric variable");
inline const QString HandlerMustBeProcedure = QStringLiteral("Event handler must be a procedure");
}  // namespace scmsg

// A message followed by a name in single quotes ("Undeclared identifier: 'x'").
QString MessageWithName(const QString& message, const QString& name);

// The code of the item the name finds in the scope chain; tcClass when none.
TscTypeCode TypeCodeOf(const QString& typeName, const TscScript* scope);
// "Integer", "Boolean", "Extended", "Char", "String", "Class T", "Array",
// the enumeration's name, "Variant".
QString TypeText(TscTypeCode code, const QString& typeName);

bool TypesCompatible(TscTypeCode target, const QString& targetName, TscTypeCode value, const QString& valueName,
                     const TscScript* scope);
// As TypesCompatible, but a Float never goes into an Integer.
bool AssignmentCompatible(const TscCustomVariable& target, const TscCustomVariable& value, const TscScript* scope);

// A "number" or "string" text of the intermediate program. Integers that fit
// 32 bits are Integer values, so that routines expecting an integer get one;
// larger ones are Int64. Floats read with "." whatever the locale.
Variant ParseConstant(const QString& text);

// "function Copy(s: String; from, count: Integer): String" to a description
// item with its parameters.
std::unique_ptr<TscCustomVariable> ParseDeclaration(const QString& text, const TscScript* scope);

// The value as a routine's parameter of that type code expects it: integers
// as 32-bit Integer values when they fit.
Variant ConvertArgument(const Variant& value, TscTypeCode code);
