/*
 * Turns a filter text into a compact binary buffer and evaluates such a buffer against the current
 * record of a data set. CompileFilterExpression has the parser build a tree, looking up field
 * names in the data set on the way, because the type of the field on the left decides how the
 * constant on its right is encoded. The writer then flattens that tree into header, nodes and
 * literal pool, and needs the parser's exact node count to do so. TdcFilterPredicate takes the
 * opposite path: its constructor checks and decodes the buffer once, and Passes walks the decoded
 * nodes from the root. Operator codes, operand type codes and time units are shared by both
 * halves, so a change on one side needs its counterpart on the other.
 */
#include "controls/foundation/filter_compiler.h"

#include "controls/foundation/string_routines.h"

#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QtEndian>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// Buffer layout: the header, then 14-byte nodes, then the literal pool.
constexpr int kHeaderSize = 10;
// Two 32-bit values (class and operator) followed by three 16-bit ones, 4 + 4 + 2 + 2 + 2;
// WriteNode and the predicate's constructor both rely on these offsets.
constexpr int kNodeSize = 14;
// Shared by all field names and constants of one filter; a name is stored again for each reference
// to it.
constexpr int kLiteralPoolSize = 1000;
// The header's 16-bit sizes bound the node count.
constexpr int kMaxFilterNodes = (0xFFFF - kHeaderSize - kLiteralPoolSize) / kNodeSize;
// Counts the running ParseLogical calls, the outermost included, so 99 nested parentheses pass and
// the hundredth is refused.
constexpr int kMaxFilterNesting = 100;
constexpr int kMaxTokenLength = 64;
constexpr int kBcdSize = 34;
constexpr int kBcdPrecision = 32;
constexpr std::int64_t kMsPerDay = 86400000;
// 1 January of year 1 is day 1; TDateTime counts days from 30 December 1899.
constexpr std::int64_t kDayOneOffset = 693594;

enum NodeKind { nkComparison, nkLogical, nkArithmetic, nkOperand };
enum NodeClass { ncBinary = 2, ncField = 4, ncConstant = 5 };
enum ConstantType {
  dtString = 1, dtDate = 2, dtBoolean = 4, dtSmallint = 5, dtInteger = 6, dtFloat = 7, dtBcd = 8,
  dtTime = 10, dtDateTime = 11
};
constexpr int kFieldOperator = 13;
constexpr int kConstantOperator = 14;

const QString kFieldNotFoundText = QStringLiteral("Field not found in Table. ");
const QString kFilterTooLongText =
    QStringLiteral("Filter expression too long or too deeply nested. ");

// The numbers go into the buffer and their ranges carry meaning for the evaluator: 3 to 8 compare,
// 10 and 11 are logical, 16 and above calculate. A new operator has to fall into the right range.
const std::pair<const char16_t*, int> kOperatorCodes[] = {
    {u"=", 3}, {u"<>", 4}, {u">", 5}, {u"<", 6}, {u">=", 7}, {u"<=", 8},
    {u"AND", 10}, {u"OR", 11}, {u"+", 16}, {u"-", 17}, {u"*", 18}, {u"/", 19}};

int OperatorCode(const QString& op) {
  const QString upper = op.toUpper();
  for (const auto& [text, code] : kOperatorCodes)
    if (upper == text) return code;
  return 0;
}

// The constructor of the predicate uses an empty result as the sign of an unknown operator code.
QString OperatorText(int code) {
  for (const auto& [text, known] : kOperatorCodes)
    if (code == known) return QString::fromUtf16(text);
  return {};
}

bool IsRelationalOperator(const QString& token) {
  return token == u"<" || token == u"<>" || token == u"<=" || token == u">=" || token == u"=" ||
         token == u">";
}

// Every character beyond ASCII is a word character, so that Chinese field
// names stay whole.
bool IsWordStart(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 0x80) return true;
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  return QStringView(u"!#$*+-/_`@").contains(c);
}

