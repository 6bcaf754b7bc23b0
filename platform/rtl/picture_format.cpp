// FormatFloat and FormatCurr: picture formats of up to three sections
// ("positive;negative;zero") made of digit placeholders and literal text.
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Turns a number into text by a picture in stages. The format is split into sections, one is
// chosen by the value's sign and by whether it is zero, and that section is parsed into tokens
// plus placeholder counts. The value is then rounded to those counts, and the writer walks the
// tokens, putting digits where placeholders stand. The digits and the writer must work from the
// same parsed picture, because the counts decide which digit belongs to which placeholder. Doubles
// and currency values share this path once they are decimal digits.
struct PictureToken {
  enum class Kind { Literal, IntDigit, FracDigit, Point, Exponent };
  Kind kind;
  QString text;             // Literal: the text; Exponent: the 'E' or 'e' as written
  bool alwaysSign = false;  // Exponent: "E+" rather than "E-"
  int minDigits = 0;        // Exponent: zeros after the sign, at most 4
};

struct Picture {
  std::vector<PictureToken> tokens;
  int intPlaceholders = 0;
  // Counted from the first '0' to the end of the integer placeholders, so a '#' after a '0' is
  // mandatory too: "#0##" gives 3.
  int minIntDigits = 0;
  int fracPlaceholders = 0;
  // The position of the last '0' after the point: "0.0#0#" gives 3.
  int minFracDigits = 0;
  bool hasPoint = false;
  bool thousands = false;
  bool scientific = false;
};

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// Splits at ';' outside quotes; three sections at most count.
QStringList SplitSections(const QString& format) {
  QStringList sections{QString()};
  // Holds the mark that opened the quoted run, null outside one; the other kind of mark inside it
  // is plain text.
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (IsQuote(c)) {
      quote = c;
    } else if (c == u';') {
      if (sections.size() == 3) break;
      sections.append(QString());
      continue;
    }
    // The quote marks stay in the section, because ParsePicture needs them to tell literals from
    // placeholders.
    sections.last() += c;
  }
  return sections;
}

void AddLiteral(Picture& picture, const QString& text) {
  picture.tokens.push_back({PictureToken::Kind::Literal, text});
}

Picture ParsePicture(const QString& section) {
  Picture picture;
  const int size = section.size();
  int firstIntZero = -1;
  for (int i = 0; i < size; ++i) {
    const QChar c = section[i];
    // Once an exponent has been read, further '0', '#', '.', ',' and 'E' are literal text.
    const bool placeholdersOpen = !picture.scientific;
    if (IsQuote(c)) {
      const int close = section.indexOf(c, i + 1);
      // A quote without its partner runs to the end of the section.
      const int end = close < 0 ? size : close;
      AddLiteral(picture, section.mid(i + 1, end - i - 1));
      i = end;
    } else if ((c == u'0' || c == u'#') && placeholdersOpen) {
      const bool zero = c == u'0';
      if (picture.hasPoint) {
        picture.tokens.push_back({PictureToken::Kind::FracDigit, {}});
        ++picture.fracPlaceholders;
        if (zero) picture.minFracDigits = picture.fracPlaceholders;
      } else {
        picture.tokens.push_back({PictureToken::Kind::IntDigit, {}});
        if (zero && firstIntZero < 0) firstIntZero = picture.intPlaceholders;
        ++picture.intPlaceholders;
      }
    } else if (c == u'.' && placeholdersOpen) {
      // Only the first point counts; later ones vanish.
      if (!picture.hasPoint) picture.tokens.push_back({PictureToken::Kind::Point, {}});
      picture.hasPoint = true;
    } else if (c == u',' && placeholdersOpen) {
      // One comma anywhere before the point turns grouping on for the whole integer part; a comma
      // after the point is swallowed without effect.
      if (!picture.hasPoint) picture.thousands = true;
    } else if ((c == u'E' || c == u'e') && placeholdersOpen && i + 1 < size &&
               (section[i + 1] == u'+' || section[i + 1] == u'-')) {
      PictureToken token{PictureToken::Kind::Exponent, QString(c)};
      token.alwaysSign = section[i + 1] == u'+';
      i += 2;
      while (i < size && section[i] == u'0') {
        ++token.minDigits;
        ++i;
      }
      // The loop stopped one past the last zero, and the for statement advances again; without
      // this step the next character would be lost.
      --i;
      token.minDigits = std::min(token.minDigits, 4);
      picture.tokens.push_back(token);
      picture.scientific = true;
    } else {
      AddLiteral(picture, QString(c));
    }
  }
  // "#,##0" has four integer placeholders with the first '0' at index 3, so at least one digit is
  // shown.
  if (firstIntZero >= 0) picture.minIntDigits = picture.intPlaceholders - firstIntZero;
  return picture;
}

