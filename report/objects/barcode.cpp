// The barcode encoder: symbology tables (the published standards), the
// encoders that turn Text into a pattern string, and the rotated drawing.
// It talks only to the canvas; the barcode object configures it.
#include "report/objects/barcode.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/utilities.h"

#include <QtCore/QStringView>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

const bool barcode_registered = [] {
  RegisterClassInfo<TbrBarcode, TComponent>(QStringLiteral("TbrBarcode"));
  return true;
}();

// Indexed by TbrBarcodeType, so the rows must follow the enum's order. A true second member makes
// EncodeBarcode trim the text and insist on digits.
const TBCdata kBarcodeTypes[BarcodeTypeCount] = {
    {"2_5_interleaved", true}, {"2_5_industrial", true}, {"2_5_matrix", true},
    {"Code39", false},         {"Code39 Extended", false}, {"Code128A", false},
    {"Code128B", false},       {"Code128C", true},       {"Code93", false},
    {"Code93 Extended", false}, {"MSI", true},           {"PostNet", true},
    {"Codebar", false},        {"EAN8", true},           {"EAN13", true},
    {"UPC_A", true},           {"UPC_E0", true},         {"UPC_E1", true},
    {"UPC Supp2", true},       {"UPC Supp5", true},      {"EAN128A", false},
    {"EAN128B", false},        {"EAN128C", true}};

// Five flags per digit, 1 = wide.
const char* const kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

// Code 39: characters, their nine elements (bar first, 1 = wide) and check values.
const QStringView kCode39Chars = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
const char* const kCode39Elements[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010010100", "010101000", "010100010",
    "010001010", "000101010"};
// Runs parallel to the characters. "*" has no check value and holds 0 as a filler, so from "$" on
// the value is one less than the index: "$" stands at 40 and counts 39.
const int kCode39Values[44] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                               15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                               30, 31, 32, 33, 34, 35, 36, 37, 38, 0,  39, 40, 41, 42};

// Codabar: seven elements, bar first, 1 = wide. A-D only start and stop a symbol.
const QStringView kCodabarChars = u"0123456789-$:/.+ABCD";
const char* const kCodabarElements[20] = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
    "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
    "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};
constexpr int kCodabarDataChars = 16;

// Code 128 values 0-105 as element widths; the stop follows separately.
const char* const kCode128[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// Entry 102 is a function character, and 103 to 105 are the start characters of sets A, B and C.
constexpr int kCode128FNC1 = 102;
// Seven widths instead of six, so the symbol ends with a bar.
const char* const kCode128Stop = "2331112";

// Code 93 values 0-46; "[", "]", "{", "}" stand for the shifts ($), (%), (/), (+).
const QStringView kCode93Chars = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
const char* const kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
    "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
    "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
    "311121", "122211"};

// POSTNET: five bars per digit, 1 = full.
const char* const kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                  "01010", "01100", "10001", "10010", "10100"};

// EAN set A as module widths, space first; set C is the same starting with a
// bar, set B is set C reversed.
const char* const kEanSetA[10] = {"3211", "2221", "2122", "1411", "1132",
                                  "1231", "1114", "1312", "1213", "3112"};
