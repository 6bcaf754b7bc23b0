/*
 * Works out type questions and turns text into typed values for the script engine. Declaration
 * texts are read token by token into a description item, whose type names become codes through the
 * scope and whose defaults become Variants through the same literal conversion used elsewhere. The
 * compatibility tests work on those codes and look at type names for class and enumeration
 * targets. Nothing is kept between calls; results depend on the arguments, the scope and the class
 * registry.
 */
#include "script/type_rules.h"

#include "script/scope.h"
#include "script/tokenizer.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <limits>

QString MessageWithName(const QString& message, const QString& name) { return message + u'\'' + name + u'\''; }

TscTypeCode TypeCodeOf(const QString& typeName, const TscScript* scope) {
  // A name that is not found, or a null scope, counts as a class, so a misspelt type name raises
  // no error here.
  const TscCustomVariable* item = scope ? scope->Find(typeName) : nullptr;
  return item ? item->TypeCode : tcClass;
}

QString TypeText(TscTypeCode code, const QString& typeName) {
  switch (code) {
    case tcInteger:
      return QStringLiteral("Integer");
    case tcBoolean:
      return QStringLiteral("Boolean");
    case tcFloat:
      return QStringLiteral("Extended");
    case tcChar:
      return QStringLiteral("Char");
    case tcString:
      return QStringLiteral("String");
    case tcClass:
      return QStringLiteral("Class ") + typeName;
    case tcArray:
      return QStringLiteral("Array");
    case tcEnum:
      return typeName;
    default:
      return QStringLiteral("Variant");
  }
}

bool TypesCompatible(TscTypeCode target, const QString& targetName, TscTypeCode value, const QString& valueName,
                     const TscScript*) {
  // Decided before the switch, so a Variant skips the target's own case. The test relies on the
  // order of the TscTypeCode enumerators; moving one across tcConstructor changes what accepts a
  // Variant.
  if (value == tcVariant && target < tcConstructor) return true;
  switch (target) {
    case tcInteger:
      // Wider than assignment: AssignmentCompatible turns Float into Integer away before it asks
      // this function.
      return value == tcInteger || value == tcFloat || value == tcEnum;
    case tcBoolean:
      return value == tcBoolean;
    case tcFloat:
      return value == tcInteger || value == tcFloat;
    case tcChar:
    case tcString:
      return value == tcChar || value == tcString;
    case tcClass: {
      if (value != tcClass) return false;
      // Registry lookups use the first 32 characters of a name. With both classes registered,
      // inheritance alone decides, so a descendant fits an ancestor's target but not the reverse;
      // otherwise the full names are compared.
      const TClassInfo* targetClass = GetClass(targetName.left(32));
      const TClassInfo* valueClass = GetClass(valueName.left(32));
      if (targetClass && valueClass) return valueClass->InheritsFrom(targetClass);
      // nil and objects of classes scripts do not know.
      return targetName.compare(valueName, Qt::CaseInsensitive) == 0 || valueName.isEmpty();
    }
    case tcArray:
      return value == tcArray;
    case tcVariant:
      return true;
    case tcEnum:
      return value == tcInteger ||
             (value == tcEnum && targetName.left(32).compare(valueName.left(32), Qt::CaseInsensitive) == 0);
    default:
      return false;
  }
}

bool AssignmentCompatible(const TscCustomVariable& target, const TscCustomVariable& value, const TscScript* scope) {
  if (target.TypeCode == tcInteger && value.TypeCode == tcFloat) return false;
  return TypesCompatible(target.TypeCode, target.TypeName, value.TypeCode, value.TypeName, scope);
}

Variant ParseConstant(const QString& text) {
  if (text.isEmpty()) return Variant::Null();
  if (text.startsWith(u'\'')) return text.mid(1, text.size() - 2);
  bool ok = false;
  const qlonglong integer = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
  if (ok) {
    // 2147483647 becomes an int, 2147483648 an Int64. A decimal integer too large for 64 bits
    // fails the conversion above and goes on to be read as a double.
    if (integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max())
      return static_cast<int>(integer);
    return static_cast<std::int64_t>(integer);
  }
  const double real = text.toDouble(&ok);  // QString reads "." whatever the locale
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return real;
}