// The digits to place: integer part, visible fraction and exponent.
struct PlacedDigits {
  QString integer;
  QString fraction;
  int exponent = 0;
  bool zero = true;
};

PlacedDigits PlaceDigits(const Picture& picture, DecimalNumber value) {
  PlacedDigits placed;
  std::string fraction;
  if (picture.scientific) {
    const int intDigits = std::max(picture.intPlaceholders, 1);
    value.RoundToSignificant(intDigits + picture.fracPlaceholders);
    // For 12345 in "0.00E+00", three significant digits leave "123" with exponent 5; one goes
    // before the point, so the exponent shown is 4 and the text "1.23E+04".
    if (!value.IsZero()) placed.exponent = value.exponent - intDigits;
    DecimalNumber mantissa = value;
    // Setting the exponent to intDigits moves the point right behind the mantissa's integer
    // digits.
    mantissa.exponent = value.IsZero() ? 0 : intDigits;
    placed.integer = QString::fromLatin1(mantissa.IntegerDigits());
    fraction = mantissa.FractionDigits(picture.fracPlaceholders);
  } else {
    value.RoundToDecimals(picture.fracPlaceholders);
    placed.integer = QString::fromLatin1(value.IntegerDigits());
    fraction = value.FractionDigits(picture.fracPlaceholders);
  }
  // Judged after rounding, so 0.004 in "0.00" counts as zero and DecimalToPicture can switch
  // sections.
  placed.zero = value.IsZero();
  // Only zeros that fall on optional places go: 1.5 in "0.0##" starts as "500" and keeps "5".
  while (static_cast<int>(fraction.size()) > picture.minFracDigits && !fraction.empty() &&
         fraction.back() == '0')
    fraction.pop_back();
  placed.fraction = QString::fromLatin1(fraction);
  // A mantissa always shows its integer digit, zero included ("0E0").
  const int minIntDigits = picture.scientific ? std::max(picture.minIntDigits, 1) : picture.minIntDigits;
  placed.integer = placed.integer.rightJustified(minIntDigits, u'0');
  return placed;
}

// Keeps references only, so picture, digits and settings must outlive the writer. Write appends to
// out_, so one writer serves one call.
class PictureWriter {
public:
  PictureWriter(const Picture& picture, const PlacedDigits& placed,
                const TFormatSettings& settings)
      : picture_(picture), placed_(placed), settings_(settings) {}

  QString Write() {
    int intSeen = 0;
    int fracSeen = 0;
    for (const PictureToken& token : picture_.tokens) {
      switch (token.kind) {
        case PictureToken::Kind::Literal:
          out_ += token.text;
          break;
        case PictureToken::Kind::IntDigit:
          WriteIntPlaceholder(intSeen++);
          break;
        case PictureToken::Kind::Point:
          // With no integer placeholder the integer digits have no other place to go: 12.5 in
          // ".00" gives "12.50", while 0.5 gives ".50".
          if (picture_.intPlaceholders == 0) WriteIntDigits(0, placed_.integer.size());
          // When every decimal was trimmed the separator goes too: 5 in "0.##" is "5".
          if (!placed_.fraction.isEmpty()) out_ += settings_.DecimalSeparator;
          break;
        case PictureToken::Kind::FracDigit:
          if (fracSeen < placed_.fraction.size()) out_ += placed_.fraction[fracSeen];
          ++fracSeen;
          break;
        case PictureToken::Kind::Exponent:
          WriteExponent(token);
          break;
      }
    }
    return out_;
  }

private:
  // Placeholders are matched to digits from the right; extra digits go at the first one.
  void WriteIntPlaceholder(int index) {
    const int digits = placed_.integer.size();
    const int fromRight = picture_.intPlaceholders - index;
    // 12345 in "#-##" has two digits too many, so the first placeholder writes "12" and then its
    // own "3"; the rest follows as "-45".
    if (index == 0 && digits > fromRight) WriteIntDigits(0, digits - fromRight);
    if (fromRight <= digits) WriteIntDigits(digits - fromRight, digits - fromRight + 1);
  }