// The row is picked by the first digit of an EAN-13 number, which has no bars of its own; each
// letter names the set of one left-hand digit.
const char* const kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// The row is picked by the check digit. UPC-E uses all six letters, the five-digit supplement the
// last five.
const char* const kUpcEParity[10] = {"EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
                                     "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};

// In pattern strings "0" to "3" are spaces, "5" to "8" full bars and "A" to "D" short bars, each
// running through the four widths. This guard is therefore a narrow bar, space and bar.
const char* const kNormalGuard = "505";
const char* const kCentreGuard = "05050";

// The index must lie inside the text and the character must be a digit, since digitValue gives -1
// for others and callers index tables with the result.
int DigitAt(const QString& text, int index) { return text.at(index).digitValue(); }

[[noreturn]] void RaiseBarcodeError(const QString& message) { throw Exception(message); }

[[noreturn]] void RefuseCharacter(QChar c, TbrBarcodeType type) {
  RaiseBarcodeError(QStringLiteral("TbrBarcode: character <%1> cannot be encoded in %2")
                        .arg(c, QString::fromLatin1(BarcodeTypeData(type).Name)));
}

// Element widths "1"-"4" from a bar on, alternating, as pattern characters.
QString WidthsToModules(const QString& widths) {
  QString pattern;
  pattern.reserve(widths.size());
  for (int i = 0; i < widths.size(); ++i) {
    const int width = widths.at(i).unicode() - u'1';
    // Even positions are bars: "212222" becomes "606161".
    pattern += QChar((i % 2 == 0 ? u'5' : u'0') + width);
  }
  return pattern;
}

// Nine or seven wide/narrow flags, bar first, as pattern characters.
QString FlagsToModules(const char* flags) {
  QString pattern;
  // Stops at the terminating null, so the same code serves nine flags and seven.
  for (int i = 0; flags[i]; ++i) {
    const bool wide = flags[i] == '1';
    // "000110100", the Code 39 zero, becomes "505160605".
    pattern += i % 2 == 0 ? (wide ? u'6' : u'5') : (wide ? u'1' : u'0');
  }
  return pattern;
}

enum class EanSet { A, B, C };

QString EanDigit(int digit, EanSet set) {
  QString widths = QString::fromLatin1(kEanSetA[digit]);
  // Digit 0 has the widths "3211". Set A gives "2605", set B reverses them to "1123" and gives
  // "0517", and set C starts with a bar and gives "7150".
  if (set == EanSet::B) std::reverse(widths.begin(), widths.end());
  const bool barFirst = set == EanSet::C;
  QString pattern;
  for (int i = 0; i < 4; ++i) {
    const int width = widths.at(i).unicode() - u'1';
    pattern += QChar(((i % 2 == 0) == barFirst ? u'5' : u'0') + width);
  }
  return pattern;
}

// The full-ASCII pair (or single character) of one character code; the Code 93
// form writes its shift characters as "[", "]", "{", "}".
QString FullAsciiOf(QChar c, bool code93, TbrBarcodeType type) {
  const int code = c.unicode();
  // The shift pairs cover codes 0 to 127 and nothing beyond.
  if (code > 127) RefuseCharacter(c, type);
  auto pair = [](char shift, int letter) { return QString(QChar(shift)) + QChar(letter); };
  QString result;
  if (code == 0) result = pair('%', 'U');
  else if (code <= 26) result = pair('$', 'A' + code - 1);
  else if (code <= 31) result = pair('%', 'A' + code - 27);
  else if (code == 32) result = QStringLiteral(" ");
  else if (code <= 47) result = pair('/', 'A' + code - 33);
  else if (code <= 57) result = QString(c);
  else if (code == 58) result = pair('/', 'Z');
  else if (code <= 63) result = pair('%', 'F' + code - 59);
  else if (code == 64) result = pair('%', 'V');
  else if (code <= 90) result = QString(c);
  else if (code <= 95) result = pair('%', 'K' + code - 91);
  else if (code == 96) result = pair('%', 'W');
  else if (code <= 122) result = pair('+', 'A' + code - 97);
  else result = pair('%', 'P' + code - 123);
  // Code 93 has shift symbols distinct from the data characters "$", "%", "/" and "+", so the
  // first character of a pair is swapped: "$A" becomes "[A". Single characters have no shift and
  // stay as they are.
  if (code93 && result.size() == 2) {
    static const QStringView shifts = u"$%/+";
    static const QStringView code93Shifts = u"[]{}";
    result[0] = code93Shifts.at(shifts.indexOf(result.at(0)));
  }
  return result;
}

QString FullAscii(const QString& text, bool code93, TbrBarcodeType type) {
  QString result;
  for (QChar c : text) result += FullAsciiOf(c, code93, type);
  return result;
}

QString EncodeInterleaved(const QString& digits) {
  QString pattern = QStringLiteral("5050");
  // Takes two digits at a time, so the count must be even; EncodeBarcode pads the text beforehand.
  for (int i = 0; i + 1 < digits.size(); i += 2) {
    const char* first = kTwoOfFive[DigitAt(digits, i)];
    const char* second = kTwoOfFive[DigitAt(digits, i + 1)];
    for (int k = 0; k < 5; ++k) {
      // The first digit of a pair sets the bars and the second the spaces between them: "12" gives
      // "6051505061".
      pattern += first[k] == '1' ? u'6' : u'5';
      pattern += second[k] == '1' ? u'1' : u'0';
    }
  }
  return pattern + QStringLiteral("605");
}

QString EncodeIndustrial(const QString& digits) {
  QString pattern = QStringLiteral("606050");
  for (QChar c : digits)
    for (int k = 0; k < 5; ++k) pattern += kTwoOfFive[c.digitValue()][k] == '1' ? u"60" : u"50";
  return pattern + QStringLiteral("605060");
}

QString EncodeMatrix(const QString& digits) {
  QString pattern = QStringLiteral("705050");
  for (QChar c : digits) {
    const char* flags = kTwoOfFive[c.digitValue()];
    // Bars and spaces both carry data, five elements from bar to bar, so a narrow space has to
    // follow to part the digits: 1 gives "60506" and then "0".
    for (int k = 0; k < 5; ++k) pattern += k % 2 == 0 ? (flags[k] == '1' ? u'6' : u'5') : (flags[k] == '1' ? u'1' : u'0');
    pattern += u'0';
  }
  return pattern + QStringLiteral("70505");
}

QString EncodeCode39(const QString& data, bool withCheck, TbrBarcodeType type) {
  const QString gap = QStringLiteral("0");
  // "*" opens and closes the symbol. Each character ends with a bar, so a narrow space is put
  // between neighbours.
  QString pattern = FlagsToModules(kCode39Elements[kCode39Chars.indexOf(u'*')]) + gap;
  int sum = 0;
  for (QChar c : data) {
    // "*" is refused as data although the table has it, because it would read as the end of the
    // symbol.
    const int index = c == u'*' ? -1 : static_cast<int>(kCode39Chars.indexOf(c));
    if (index < 0) RefuseCharacter(c, type);
    pattern += FlagsToModules(kCode39Elements[index]) + gap;
    sum += kCode39Values[index];
  }
  if (withCheck) {
    // Turns the check value back into a table index. For "A1" the sum is 10 + 1 = 11, the index of
    // "B"; a value of 39 leads to index 40, "$". For 0 the search stops at "0", before it can
    // reach the filler of "*".
    const int check = static_cast<int>(std::find(std::begin(kCode39Values), std::end(kCode39Values), sum % 43) -
                                       std::begin(kCode39Values));
    pattern += FlagsToModules(kCode39Elements[check]) + gap;
  }
  return pattern + FlagsToModules(kCode39Elements[kCode39Chars.indexOf(u'*')]);
}

QString EncodeMSI(const QString& digits) {
  auto digitPattern = [](int digit) {
    QString bits;
    // Four bits, highest first: a 1 is a wide bar and narrow space, a 0 a narrow bar and wide
    // space. Digit 5 (0101) becomes "51605160".
    for (int bit = 3; bit >= 0; --bit) bits += (digit >> bit) & 1 ? u"60" : u"51";
    return bits;
  };
  QString pattern = QStringLiteral("60");
  for (QChar c : digits) pattern += digitPattern(c.digitValue());
  // The check digit is added whatever the checksum setting, and the caller's text does not receive
  // it.
  return pattern + digitPattern(MSICheckDigit(digits)) + QStringLiteral("515");
}

QString EncodePostNet(const QString& digits, bool withCheck) {
  auto digitPattern = [](int digit) {
    QString bars;
    // "5" is a full bar and "A" a short one of the same width; the "1" after either is the space.
    for (int k = 0; k < 5; ++k) bars += kPostNet[digit][k] == '1' ? u"51" : u"A1";
    return bars;
  };
  // One full bar frames the digits here and another at the end.
  QString pattern = QStringLiteral("51");
  int sum = 0;
  for (QChar c : digits) {
    pattern += digitPattern(c.digitValue());
    // For 12345 the sum is 15, so the correction digit is 5. The outer remainder below turns a 10
    // into 0 when the sum is already a multiple of ten.
    sum += c.digitValue();
  }
  // Mail sorters reject a POSTNET code without its correction digit.
  if (withCheck) pattern += digitPattern((10 - sum % 10) % 10);
  return pattern + QStringLiteral("5");
}

QString EncodeCodabar(const QString& data, TbrBarcodeType type) {
  const QString gap = QStringLiteral("0");
  // The start is fixed as "A" and the stop as "B"; the data does not choose them.
  QString pattern = FlagsToModules(kCodabarElements[kCodabarChars.indexOf(u'A')]) + gap;
  for (QChar c : data) {
    const int index = static_cast<int>(kCodabarChars.indexOf(c));
    // Indexes 16 to 19 are the letters A to D, which inside the data would read as a start or
    // stop.
    if (index < 0 || index >= kCodabarDataChars) RefuseCharacter(c, type);
    pattern += FlagsToModules(kCodabarElements[index]) + gap;
  }
  return pattern + FlagsToModules(kCodabarElements[kCodabarChars.indexOf(u'B')]);
}

}  // namespace