// Blanks belong to a word so that field names may contain them; Peek trims those left at the end.
bool IsWordCharacter(QChar c) {
  return IsWordStart(c) || c == u' ' || (c >= u'0' && c <= u'9');
}

struct FilterNode {
  NodeKind kind = nkOperand;
  // A code from FilterOperandType. On an operand, 0 means a field reference and anything else a
  // constant of that type; on an operator node it is ignored.
  int operandType = 0;
  int bcdDecimals = 0;
  QString text;
  std::unique_ptr<FilterNode> left, right;
};

// Refusals the compile reports once, with a warning box.
struct FilterRefused {
  QString message;
};

class FilterParser {
public:
  // The data set is borrowed and may be null, in which case each field name counts as not found.
  FilterParser(const QString& text, TDataSet* table) : input_(text), table_(table) {}

  // The tree, or null when the grammar rejects the text (or text is left).
  std::unique_ptr<FilterNode> Parse() {
    auto root = ParseLogical();
    SkipBlanks();
    if (!root || pos_ < input_.size()) return nullptr;
    return root;
  }

  // Equals the size of the tree only after Parse has returned one, since nodes of a rejected
  // branch are counted too.
  int NodeCount() const { return nodeCount_; }

private:
  void SkipBlanks() {
    while (pos_ < input_.size() && (input_[pos_] == u' ' || input_[pos_] == u'\t')) ++pos_;
  }

  // The next token, cut to 64 characters, without consuming it: a
  // parenthesis, a relational operator, AND or OR (while asked for), a word
  // (which may hold blanks and + - * /), a number or a quoted text.
  QString Peek() {
    SkipBlanks();
    const QStringView rest = QStringView(input_).mid(pos_);
    if (rest.isEmpty()) return {};
    const QChar first = rest[0];
    qsizetype length = 0;
    if (first == u'(' || first == u')') {
      length = 1;
    } else if (QStringView(u"<=>").contains(first)) {
      // Two adjacent characters of this set always form one token, so "==" or "=<" comes back
      // whole and is then turned down by IsRelationalOperator.
      length = rest.size() > 1 && QStringView(u"<=>").contains(rest[1]) ? 2 : 1;
    } else if (logicalFlag_ && rest.startsWith(u"AND", Qt::CaseInsensitive)) {
      length = 3;
    } else if (logicalFlag_ && rest.startsWith(u"OR", Qt::CaseInsensitive)) {
      length = 2;
    } else if (IsWordStart(first)) {
      while (length < rest.size() && IsWordCharacter(rest[length])) ++length;
    } else if (IsAsciiDigit(first)) {
      while (length < rest.size() && IsAsciiDigit(rest[length])) ++length;
      const QChar separator = FormatSettings().DecimalSeparator;
      // The separator belongs to the number only when a digit follows it; otherwise the number
      // ends before it.
      if (length + 1 < rest.size() && rest[length] == separator && IsAsciiDigit(rest[length + 1])) {
        length += 2;
        while (length < rest.size() && IsAsciiDigit(rest[length])) ++length;
      }
    } else if (first == u'"') {
      // Without a closing quote the length stays 0, and the empty token makes Match and thus the
      // parse fail.
      const qsizetype close = rest.indexOf(u'"', 1);
      if (close > 0) length = close + 1;
    }
    QStringView token = rest.left(length);
    while (token.endsWith(u' ') || token.endsWith(u'\t')) token.chop(1);
    return token.left(kMaxTokenLength).toString();
  }

  // Compares at the current position without skipping blanks, so it depends on a Peek just before
  // it having moved past them. The token keeps the spelling of the input, which lets the
  // comparison regard case.
  bool Match(const QString& token) {
    if (token.isEmpty() || !QStringView(input_).mid(pos_).startsWith(token)) return false;
    pos_ += token.size();
    return true;
  }

  // The flag is raised just for this one look between two relations. Elsewhere a field name such
  // as "Orders" must be read as a word and not as OR followed by "ders".
  QString PeekLogical() {
    logicalFlag_ = true;
    const QString token = Peek();
    logicalFlag_ = false;
    return token;
  }

