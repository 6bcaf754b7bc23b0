// Number texts of the numeric edits.
#include "extcontrols/number_text.h"

#include "extcontrols/utilities.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

namespace {

constexpr int MaxParsedLength = 63;

}  // namespace

QString NormalizeNumberText(const QString& text) {
  const TFormatSettings& settings = FormatSettings();
  const QChar decimal = settings.DecimalSeparator;
  const QChar thousands = settings.ThousandSeparator;
  QString result = TrimBlanks(text);
  if (decimal != thousands) result = DeleteAllChars(result, thousands);
  if (decimal != u'.' && thousands != u'.') result.replace(u'.', decimal);
  if (decimal != u',' && thousands != u',') result.replace(u',', decimal);
  if (result.isEmpty()) return QStringLiteral("0");
  if (result == QStringLiteral("-")) return QStringLiteral("-0");
  return result;
}

bool TryParseFloat(const QString& text, double& value) {
  const QChar decimal = FormatSettings().DecimalSeparator;
  for (const QChar ch : text)
    if (!ch.isDigit() && ch != u'+' && ch != u'-' && ch != u'E' && ch != u'e' && ch != decimal) return false;
  return TryStrToFloat(text.left(MaxParsedLength), value);
}

QString GroupThousands(const QString& text, bool grouping) {
  if (!grouping) return text;
  QString sign;
  QString rest = text;
  if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
    sign = rest.left(1);
    rest.remove(0, 1);
  }
  qsizetype end = rest.size();
  for (qsizetype i = 0; i < rest.size(); ++i) {
    const QChar ch = rest[i];
    if (ch == FormatSettings().DecimalSeparator || ch == u'E' || ch == u'e') {
      end = i;
      break;
    }
  }
  const QString digits = rest.left(end);
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    grouped += digits[i];
    const qsizetype remaining = digits.size() - i - 1;
    if (remaining > 0 && remaining % 3 == 0) grouped += FormatSettings().ThousandSeparator;
  }
  return sign + grouped + rest.mid(end);
}

QString DefaultCurrencyFormat() {
  const TFormatSettings& settings = FormatSettings();
  QString format = QStringLiteral(",0.") + RepeatChar(u'0', settings.CurrencyDecimals);
  QString currency;
  for (const QChar ch : settings.CurrencyString)
    currency += ch == u',' || ch == u'.' ? QStringLiteral("'") + ch + u'\'' : QString(ch);
  if (!currency.isEmpty()) {
    switch (settings.CurrencyFormat) {
      case 0: format = currency + format; break;
      case 1: format = format + currency; break;
      case 2: format = currency + u' ' + format; break;
      case 3: format = format + u' ' + currency; break;
      default: break;
    }
  }
  return format + QStringLiteral(";-") + format;
}