// No range check: type must be below BarcodeTypeCount.
const TBCdata& BarcodeTypeData(TbrBarcodeType type) { return kBarcodeTypes[type]; }

QString Modulo10CheckDigit(const QString& digits) {
  int sum = 0;
  for (int i = 0; i < digits.size(); ++i) {
    // Weights run 3, 1, 3 from the right, so the last digit weighs 3 at any length. "123" sums to
    // 9 + 2 + 3 = 14 and gives "1236": the whole number comes back, not the check digit alone.
    const int weight = (digits.size() - i) % 2 == 1 ? 3 : 1;
    sum += StrToInt(QString(digits.at(i))) * weight;
  }
  return digits + QString::number((10 - sum % 10) % 10);
}

QString Supp5CheckDigit(const QString& digits) {
  // The last character is only a placeholder to be replaced, so callers must pass one.
  const QString kept = digits.left(digits.size() - 1);
  int sum = 0;
  for (int i = 0; i < kept.size(); ++i) {
    // Weights run 3, 9, 3 from the right, and the sum's last digit is used directly, not its
    // complement. For 52495 the sum is 15 + 81 + 12 + 18 + 15 = 141, so the check digit is 1.
    const int weight = (kept.size() - i) % 2 == 1 ? 3 : 9;
    sum += StrToInt(QString(kept.at(i))) * weight;
  }
  return kept + QString::number(sum % 10);
}