  // Logical := Relation { ("AND" | "OR") Relation }, read left to right.
  std::unique_ptr<FilterNode> ParseLogical() {
    if (++depth_ > kMaxFilterNesting) throw FilterRefused{kFilterTooLongText};
    auto left = ParseRelation();
    for (QString op = PeekLogical(); left && (op.toUpper() == u"AND" || op.toUpper() == u"OR");
         op = PeekLogical()) {
      Match(op);
      // Both operators rank equally: with relations a, b and c, "a OR b AND c" becomes (a OR b)
      // AND c. A missing right side makes the node null, which ends the loop and fails the parse.
      left = MakeNode(nkLogical, op, std::move(left), ParseRelation());
    }
    --depth_;
    return left;
  }

  // Relation := Sum [ relop Sum ]
  std::unique_ptr<FilterNode> ParseRelation() {
    auto left = ParseSum();
    if (!left) return nullptr;
    const QString op = Peek();
    if (!IsRelationalOperator(op)) return left;
    Match(op);
    // A single comparison is taken; a second relational operator after it stays unread and makes
    // Parse reject the text.
    return MakeNode(nkComparison, op, std::move(left), ParseSum());
  }

  // Sum := Term { ("+" | "-") Term }
  std::unique_ptr<FilterNode> ParseSum() {
    return ParseChain([this] { return ParseTerm(); }, u"+", u"-");
  }

  // Term := Primary { ("*" | "/") Primary }
  std::unique_ptr<FilterNode> ParseTerm() {
    return ParseChain([this] { return ParsePrimary(); }, u"*", u"/");
  }

  template <typename Operand>
  std::unique_ptr<FilterNode> ParseChain(Operand operand, QStringView op1, QStringView op2) {
    auto left = operand();
    // The operator must be the whole token. As + - * / are also word characters, Peek returns one
    // alone when something like a parenthesis or a quote follows.
    for (QString op = Peek(); left && (op == op1 || op == op2); op = Peek()) {
      Match(op);
      left = MakeNode(nkArithmetic, op, std::move(left), operand());
    }
    return left;
  }

  // Primary := "(" Logical ")" | operand
  std::unique_ptr<FilterNode> ParsePrimary() {
    const QString token = Peek();
    if (token == u"(") {
      Match(token);
      auto inner = ParseLogical();
      // The closing parenthesis can be matched without a Peek here, because ParseLogical ends with
      // one that has already skipped the blanks.
      return inner && Match(QStringLiteral(")")) ? std::move(inner) : nullptr;
    }
    if (!Match(token)) return nullptr;
    auto operand = NewNode(nkOperand);
    operand->text = token;
    return operand;
  }

  std::unique_ptr<FilterNode> NewNode(NodeKind kind) {
    // The limit works out at 4608 nodes: 10 + 4608 * 14 + 1000 = 65522, which still fits the
    // 16-bit sizes and offsets.
    if (++nodeCount_ > kMaxFilterNodes) throw FilterRefused{kFilterTooLongText};
    auto node = std::make_unique<FilterNode>();
    node->kind = kind;
    return node;
  }

  // Fails (null) without both operands; a field on the left types the right.
  std::unique_ptr<FilterNode> MakeNode(NodeKind kind, const QString& op,
                                       std::unique_ptr<FilterNode> left,
                                       std::unique_ptr<FilterNode> right) {
    if (!left || !right) return nullptr;
    // An operand on the left must name a field and keeps type 0, so it is written as a reference.
    // The right side receives the field's type: in Qty > 5 with an integer Qty, the 5 gets type 7
    // and becomes a 32-bit constant. A field type without a code gives 0, and the right operand is
    // then written as a field reference as well.
    if (left->kind == nkOperand) {
      const TField* field = table_ ? table_->FindField(left->text) : nullptr;
      if (!field) {
        // The user is told here, and the null result travels up as a plain parse failure, so no
        // second box appears.
        MessageDlg(left->text + u'\r' + kFieldNotFoundText, mtWarning, mbOK);
        return nullptr;
      }
      right->operandType = FilterOperandType(field);
      if (right->operandType == 8) right->bcdDecimals = field->Size();
    }
    auto node = NewNode(kind);
    node->text = op;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
  }