namespace {

// default = number | string | "-" number | a known constant's name
Variant ReadDefault(TscParser& parser, const TscScript* scope) {
  const QString number = parser.ReadNumber();
  if (!number.isEmpty()) return ParseConstant(number);
  const QString text = parser.ReadString();
  if (!text.isEmpty()) return ParseConstant(text);
  parser.SkipBlanks();
  if (parser.ReadSymbol() == u"-") return VarNeg(ParseConstant(parser.ReadNumber()));
  const QString word = parser.ReadWord();
  const TscCustomVariable* known = scope ? scope->Find(word) : nullptr;
  // An unknown word gives Null, which ParseDeclaration takes as no default, so the parameter stays
  // required.
  return known ? known->Value : Variant::Null();
}

}  // namespace

// declaration = ("function" | "procedure") name ["(" group {";" group} ")"] [":" type]
// group = ["var" | "const"] name {"," name} ":" type ["=" default]
std::unique_ptr<TscCustomVariable> ParseDeclaration(const QString& text, const TscScript* scope) {
  TscParser parser;
  parser.SetText(text);
  const bool isFunction = parser.ReadWord().compare(u"function", Qt::CaseInsensitive) == 0;
  const QString name = parser.ReadWord();
  // Searching from the end skips the colons of the parameters: in "function Copy(s: String; from,
  // count: Integer): String" it finds the one before the final "String".
  const QString typeName = isFunction ? text.mid(text.lastIndexOf(u':') + 1).trimmed() : QString();
  auto item = std::make_unique<TscCustomVariable>(name, isFunction ? TypeCodeOf(typeName, scope) : tcVariant, typeName);
  parser.SkipBlanks();
  if (parser.ReadSymbol() != u"(") return item;
  for (;;) {
    QStringList names;
    bool byRef = false;
    for (;;) {
      const QString word = parser.ReadWord();
      if (word.compare(u"var", Qt::CaseInsensitive) == 0) byRef = true;
      else if (word.compare(u"const", Qt::CaseInsensitive) != 0 && !word.isEmpty()) names << word;
      parser.SkipBlanks();
      const QString symbol = parser.ReadSymbol();
      // The second condition ends the loop when the text runs out. For "from, count: Integer" the
      // passes read "from" with "," and then "count" with ":", leaving two names for one type.
      if (symbol == u":" || (symbol.isEmpty() && word.isEmpty())) break;
    }
    const QString paramType = parser.ReadWord();
    parser.SkipBlanks();
    QString symbol = parser.ReadSymbol();
    Variant defaultValue = Variant::Null();
    if (symbol == u"=") {
      defaultValue = ReadDefault(parser, scope);
      parser.SkipBlanks();
      // Read again after the default, so that the test closing the outer loop sees the separator
      // and not the "=".
      symbol = parser.ReadSymbol();
    }
    for (int i = 0; i < names.size(); ++i) {
      auto param = std::make_unique<TscParamItem>(names[i], TypeCodeOf(paramType, scope), paramType);
      param->ByRef = byRef;
      // A default belongs to the last name of its group: in "a, b: Integer = 5" only b becomes
      // optional.
      if (i == names.size() - 1 && !VarIsNull(defaultValue)) {
        param->Optional = true;
        param->DefaultValue = defaultValue;
      }
      item->AddParam(std::move(param));
    }
    if (symbol != u";") return item;
  }
}

Variant ConvertArgument(const Variant& value, TscTypeCode code) {
  // Only Int64 values are narrowed, and only for these codes: 5 comes back as an int, while
  // 2147483648 stays an Int64.
  if ((code == tcInteger || code == tcEnum || code == tcVariant) && value.Type() == varInt64) {
    const std::int64_t v = value.AsInt64();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
  }
  return value;
}