// Counted from the right: the last digit and every second one before it are
// doubled, the decimal digits of the products added to the other digits.
int MSICheckDigit(const QString& digits) {
  int total = 0;
  for (int i = 0; i < digits.size(); ++i) {
    const int digit = digits.at(i).digitValue();
    const bool doubled = (digits.size() - i) % 2 == 1;
    // A doubled 8 gives 16 and adds 1 + 6 = 7. For 1234 the total is 8 + 3 + 4 + 1 = 16, so the
    // check digit is 4.
    total += doubled ? (2 * digit) / 10 + (2 * digit) % 10 : digit;
  }
  return (10 - total % 10) % 10;
}

QString ExpandUPC_E(int numberSystem, const QString& d) {
  QString body;
  // The sixth digit tells where the dropped zeros belong, so d needs at least six digits. Each
  // branch builds ten digits and the number system makes eleven: 0 with "123450" gives
  // "01200000345".
  const QChar last = d.at(5);
  if (last <= u'2') body = d.mid(0, 2) + last + QStringLiteral("0000") + d.mid(2, 3);
  else if (last == u'3') body = d.mid(0, 3) + QStringLiteral("00000") + d.mid(3, 2);
  else if (last == u'4') body = d.mid(0, 4) + QStringLiteral("00000") + d.mid(4, 1);
  else body = d.mid(0, 5) + QStringLiteral("0000") + last;
  return QString::number(numberSystem) + body;
}

TbrBarcode::TbrBarcode(TComponent* owner) : TComponent(owner) {}

void TbrBarcode::SetHeight(int value) {
  // An unchanged value returns early, so OnChange reports real changes only; the setters below do
  // the same except SetModul.
  if (value == height_) return;
  height_ = value;
  DoChange();
}

void TbrBarcode::SetText(const QString& value) {
  if (value == text_) return;
  text_ = value;
  DoChange();
}

void TbrBarcode::SetTop(int value) {
  if (value == top_) return;
  top_ = value;
  DoChange();
}