  QString input_;
  qsizetype pos_ = 0;
  TDataSet* table_;
  bool logicalFlag_ = false;
  int depth_ = 0;
  int nodeCount_ = 0;
};

// The engine's BCD: precision, sign bit with the decimals, then the digits
// two to a byte, high nibble first.
QByteArray BcdBytes(double value, int decimals) {
  decimals = std::clamp(decimals, 0, kBcdPrecision);
  const QString digits =
      QString::number(std::fabs(value), 'f', decimals).remove(u'.').rightJustified(kBcdPrecision, u'0');
  // The padding only lengthens the text, so a value with more than 32 digits, decimals included,
  // arrives here too long and is refused rather than cut.
  if (digits.size() > kBcdPrecision) throw FilterRefused{kFilterTooLongText};
  QByteArray bytes(kBcdSize, '\0');
  bytes[0] = static_cast<char>(kBcdPrecision);
  bytes[1] = static_cast<char>((value < 0 ? 0x80 : 0) | decimals);
  for (int i = 0; i < kBcdPrecision; ++i) {
    // Example: -12.5 with 2 decimals gives the digits 1250, so byte 1 is 0x82, bytes 16 and 17
    // hold 0x12 and 0x50, and the remaining digit bytes are zero.
    const int digit = digits[i].unicode() - '0';
    bytes[2 + i / 2] = static_cast<char>(bytes[2 + i / 2] | (i % 2 ? digit : digit << 4));
  }
  return bytes;
}

// Undoes BcdBytes: the digits 1250 with 2 decimals and the sign bit set give -12.5. The digit
// count is capped at 32 whatever the first byte says.
double BcdValue(const char* bytes) {
  const int precision = static_cast<unsigned char>(bytes[0]);
  const int decimals = bytes[1] & 0x3F;
  double value = 0;
  for (int i = 0; i < std::min(precision, kBcdPrecision); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[2 + i / 2]);
    value = value * 10 + ((i % 2 ? byte : byte >> 4) & 0x0F);
  }
  value /= std::pow(10.0, decimals);
  return bytes[1] & 0x80 ? -value : value;
}

// Example: 1 January 1900 is TDateTime 2 and so day 693596.
std::int64_t DayNumber(TDateTime value) {
  return static_cast<std::int64_t>(std::floor(value)) + kDayOneOffset;
}

// The distance from the floor is the time of day, so noon (0.5) gives 43200000.
std::int64_t TimeMilliseconds(TDateTime value) {
  return std::llround((value - std::floor(value)) * kMsPerDay);
}

// Whole days here equal DayNumber times kMsPerDay, which is what makes date constants and date
// fields comparable. The results stay far below 2^53, so a double holds them exactly.
std::int64_t DateTimeMilliseconds(TDateTime value) {
  return std::llround((value + kDayOneOffset) * kMsPerDay);
}

