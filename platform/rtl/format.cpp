// Format: printf-like formatting over a list of typed
// arguments, with argument indexes, '*' widths and locale-aware numbers.
#include "platform/rtl/format.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/locale_profile.h"

#include <algorithm>
#include <cstdint>

namespace {

// The precision Format hands the fixed layouts: enough never to switch to an exponent.
constexpr int FixedLayoutPrecision = 18;

// One formatting pass: Run copies plain text and hands each '%' to Specifier, which reads index,
// width and precision and has Convert turn the argument into text. These methods advance two
// shared cursors, pos_ in the format and next_ in the arguments, so an object serves for one Run.
class Formatter {
public:
  Formatter(const QString& format, std::span<const FormatArg> args,
            const TFormatSettings& settings)
      : format_(format), args_(args), settings_(settings) {}

  QString Run() {
    QString out;
    while (pos_ < format_.size()) {
      const QChar c = format_[pos_++];
      if (c != u'%') {
        out += c;
      } else if (Peek() == u'%') {
        // Skipping the second '%' here keeps %% from using up an argument.
        ++pos_;
        out += u'%';
      } else {
        out += Specifier();
      }
    }
    return out;
  }

private:
  // Past the end this gives the null character, which is no digit and matches no format sign, so
  // the parsing code needs no bounds check before looking ahead.
  QChar Peek() const { return pos_ < format_.size() ? format_[pos_] : QChar(); }