void TbrBarcode::SetLeft(int value) {
  if (value == left_) return;
  left_ = value;
  DoChange();
}

void TbrBarcode::SetModul(int value) {
  // Values outside 1 to 49 are ignored without an error, and SetWidth relies on that when its
  // result falls out of range. An unchanged value still fires OnChange.
  if (value < 1 || value >= 50) return;
  modul_ = value;
  DoChange();
}

void TbrBarcode::SetRatio(double value) {
  if (value == ratio_) return;
  ratio_ = value;
  DoChange();
}

void TbrBarcode::SetTyp(TbrBarcodeType value) {
  if (value == typ_) return;
  typ_ = value;
  DoChange();
}

void TbrBarcode::SetChecksum(bool value) {
  if (value == checksum_) return;
  checksum_ = value;
  DoChange();
}

void TbrBarcode::SetAngle(double value) {
  if (value == angle_) return;
  angle_ = value;
  DoChange();
}

void TbrBarcode::DoChange() {
  if (OnChange) OnChange(this);
}

int TbrBarcode::Width() {
  // Encodes afresh each time, so asking for the width can raise the encoding errors, and can pad
  // or complete the text.
  const QString pattern = EncodeBarcode();
  int width = 0;
  for (QChar c : pattern) width += ModuleOf(c).width;
  return width;
}

void TbrBarcode::SetWidth(int value) {
  const int current = Width();
  // Scales the narrow width in whole numbers, rounding down: a module of 2 at width 190, asked for
  // 300, becomes 3. The width reached is therefore only near the one requested.
  if (current > 0) SetModul(modul_ * value / current);
}

TbrBarModule TbrBarcode::ModuleOf(QChar c) const {
  const char16_t u = c.unicode();
  // The character's group gives the kind (0 space, 1 bar, 2 short bar) and its place in the group
  // the width, so "6" is a bar of modules_[1]. The widths must have been set by ComputeModules.
  if (u >= u'0' && u <= u'3') return {modules_[u - u'0'], 0};
  if (u >= u'5' && u <= u'8') return {modules_[u - u'5'], 1};
  if (u >= u'A' && u <= u'D') return {modules_[u - u'A'], 2};
  RaiseBarcodeError(ClassName() + QStringLiteral(": internal Error"));
}

void TbrBarcode::ComputeModules() {
  switch (typ_) {
    // Clamping through SetRatio fires OnChange when the ratio was out of range. It does not
    // repeat, because the stored value is then inside the range and compares equal.
    case bcCode_2_5_matrix: SetRatio(std::clamp(ratio_, 2.25, 3.0)); break;
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode39:
    case bcCode39Extended:
    case bcCodeCodabar:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: SetRatio(std::clamp(ratio_, 2.0, 3.0)); break;
    default: break;
  }
  modules_[0] = modul_;
  // A module of 2 gives the widths 2, 4, 6, 8 at ratio 2, that is one to four modules, and 2, 6,
  // 9, 12 at ratio 3.
  modules_[1] = RoundInt(modul_ * ratio_);
  modules_[2] = modules_[1] * 3 / 2;
  modules_[3] = modules_[1] * 2;
}

QString TbrBarcode::FixLength(int length) const {
  // Long text keeps its leftmost digits, short text is filled with zeros on the left: length 7
  // turns "123" into "0000123".
  if (text_.size() > length) return text_.left(length);
  return QString(length - text_.size(), u'0') + text_;
}

QString TbrBarcode::ApplyCheckDigit(const QString& digits) const {
  // With csmNone the digits come back without an addition, so callers have to look at the
  // resulting length.
  return checkSumMethod_ == csmNone ? digits : Modulo10CheckDigit(digits);
}