template <typename T>
QByteArray LittleEndian(T value) {
  QByteArray bytes(sizeof(T), '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

// The constant's data type and literal bytes.
std::pair<int, QByteArray> ConstantLiteral(const FilterNode& node) {
  QString text = node.text;
  const bool textual = node.operandType == 1 || (node.operandType >= 3 && node.operandType <= 6);
  // Quoted constants lose both quotes; unquoted ones may carry blanks taken in as part of a word.
  if (textual) text = text.startsWith(u'"') ? text.mid(1, text.size() - 2) : TrimRight(text);
  switch (node.operandType) {
    case 1: return {dtString, text.toUtf8().append('\0')};
    case 2: return {dtFloat, LittleEndian(StrToFloat(text))};
    case 3: {
      // A blank separates date and time; without one the text is read as a date alone, which means
      // midnight.
      const TDateTime value = text.contains(u' ') ? StrToDateTime(text) : StrToDate(text);
      return {dtDateTime, LittleEndian(static_cast<double>(DateTimeMilliseconds(value)))};
    }
    case 4: return {dtDate, LittleEndian(static_cast<std::int32_t>(DayNumber(StrToDate(text))))};
    case 5:
      return {dtTime, LittleEndian(static_cast<std::int32_t>(TimeMilliseconds(StrToTime(text))))};
    case 6: {
      // Any text beginning with T or t is true and all else is false. True is stored as -1, the
      // number FieldFilterValue gives for a true field.
      const bool isTrue = text.startsWith(u'T', Qt::CaseInsensitive);
      return {dtBoolean, LittleEndian(static_cast<std::int16_t>(isTrue ? -1 : 0))};
    }
    case 7: return {dtInteger, LittleEndian(static_cast<std::int32_t>(StrToInt(text)))};
    case 8: return {dtBcd, BcdBytes(StrToFloat(text), node.bcdDecimals)};
    default:
      return {dtSmallint, LittleEndian(static_cast<std::int16_t>(StrToInt(text) & 0xFFFF))};
  }
}

class FilterWriter {
public:
  explicit FilterWriter(int nodeCount)
      : nodeIndex_(nodeCount), buffer_(kHeaderSize + kNodeSize * nodeCount + kLiteralPoolSize, '\0') {}

  // Post-order: children first, so the root lands at offset 0.
  int Emit(const FilterNode& node) {
    // Node slots are handed out from the end. For Qty > 5 the field takes slot 2 (offset 28), the
    // constant slot 1 (offset 14) and the comparison slot 0. This works only if the count given to
    // the constructor equals the size of the tree.
    const int left = node.left ? Emit(*node.left) : 0;
    const int right = node.right ? Emit(*node.right) : 0;
    const int offset = --nodeIndex_ * kNodeSize;
    if (node.kind != nkOperand) {
      WriteNode(offset, ncBinary, OperatorCode(node.text), left, right, 0);
    } else if (node.operandType == 0) {
      // The node records the current pool position, so it has to be written before AppendLiteral
      // moves that position on. The same holds for constants below.
      WriteNode(offset, ncField, kFieldOperator, ++fieldCount_, literalOffset_, 0);
      AppendLiteral(node.text.toUtf8().append('\0'));
    } else {
      const auto [dataType, bytes] = ConstantLiteral(node);
      WriteNode(offset, ncConstant, kConstantOperator, dataType, static_cast<int>(bytes.size()),
                literalOffset_);
      AppendLiteral(bytes);
    }
    return offset;
  }

  // Call it once, after Emit: it cuts off the unused pool, from whose full size AppendLiteral
  // finds the pool's start. For Qty > 5 with an integer Qty the literals start at 10 + 3 * 14 = 52
  // and take 4 + 4 bytes, so the total size is 60.
  QByteArray Finish(int nodeCount) {
    const int literalStart = kHeaderSize + kNodeSize * nodeCount;
    Put16(0, 1);
    Put16(2, literalStart + literalOffset_);
    Put16(4, nodeCount);
    Put16(6, kHeaderSize);
    Put16(8, literalStart);
    buffer_.truncate(literalStart + literalOffset_);
    return buffer_;
  }

private:
  void Put16(int at, int value) {
    qToLittleEndian(static_cast<std::uint16_t>(value), buffer_.data() + at);
  }

  void WriteNode(int offset, int nodeClass, int op, int a, int b, int c) {
    char* at = buffer_.data() + kHeaderSize + offset;
    qToLittleEndian(static_cast<std::uint32_t>(nodeClass), at);
    qToLittleEndian(static_cast<std::uint32_t>(op), at + 4);
    qToLittleEndian(static_cast<std::uint16_t>(a), at + 8);
    qToLittleEndian(static_cast<std::uint16_t>(b), at + 10);
    qToLittleEndian(static_cast<std::uint16_t>(c), at + 12);
  }

  void AppendLiteral(const QByteArray& bytes) {
    if (literalOffset_ + bytes.size() > kLiteralPoolSize) throw FilterRefused{kFilterTooLongText};
    const int poolStart = static_cast<int>(buffer_.size()) - kLiteralPoolSize;
    std::memcpy(buffer_.data() + poolStart + literalOffset_, bytes.constData(), bytes.size());
    literalOffset_ += static_cast<int>(bytes.size());
  }

  int nodeIndex_;
  int fieldCount_ = 0;
  int literalOffset_ = 0;
  QByteArray buffer_;
};

}  // namespace

// Chooses the encoding of a constant compared with the field and the way the field itself is read,
// so ConstantLiteral and FieldFilterValue must know each code returned here. Code 9, the 16-bit
// integers, is served by the default branch of ConstantLiteral.
int FilterOperandType(const TField* field) {
  switch (field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo: return 1;
    case ftSmallint:
    case ftWord: return 9;
    case ftInteger:
    case ftAutoInc: return 7;
    case ftBoolean: return 6;
    case ftFloat:
    case ftCurrency:
    case ftLargeint: return 2;
    case ftBCD: return 8;
    case ftDate: return 4;
    case ftTime: return 5;
    case ftDateTime: return 3;
    default: return 0;
  }
}

// Returns an empty array for an empty text, a grammar error, an unknown field or an exceeded
// limit. Only FilterRefused is caught, so an exception from converting a constant, a bad date for
// instance, reaches the caller.
QByteArray CompileFilterExpression(const QString& text, TDataSet* table) {
  try {
    FilterParser parser(text, table);
    const std::unique_ptr<FilterNode> root = parser.Parse();
    if (!root) return {};
    FilterWriter writer(parser.NodeCount());
    writer.Emit(*root);
    return writer.Finish(parser.NodeCount());
  } catch (const FilterRefused& refused) {
    MessageDlg(refused.message, mtWarning, mbOK);
    return {};
  }
}

// --- The buffer as a predicate ---

struct TdcFilterPredicate::Node {
  int nodeClass = 0;
  // A code from kOperatorCodes for a binary node; the evaluator does not look at it for the other
  // classes.
  int op = 0;
  int left = 0, right = 0;   // node indexes of a binary node
  // Stays null in the other classes, which is how EvaluateFilterNode recognises a reference.
  TField* field = nullptr;   // a field reference
  int operandType = 0;       // of the field referred to
  int dataType = 0;          // a constant
  double number = 0;         // numeric, boolean and temporal constants (milliseconds)
  QString text;              // string constants
};

namespace {

// One side of a comparison: null, a number (temporal values in milliseconds)
// or a text.
struct FilterValue {
  enum { Null, Number, Text } kind = Null;
  double number = 0;
  QString text;
};

FilterValue FieldFilterValue(const TField* field, int operandType) {
  FilterValue value;
  // The numeric types skip the separate IsNull call, since the one value read also shows whether
  // it is null.
  if (operandType == 2 || operandType == 7 || operandType == 8 || operandType == 9) {
    const Variant stored = field->Value();  // one read of the record for the common case
    if (VarIsClear(stored)) return value;
    value.kind = FilterValue::Number;
    value.number = stored.AsDouble();
    return value;
  }
  if (field->IsNull()) return value;
  switch (operandType) {
    case 1:
      value.kind = FilterValue::Text;
      value.text = field->AsString();
      return value;
    case 3:
    case 4: value.number = static_cast<double>(DateTimeMilliseconds(field->AsDateTime())); break;
    case 5: value.number = static_cast<double>(TimeMilliseconds(field->AsDateTime())); break;
    case 6: value.number = field->AsBoolean() ? -1 : 0; break;
    default: value.number = field->AsFloat(); break;
  }
  value.kind = FilterValue::Number;
  return value;
}

// Being marked as not returning, it may end a switch branch of a function that must give a value.
[[noreturn]] void MalformedFilter() { DatabaseError(QStringLiteral("Invalid filter expression buffer")); }

std::uint16_t Read16(const QByteArray& buffer, qsizetype at) {
  if (at < 0 || at + 2 > buffer.size()) MalformedFilter();
  return qFromLittleEndian<std::uint16_t>(buffer.constData() + at);
}

std::uint32_t Read32(const QByteArray& buffer, qsizetype at) {
  if (at < 0 || at + 4 > buffer.size()) MalformedFilter();
  return qFromLittleEndian<std::uint32_t>(buffer.constData() + at);
}

}  // namespace

// Keeps pointers to the fields of the data set, so those must outlive the predicate. The empty
// array of a failed compile is refused by the first Read16, so callers have to check for it
// beforehand.
TdcFilterPredicate::TdcFilterPredicate(const QByteArray& buffer, TDataSet* dataSet) {
  const int nodeCount = Read16(buffer, 4);
  const int literalStart = Read16(buffer, 8);
  // The layout must be exactly the writer's, with nodes right after the header and literals right
  // after the nodes. Surplus bytes beyond the recorded total size are tolerated.
  if (nodeCount == 0 || Read16(buffer, 6) != kHeaderSize ||
      literalStart != kHeaderSize + kNodeSize * nodeCount || Read16(buffer, 2) > buffer.size())
    MalformedFilter();
  const auto literal = [&](qsizetype offset, qsizetype size) {
    if (offset < 0 || size < 0 || literalStart + offset + size > buffer.size()) MalformedFilter();
    return buffer.constData() + literalStart + offset;
  };
  // Child links are stored as byte offsets from the first node, so 28 means node 2; an offset
  // inside a node or past the last one is refused.
  const auto nodeIndex = [&](int offset) {
    if (offset % kNodeSize || offset / kNodeSize >= nodeCount) MalformedFilter();
    return offset / kNodeSize;
  };
  nodes_.resize(static_cast<std::size_t>(nodeCount));
  for (int i = 0; i < nodeCount; ++i) {
    const qsizetype at = kHeaderSize + qsizetype(i) * kNodeSize;
    Node& node = nodes_[static_cast<std::size_t>(i)];
    node.nodeClass = static_cast<int>(Read32(buffer, at));
    node.op = static_cast<int>(Read32(buffer, at + 4));
    const int a = Read16(buffer, at + 8), b = Read16(buffer, at + 10), c = Read16(buffer, at + 12);
    if (node.nodeClass == ncBinary) {
      if (OperatorText(node.op).isEmpty()) MalformedFilter();
      // With the check below, each link leads to a higher index. That rules out cycles, so the
      // recursive evaluation comes to an end.
      node.left = nodeIndex(a);
      node.right = nodeIndex(b);
      // Children are written before their parent, so they lie after it.
      if (node.left <= i || node.right <= i) MalformedFilter();
    } else if (node.nodeClass == ncField) {
      const char* name = literal(b, 1);
      // The search for the terminator stops at the end of the buffer, should there be none.
      const qsizetype length = qstrnlen(name, buffer.size() - (name - buffer.constData()));
      node.field = dataSet->FieldByName(QString::fromUtf8(name, length));
      node.operandType = FilterOperandType(node.field);
    } else if (node.nodeClass == ncConstant) {
      node.dataType = a;
      const char* data = literal(c, b);
      switch (a) {
        case dtString: node.text = QString::fromUtf8(data, qstrnlen(data, b)); break;
        case dtFloat:
        case dtDateTime: node.number = qFromLittleEndian<double>(data); break;
        // Days become milliseconds, the unit in which FieldFilterValue delivers date fields.
        case dtDate: node.number = double(qFromLittleEndian<std::int32_t>(data)) * kMsPerDay; break;
        case dtTime:
        case dtInteger: node.number = qFromLittleEndian<std::int32_t>(data); break;
        case dtBoolean:
        case dtSmallint: node.number = qFromLittleEndian<std::int16_t>(data); break;
        case dtBcd:
          if (b != kBcdSize) MalformedFilter();
          node.number = BcdValue(data);
          break;
        default: MalformedFilter();
      }
    } else {
      MalformedFilter();
    }
  }
}

// Defined here because destroying the node vector needs the complete Node type.
TdcFilterPredicate::~TdcFilterPredicate() = default;

namespace {

FilterValue EvaluateFilterNode(const std::vector<TdcFilterPredicate::Node>& nodes, int index);

bool CompareFilterValues(int op, const FilterValue& left, const FilterValue& right) {
  // A null makes each comparison false, "<>" included, so a record with an empty field does not
  // pass Qty <> 5.
  if (left.kind == FilterValue::Null || right.kind == FilterValue::Null) return false;
  int order;
  if (left.kind == FilterValue::Text || right.kind == FilterValue::Text) {
    // If one side is a text, the other is turned into text as well and the order is that of
    // characters, with regard to case: 10 against "9" then counts as smaller.
    const QString a = left.kind == FilterValue::Text ? left.text : FloatToStr(left.number);
    const QString b = right.kind == FilterValue::Text ? right.text : FloatToStr(right.number);
    order = QString::compare(a, b);
  } else {
    order = left.number < right.number ? -1 : left.number > right.number ? 1 : 0;
  }
  switch (op) {
    case 3: return order == 0;
    case 4: return order != 0;
    case 5: return order > 0;
    case 6: return order < 0;
    case 7: return order >= 0;
    case 8: return order <= 0;
    default: MalformedFilter();
  }
}

FilterValue Truth(bool value) {
  FilterValue result;
  result.kind = FilterValue::Number;
  result.number = value ? 1 : 0;
  return result;
}

// Any number but 0 is true, which covers both the 1 from Truth and the -1 of a boolean field.
// Nulls and texts are false.
bool IsTrue(const FilterValue& value) { return value.kind == FilterValue::Number && value.number != 0; }

FilterValue EvaluateFilterNode(const std::vector<TdcFilterPredicate::Node>& nodes, int index) {
  const TdcFilterPredicate::Node& node = nodes[static_cast<std::size_t>(index)];
  FilterValue value;
  if (node.field) return FieldFilterValue(node.field, node.operandType);
  if (node.nodeClass == ncConstant) {
    value.kind = node.dataType == dtString ? FilterValue::Text : FilterValue::Number;
    value.text = node.text;
    value.number = node.number;
    return value;
  }
  // AND and OR are handled before the operands are evaluated, so the right side is not read when
  // the left one already decides.
  if (node.op == 10) return Truth(IsTrue(EvaluateFilterNode(nodes, node.left)) && IsTrue(EvaluateFilterNode(nodes, node.right)));
  if (node.op == 11) return Truth(IsTrue(EvaluateFilterNode(nodes, node.left)) || IsTrue(EvaluateFilterNode(nodes, node.right)));
  const FilterValue left = EvaluateFilterNode(nodes, node.left);
  const FilterValue right = EvaluateFilterNode(nodes, node.right);
  // The logical codes are gone by now, so what remains below 16 is a comparison.
  if (node.op < 16) return Truth(CompareFilterValues(node.op, left, right));
  // Arithmetic with a null or a text gives null, which in turn makes the comparison around it
  // false.
  if (left.kind != FilterValue::Number || right.kind != FilterValue::Number) return value;
  value.kind = FilterValue::Number;
  switch (node.op) {
    case 16: value.number = left.number + right.number; break;
    case 17: value.number = left.number - right.number; break;
    case 18: value.number = left.number * right.number; break;
    case 19:
      // Division by zero likewise gives null instead of an infinity that would compare as greater
      // than everything else.
      if (right.number == 0) return FilterValue();
      value.number = left.number / right.number;
      break;
    default: MalformedFilter();
  }
  return value;
}

}  // namespace

// Node 0 is the root. Fields are read anew at each call, so the answer applies to the record the
// data set stands on at that moment.
bool TdcFilterPredicate::Passes() const { return IsTrue(EvaluateFilterNode(nodes_, 0)); }