  // Being noreturn, it lets Convert and Floating end on a call to it without returning a value.
  [[noreturn]] void Invalid() const {
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format_));
  }

  const FormatArg& NextArg() {
    // An index is not checked where it is read; one beyond the list, as in %7:s with two
    // arguments, ends up here.
    if (next_ >= args_.size())
      throw EConvertError(QStringLiteral("No argument for format '%1'").arg(format_));
    return args_[next_++];
  }

  // digits | '*' (taken from the next argument); -1 when neither is there.
  int Number() {
    if (Peek() == u'*') {
      ++pos_;
      const FormatArg& arg = NextArg();
      if (arg.kind() != FormatArg::Kind::Integer && arg.kind() != FormatArg::Kind::Int64)
        Invalid();
      // A negative argument becomes 0, which keeps it apart from the -1 that means no number was
      // given.
      return static_cast<int>(std::max<std::int64_t>(arg.integer(), 0));
    }
    int value = -1;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value.
    while (Peek().isDigit() && Peek().unicode() < 128) {
      value = std::max(value, 0) * 10 + (format_[pos_++].unicode() - '0');
      // Checked after each digit, so value is at most 65535 before the next multiplication and
      // cannot overflow an int.
      if (value > 0xFFFF) Invalid();
    }
    return value;
  }

  // %[index:][-][width][.precision]type
  QString Specifier() {
    const qsizetype start = pos_;
    const std::size_t startArg = next_;
    const int index = Number();
    if (index >= 0 && Peek() == u':') {
      ++pos_;
      // Later specifiers continue from here: "%1:s %s" shows arguments 1 and 2.
      next_ = static_cast<std::size_t>(index);
    } else {
      pos_ = start;  // it was the width; read it again below
      // A '*' read as a possible index has already taken an argument. For "%*d" with 6 and 42,
      // going back lets the width take the 6 again and leaves 42 as the value.
      next_ = startArg;
    }
    const bool left = Peek() == u'-';
    if (left) ++pos_;
    const int width = Number();
    int precision = -1;
    if (Peek() == u'.') {
      ++pos_;
      // A dot without digits counts as precision 0, not as a missing precision.
      precision = std::max(Number(), 0);
    }
    // The format ended before a type letter, as in "50%" or "%5".
    if (pos_ >= format_.size()) Invalid();
    const QChar type = format_[pos_++].toUpper();
    const QString text = Convert(type, NextArg(), precision);
    // Justifying only pads: a width of -1 or one shorter than the text leaves the text whole.
    return left ? text.leftJustified(width) : text.rightJustified(width);
  }

  QString Convert(QChar type, const FormatArg& arg, int precision) {
    switch (type.unicode()) {
      case 'D': return WithMinDigits(QString::number(Integer(arg)), precision);
      case 'U': return WithMinDigits(QString::number(Unsigned(arg)), precision);
      case 'X': return WithMinDigits(QString::number(Unsigned(arg), 16).toUpper(), precision);
      // For E and G the specifier's precision is passed on as the precision; for F, N and M it is
      // passed as the digits, with the precision fixed.
      case 'E': return Floating(arg, ffExponent, precision < 0 ? 15 : precision, 3);
      case 'F': return Floating(arg, ffFixed, FixedLayoutPrecision, precision < 0 ? 2 : precision);
      case 'G': return Floating(arg, ffGeneral, precision < 0 ? 15 : precision, 3);
      case 'N': return Floating(arg, ffNumber, FixedLayoutPrecision, precision < 0 ? 2 : precision);
      case 'M':
        return Floating(arg, ffCurrency, FixedLayoutPrecision,
                        precision < 0 ? settings_.CurrencyDecimals : precision);
      case 'P': return Pointer(arg);
      case 'S': return String(arg, precision);
    }
    Invalid();
  }

  std::int64_t Integer(const FormatArg& arg) const {
    if (arg.kind() != FormatArg::Kind::Integer && arg.kind() != FormatArg::Kind::Int64) Invalid();
    return arg.integer();
  }

  // Integers show their own width's two's complement.
  std::uint64_t Unsigned(const FormatArg& arg) const {
    const std::int64_t value = Integer(arg);
    // An Integer of -1 gives FFFFFFFF under %x, an Int64 of -1 sixteen F's; without the 32-bit
    // step both would give sixteen.
    if (arg.kind() == FormatArg::Kind::Integer)
      return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    return static_cast<std::uint64_t>(value);
  }

  // Precision on integers is a minimum digit count, zeros going after the sign.
  static QString WithMinDigits(const QString& digits, int precision) {
    // The sign is set aside while padding: -5 under %.3d gives -005.
    if (digits.startsWith(u'-')) return u'-' + digits.mid(1).rightJustified(precision, u'0');
    return digits.rightJustified(precision, u'0');
  }

  QString Floating(const FormatArg& arg, TFloatFormat layout, int precision, int digits) const {
    if (arg.kind() == FormatArg::Kind::Float)
      return DoubleToText(arg.floating(), layout, precision, digits, settings_);
    // The scaled integer goes to the decimal routine directly, with no detour through a double
    // that could lose digits.
    if (arg.kind() == FormatArg::Kind::Currency)
      return DecimalToText(DecimalFromCurrency(Currency::FromScaled(arg.integer())), layout,
                           precision, digits, settings_);
    Invalid();
  }

  QString Pointer(const FormatArg& arg) const {
    if (arg.kind() != FormatArg::Kind::Pointer) Invalid();
    const auto address = reinterpret_cast<std::uintptr_t>(arg.pointer());
    // Two hex digits per byte, so 16 digits where pointers have 8 bytes.
    return QString::number(address, 16).toUpper().rightJustified(sizeof(void*) * 2, u'0');
  }

  QString String(const FormatArg& arg, int precision) const {
    if (arg.kind() != FormatArg::Kind::String) Invalid();
    return precision < 0 ? arg.string() : arg.string().left(precision);
  }

  // The format and settings are held by reference and the arguments as a span, so all three must
  // outlive the object; Format uses it within a single expression.
  const QString& format_;
  std::span<const FormatArg> args_;
  const TFormatSettings& settings_;
  qsizetype pos_ = 0;
  std::size_t next_ = 0;
};

}  // namespace

// The span points into the initializer list's array, which lives until the call is over.
QString Format(const QString& format, std::initializer_list<FormatArg> args) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()), FormatSettings());
}

QString Format(const QString& format, std::initializer_list<FormatArg> args,
               const TFormatSettings& settings) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()), settings);
}

QString Format(const QString& format, std::span<const FormatArg> args) {
  return Format(format, args, FormatSettings());
}

QString Format(const QString& format, std::span<const FormatArg> args,
               const TFormatSettings& settings) {
  return Formatter(format, args, settings).Run();
}