QString TbrBarcode::EncodeBarcode() {
  // Runs ahead of the encoding so that Width and DrawBarcode can pass the pattern straight to
  // ModuleOf.
  ComputeModules();
  if (typ_ < BarcodeTypeCount && kBarcodeTypes[typ_].Num) {
    text_ = text_.trimmed();
    // The numeric encoders use digit values as table indexes without a test of their own, so this
    // check has to come first. The trimmed text is kept.
    for (QChar c : text_)
      if (c < u'0' || c > u'9') RaiseBarcodeError(QStringLiteral("Barcode must be numeric"));
  }
  switch (typ_) {
    case bcCode_2_5_interleaved:
      // Pairs only: an odd count gets a leading zero instead of losing its last digit.
      if (text_.size() % 2 == 1) text_.prepend(u'0');
      return EncodeInterleaved(text_);
    case bcCode_2_5_industrial: return EncodeIndustrial(text_);
    case bcCode_2_5_matrix: return EncodeMatrix(text_);
    case bcCode39: return EncodeCode39(text_, checksum_, typ_);
    // The expanded text is only an argument; text_ keeps what was entered, or the next call would
    // expand it again.
    case bcCode39Extended: return EncodeCode39(FullAscii(text_, false, typ_), checksum_, typ_);
    case bcCode93: return EncodeCode93(text_);
    case bcCode93Extended: return EncodeCode93(FullAscii(text_, true, typ_));
    case bcCodeMSI: return EncodeMSI(text_);
    case bcCodePostNet: return EncodePostNet(text_, checksum_);
    case bcCodeCodabar: return EncodeCodabar(text_, typ_);
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A: return EncodeEANFamily();
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return EncodeUPC_E();
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: return EncodeSupplement();
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C: return EncodeCode128();
  }
  RaiseBarcodeError(ClassName() + QStringLiteral(": wrong BarcodeType"));
}

// EAN-8, EAN-13 and UPC-A: guards, a left half in sets A/B, a right half in
// set C. With a check digit the data is the digits before it (a given check
// digit is recomputed); Text always ends up holding every digit the bars carry.
QString TbrBarcode::EncodeEANFamily() {
  const int length = typ_ == bcCodeEAN8 ? 8 : typ_ == bcCodeEAN13 ? 13 : 12;
  // Cutting to length - 1 drops a check digit stored by an earlier call, so encoding twice gives
  // the same text. With csmNone nothing is added and the length test below raises the error.
  const QString data = checksum_ ? ApplyCheckDigit(FixLength(length - 1)) : FixLength(length);
  if (data.size() != length)
    RaiseBarcodeError(QStringLiteral("Invalid Text len (%1)").arg(QString::fromLatin1(kBarcodeTypes[typ_].Name)));
  text_ = data;
  const int first = typ_ == bcCodeEAN13 ? 1 : 0;  // EAN-13's first digit only picks the parity row
  // Four digits to a side for EAN-8, six for EAN-13 and UPC-A.
  const int half = (length - first) / 2;
  QString pattern = kNormalGuard;
  for (int i = 0; i < half; ++i) {
    // For an EAN-13 number starting with 4 the row is "ABAABB", so the second, fifth and sixth
    // left-hand digits use set B.
    const bool setB = typ_ == bcCodeEAN13 && kEan13Parity[DigitAt(data, 0)][i] == 'B';
    pattern += EanDigit(DigitAt(data, first + i), setB ? EanSet::B : EanSet::A);
  }
  pattern += kCentreGuard;
  for (int i = 0; i < half; ++i) pattern += EanDigit(DigitAt(data, first + half + i), EanSet::C);
  return pattern + kNormalGuard;
}

// Six digits and a check digit. The check digit is that of the UPC-A number
// the six digits stand for, with number system 0 (UPC-E0) or 1 (UPC-E1):
// scanners verify exactly that. Text holds the six digits and that check digit.
QString TbrBarcode::EncodeUPC_E() {
  const QString given = FixLength(7);
  // With a checksum the first six digits count and a seventh, such as the check digit stored by an
  // earlier call, falls away. Without one the text is filled to seven before the six are taken.
  const QString payload = checksum_ ? FixLength(6) : given.left(6);
  const int numberSystem = typ_ == bcCodeUPC_E1 ? 1 : 0;
  const QString expanded = ApplyCheckDigit(ExpandUPC_E(numberSystem, payload));
  // The expanded number has twelve digits once a check digit was added; with csmNone it has
  // eleven, and the seventh given digit serves instead.
  const QChar check = expanded.size() == 12 ? expanded.at(11) : given.at(6);
  text_ = payload + check;
  const char* row = kUpcEParity[check.digitValue()];
  QString pattern = kNormalGuard;
  for (int i = 0; i < 6; ++i) {
    const bool even = row[i] == 'E';
    // The check digit has no bars and shows only through the choice of sets; UPC-E1 uses the
    // opposite choice to UPC-E0.
    const bool setB = typ_ == bcCodeUPC_E0 ? even : !even;
    pattern += EanDigit(DigitAt(payload, i), setB ? EanSet::B : EanSet::A);
  }
  // Together they form "050505", the closing guard; there is no right half.
  return pattern + kCentreGuard + QStringLiteral("5");
}