  void WriteIntDigits(int from, int to) {
    const int digits = placed_.integer.size();
    for (int i = from; i < to; ++i) {
      out_ += placed_.integer[i];
      // Counted over the whole integer part rather than this call's range, so the groups stay
      // right when placeholders write digits one by one.
      const int remaining = digits - i - 1;
      if (picture_.thousands && remaining > 0 && remaining % 3 == 0 &&
          !settings_.ThousandSeparator.isNull())
        out_ += settings_.ThousandSeparator;
    }
  }

  void WriteExponent(const PictureToken& token) {
    out_ += token.text;
    if (placed_.exponent < 0)
      out_ += u'-';
    else if (token.alwaysSign)
      out_ += u'+';
    out_ += QString::number(std::abs(placed_.exponent)).rightJustified(token.minDigits, u'0');
  }

  const Picture& picture_;
  const PlacedDigits& placed_;
  const TFormatSettings& settings_;
  QString out_;
};

// Writes a section for the zero value, which never carries a sign.
QString RenderZero(const QString& section, const TFormatSettings& settings) {
  const Picture picture = ParsePicture(section);
  // The temporary PlacedDigits lives until the end of the full expression, long enough for Write.
  return PictureWriter(picture, PlaceDigits(picture, DecimalNumber{}), settings).Write();
}

// FormatFloat's picture formatting on an exact decimal value.
QString DecimalToPicture(const QString& format, const DecimalNumber& value,
                         const TFormatSettings& settings) {
  const QStringList sections = SplitSections(format);
  // An empty section counts as absent, so the value falls back to the first section.
  const bool hasNegative = sections.size() >= 2 && !sections[1].isEmpty();
  const bool hasZero = sections.size() >= 3 && !sections[2].isEmpty();
  if (value.IsZero()) return RenderZero(hasZero ? sections[2] : sections[0], settings);
  // The negative section must supply its own sign: -5 in "0.00;(0.00)" gives "(5.00)".
  const bool useNegative = value.negative && hasNegative;
  const Picture picture = ParsePicture(useNegative ? sections[1] : sections[0]);
  const PlacedDigits placed = PlaceDigits(picture, value);
  // A value that rounds to nothing is shown as zero, never as "-0.00".
  if (placed.zero && (hasZero || useNegative))
    return RenderZero(hasZero ? sections[2] : sections[0], settings);
  const QString text = PictureWriter(picture, placed, settings).Write();
  // Without a negative section the minus goes before the whole text, literals included: -5 in "$0"
  // gives "-$5".
  const bool sign = value.negative && !useNegative && !placed.zero;
  return sign ? QStringLiteral("-") + text : text;
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
  return FormatFloat(format, value, FormatSettings());
}

QString FormatFloat(const QString& format, double value, const TFormatSettings& settings) {
  // Infinities and NaN have no digits to place, so FloatToStr names them whatever the picture.
  if (format.isEmpty() || !std::isfinite(value)) return FloatToStr(value, settings);
  return DecimalToPicture(format, DecimalFromDouble(value), settings);
}

QString FormatCurr(const QString& format, Currency value) {
  return FormatCurr(format, value, FormatSettings());
}

QString FormatCurr(const QString& format, Currency value, const TFormatSettings& settings) {
  if (format.isEmpty()) return CurrToStr(value, settings);
  return DecimalToPicture(format, DecimalFromCurrency(value), settings);
}
