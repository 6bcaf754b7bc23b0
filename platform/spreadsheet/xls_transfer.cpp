/*
 * Turns one result of the reading program into bytes and back through QDataStream. An answer is a
 * kind byte and then its payload: a count and the names, or a sheet's name, row count, column
 * count and cells row by row, or an error message. Encode writes the kind and leaves the payload
 * to its caller; AnswerReader settles the kind before a decoder reads on. The reads must follow
 * the order of the writes exactly.
 */
#include "platform/spreadsheet/xls_transfer.h"

#include "platform/rtl/variant.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <utility>

namespace {

enum TAnswerKind : quint8 { akSheetNames = 'N', akSheet = 'S', akError = 'E' };
// The byte before each cell's value. ckEmpty has no value after it, so an empty cell takes exactly
// one byte. The numbers are part of the format that WriteCell and ReadCell share.
enum TCellKind : quint8 { ckEmpty, ckNumber, ckText, ckDate, ckBoolean };

// Workbooks hold at most a few hundred sheets; more is a damaged answer.
constexpr qint32 kMaxSheetNames = 65535;

// Set on both the writing and the reading stream, because QDataStream lays out some types
// differently from version to version.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

template <typename Write>
QByteArray Encode(TAnswerKind kind, Write&& write) {
  QByteArray answer;
  QDataStream out(&answer, QIODevice::WriteOnly);
  out.setVersion(kStreamVersion);
  out << static_cast<quint8>(kind);
  std::forward<Write>(write)(out);
  return answer;
}

void WriteCell(QDataStream& out, const Variant& cell) {
  switch (cell.Type()) {
    case varEmpty:
    case varNull: out << static_cast<quint8>(ckEmpty); break;
    case varString: out << static_cast<quint8>(ckText) << cell.AsString(); break;
    case varDate: out << static_cast<quint8>(ckDate) << cell.AsDouble(); break;
    case varBoolean: out << static_cast<quint8>(ckBoolean) << cell.AsBoolean(); break;
    default: out << static_cast<quint8>(ckNumber) << cell.AsDouble(); break;
  }
}

// Reads one answer of the expected kind; every read is checked through the
// stream's status, which turns short or garbled answers into the error.
class AnswerReader {
public:
  AnswerReader(const QString& path, const QByteArray& answer, TAnswerKind expected)
      : path_(path), in_(answer) {
    in_.setVersion(kStreamVersion);
    quint8 kind = 0;
    in_ >> kind;
    // An error answer is accepted whatever kind was expected. Its message already names the path,
    // so it is thrown as it stands, only cut to a bounded length.
    if (kind == akError) {
      QString message;
      in_ >> message;
      Check();
      throw ESpreadsheetError(message.left(kMaxCellChars));
    }
    if (kind != expected) Damaged();
  }

  template <typename T>
  T Read() {
    T value{};
    in_ >> value;
    // A failed read leaves a value that is not data, so the status is checked before the value is
    // returned.
    Check();
    return value;
  }

  QString ReadText() {
    const auto text = Read<QString>();
    CheckCellText(path_, text);
    return text;
  }

  Variant ReadCell() {
    switch (Read<quint8>()) {
      case ckEmpty: return Variant();
      case ckNumber: return Variant(Read<double>());
      case ckText: return Variant(ReadText());
      case ckDate: return Variant::FromDate(Read<double>());
      case ckBoolean: return Variant(Read<bool>());
      default: Damaged();
    }
  }

  void ExpectEnd() {
    // Bytes left over mean that the counts and the contents disagree.
    if (!in_.atEnd()) Damaged();
  }

  [[noreturn]] void Damaged() const { RaiseSpreadsheetError(path_, QStringLiteral("the workbook is damaged")); }

private:
  void Check() const {
    if (in_.status() != QDataStream::Ok) Damaged();
  }

  QString path_;
  QDataStream in_;
};

}  // namespace

QByteArray EncodeSheetNamesAnswer(const QStringList& names) {
  return Encode(akSheetNames, [&](QDataStream& out) {
    out << static_cast<qint32>(names.size());
    for (const QString& name : names) out << name;
  });
}

QByteArray EncodeSheetAnswer(const TSheet& sheet) {
  return Encode(akSheet, [&](QDataStream& out) {
    out << sheet.name << static_cast<qint32>(sheet.rows.size()) << static_cast<qint32>(sheet.columnCount);
    for (const auto& row : sheet.rows)
      for (const Variant& cell : row) WriteCell(out, cell);
  });
}

QByteArray EncodeErrorAnswer(const QString& message) {
  return Encode(akError, [&](QDataStream& out) { out << message; });
}

QStringList DecodeSheetNamesAnswer(const QString& path, const QByteArray& answer) {
  AnswerReader in(path, answer, akSheetNames);
  const auto count = in.Read<qint32>();
  if (count < 0 || count > kMaxSheetNames) in.Damaged();
  QStringList names;
  for (qint32 i = 0; i < count; ++i) names << in.ReadText();
  in.ExpectEnd();
  return names;
}

TSheet DecodeSheetAnswer(const QString& path, const QByteArray& answer) {
  AnswerReader in(path, answer, akSheet);
  TSheet sheet;
  sheet.name = in.ReadText();
  const auto rows = in.Read<qint32>();
  const auto columns = in.Read<qint32>();
  if (rows < 0 || columns < 0) in.Damaged();
  CheckSheetSize(path, rows, columns);
  // Stops a short answer from claiming a large sheet before the rectangle is allocated: 1000 rows
  // of 1000 columns need at least 1000000 bytes, so an answer of 5000 is refused.
  if (qint64{rows} * columns > answer.size()) in.Damaged();  // every cell takes at least one byte
  sheet.columnCount = columns;
  sheet.rows.assign(static_cast<size_t>(rows), std::vector<Variant>(static_cast<size_t>(columns)));
  for (auto& row : sheet.rows)
    for (Variant& cell : row) cell = in.ReadCell();
  in.ExpectEnd();
  return sheet;
}