// The two-digit supplement carries no check digit of its own, so Text keeps its two digits.
QString TbrBarcode::EncodeSupplement() {
  QString parity;
  int count;
  if (typ_ == bcCodeUPC_Supp5) {
    text_ = FixLength(5);
    // The "0" is the placeholder Supp5CheckDigit replaces. The check digit is worked out even with
    // the checksum off, because it selects the sets.
    const QString withCheck = Supp5CheckDigit(text_ + u'0');
    if (checksum_) text_ = withCheck;
    // Each row starts with "E", which is skipped. For 52495 the check digit 1 picks "EEoEoo" and
    // leaves "EoEoo".
    parity = QString::fromLatin1(kUpcEParity[withCheck.at(5).digitValue()]).mid(1, 5);
    count = 5;
  } else {
    text_ = FixLength(2);
    static const char* const kSupp2Parity[4] = {"oo", "oE", "Eo", "EE"};
    // The number's remainder by four picks the sets: 53 leaves 1, so "oE" puts the 5 in set A and
    // the 3 in set B.
    parity = QString::fromLatin1(kSupp2Parity[text_.toInt() % 4]);
    count = 2;
  }
  QString pattern = QStringLiteral("506");
  for (int i = 0; i < count; ++i) {
    // A narrow space and bar part the digits; none follows the last.
    if (i > 0) pattern += QStringLiteral("05");
    pattern += EanDigit(DigitAt(text_, i), parity.at(i) == u'E' ? EanSet::B : EanSet::A);
  }
  return pattern;
}

QString TbrBarcode::EncodeCode128() {
  // Both lines depend on the enum's order: A, B, C consecutive in each family, with the EAN-128
  // types last.
  const bool ean = typ_ >= bcCodeEAN128A;
  const int set = ean ? typ_ - bcCodeEAN128A : typ_ - bcCode128A;  // 0 A, 1 B, 2 C
  if (typ_ < bcCode128A || (typ_ > bcCode128C && !ean))
    RaiseBarcodeError(ClassName() + QStringLiteral(": wrong BarcodeType in Code_128"));
  QString widths = QString::fromLatin1(kCode128[103 + set]);
  // The start character enters the check sum with weight 1, as does the first character after it.
  // In EAN-128 that is FNC1, so the data begins at weight 2.
  int sum = 103 + set;
  int weight = 1;
  QString data = text_;
  if (ean) {
    widths += QString::fromLatin1(kCode128[kCode128FNC1]);
    sum += kCode128FNC1;
    weight = 2;
    if (checksum_) data = ApplyCheckDigit(text_);
  }
  auto addValue = [&](int value) {
    widths += QString::fromLatin1(kCode128[value]);
    sum += value * weight;
    ++weight;
  };
  if (set == 2) {
    // Set C packs two digits into one value, so an odd count gets a leading zero.
    if (data.size() % 2 == 1) data.prepend(u'0');
    // With an EAN check digit the text stays as it was: storing data would make every further call
    // append another digit.
    if (!(ean && checksum_)) text_ = data;
    for (int i = 0; i < data.size(); i += 2) addValue(DigitAt(data, i) * 10 + DigitAt(data, i + 1));
  } else {
    // Set A takes codes 32 to 95 here and set B 32 to 126; the value is the code less 32, so "A"
    // is 33.
    const int last = set == 0 ? 95 : 126;
    for (QChar c : data) {
      const int code = c.unicode();
      if (code < 32 || code > last) RefuseCharacter(c, typ_);
      addValue(code - 32);
    }
  }
  // For "1234" in plain set C the sum is 105 + 12 * 1 + 34 * 2 = 185, and 185 % 103 = 82 is the
  // check value.
  widths += QString::fromLatin1(kCode128[sum % 103]);
  return WidthsToModules(widths + QString::fromLatin1(kCode128Stop));
}

