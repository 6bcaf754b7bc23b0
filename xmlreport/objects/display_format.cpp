// Display formats of text objects. A numeric format taken from a template
// goes through the runtime's own Format, which reads only the one value it
// is given and raises on a specifier that does not fit; the decimal
// separator is passed in the settings, never swapped in a global.
#include "xmlreport/objects/memo_view.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

#include <array>

QString FormatValue(const Variant& value, const TxrFormat& format) {
  if (value.Type() == varNull || value.Type() == varEmpty) return QString();
  try {
    switch (format.Kind) {
      case fkText:
        break;
      case fkNumeric: {
        TFormatSettings settings = FormatSettings();
        if (format.DecimalSeparator.size() == 1) settings.DecimalSeparator = format.DecimalSeparator[0];
        const double number = value.AsDouble();
        if (format.FormatStr.startsWith(u'#')) return FormatFloat(format.FormatStr, number, settings);
        const std::array<FormatArg, 1> args{FormatArg(number)};
        return Format(format.FormatStr, args, settings);
      }
      case fkDateTime:
        return FormatDateTime(format.FormatStr, value.AsDateTime());
      case fkBoolean: {
        const qsizetype comma = format.FormatStr.indexOf(u',');
        const QString yes = comma < 0 ? format.FormatStr : format.FormatStr.left(comma);
        const QString no = comma < 0 ? QString() : format.FormatStr.mid(comma + 1);
        return value.AsBoolean() ? yes : no;
      }
    }
  } catch (const Exception&) {
    // A format that does not fit shows the value as it is.
  }
  return value.AsString();
}

void ParseInlineFormat(const QString& text, TxrFormat& format) {
  if (text.isEmpty()) return;
  format.FormatStr = text.mid(1);
  switch (text[0].toUpper().unicode()) {
    case u'N': {
      format.Kind = fkNumeric;
      for (QChar& c : format.FormatStr) {
        if (c != u',' && c != u'-' && c != u'.') continue;
        format.DecimalSeparator = c;
        c = u'.';
      }
      break;
    }
    case u'D':
    case u'T':
      format.Kind = fkDateTime;
      break;
    case u'B':
      format.Kind = fkBoolean;
      break;
    default:
      break;
  }
}

void TxrFormat::Assign(TPersistent* source) {
  if (const auto* format = dynamic_cast<const TxrFormat*>(source)) {
    DecimalSeparator = format->DecimalSeparator;
    FormatStr = format->FormatStr;
    Kind = format->Kind;
  }
}