QString TbrBarcode::EncodeCode93(const QString& data) {
  QString widths = QStringLiteral("111141");
  std::vector<int> values;
  for (QChar c : data) {
    const int value = static_cast<int>(kCode93Chars.indexOf(c));
    if (value < 0) RaiseBarcodeError(ClassName() + QStringLiteral(":Code93 bad Data <%1>").arg(text_));
    values.push_back(value);
    widths += QString::fromLatin1(kCode93[value]);
  }
  int cSum = 0, kSum = 0;
  for (int i = 0; i < static_cast<int>(values.size()); ++i) {
    const int fromRight = static_cast<int>(values.size()) - 1 - i;
    // Weights count from the right, 1 to 20 for the first check character. For the second they
    // begin at 2, because the first check character itself takes weight 1. "A1" gives 1 + 20 = 21,
    // then 2 + 30 + 21 = 53, which leaves 6.
    cSum += values[i] * (fromRight % 20 + 1);
    kSum += values[i] * ((fromRight + 1) % 15 + 1);
  }
  const int c = cSum % 47;
  kSum += c;
  widths += QString::fromLatin1(kCode93[c]) + QString::fromLatin1(kCode93[kSum % 47]);
  // The start widths again plus a closing bar.
  return WidthsToModules(widths + QStringLiteral("1111411"));
}

void TbrBarcode::DrawOnCanvas(TCanvas* canvas) {
  TFont font;
  TPen pen;
  TBrush brush;
  font.Assign(canvas->Font());
  pen.Assign(canvas->Pen());
  brush.Assign(canvas->Brush());
  // Restoring in a destructor also covers an exception from EncodeBarcode. It is declared after
  // the three copies, so it is destroyed first and still finds them alive.
  struct Restore {
    TCanvas* canvas;
    TFont& font;
    TPen& pen;
    TBrush& brush;
    ~Restore() {
      canvas->SetFont(&font);
      canvas->SetPen(&pen);
      canvas->SetBrush(&brush);
    }
  } restore{canvas, font, pen, brush};
  DrawBarcode(EncodeBarcode(), canvas);
}

void TbrBarcode::DrawBarcode(const QString& pattern, TCanvas* canvas) {
  const double a = angle_ * std::numbers::pi / 180.0;
  const double s = std::sin(a), c = std::cos(a);
  const int w = Width();
  const int h = height_;
  TPoint origin{left_, top_};
  // Moves the origin so that the turned symbol's bounding box keeps its upper left corner at
  // left_, top_, one case per quadrant. At 90 degrees the bars advance upwards, so the origin
  // drops by the full width.
  if (s >= 0 && c >= 0) origin.Y += RoundInt(s * w);
  else if (s >= 0) {
    origin.X += -RoundInt(c * w);
    origin.Y += RoundInt(s * w - c * h);
  } else if (c >= 0) origin.X += -RoundInt(s * h);
  else {
    origin.X += -RoundInt(c * w) - RoundInt(s * h);
    origin.Y += -RoundInt(c * h);
  }
  auto rotated = [&](int x, int y) {
    // The canvas's y axis points down, so these signs turn the symbol counter-clockwise for
    // positive angles.
    return TPoint{origin.X + RoundInt(c * x + s * y), origin.Y + RoundInt(-s * x + c * y)};
  };
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(bsSolid);
  int x = 0;
  for (QChar ch : pattern) {
    const TbrBarModule module = ModuleOf(ch);
    // Spaces are painted too, in Color, so the symbol covers its background.
    const TColor color = module.kind == 0 ? Color : ColorBar;
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetColor(color);
    // Short bars get two fifths of the height: 20 of 50.
    const int elementHeight = module.kind == 2 ? height_ * 2 / 5 : height_;
    // The outline is one pixel wide and covers its corner points, hence the - 1: an element 3 wide
    // at x 10 has corners at 10 and 12 and does not run into the next one at 13.
    const std::array<TPoint, 4> points{rotated(x, 0), rotated(x, elementHeight),
                                       rotated(x + module.width - 1, elementHeight),
                                       rotated(x + module.width - 1, 0)};
    canvas->Polygon(points);
    x += module.width;
  }
}
