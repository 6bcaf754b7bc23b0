// The three builders of the filter dialog: the record test, the Filter text
// and the SQL WHERE clause. A connector is written only before a criterion
// that adds a clause, so nothing dangles and no "not" moves to the next one;
// the SQL text holds parameter markers, never a typed value.
#include "controls/dialogs/filter_dialog.h"

#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/dc_table.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/string_routines.h"
#include "platform/data/ado_query.h"
#include "platform/data/case_blind_text.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>
#include <utility>

namespace {

bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}
bool IsFloatType(TFieldType type) {
  return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}
bool IsNumberType(TFieldType type) { return IsIntegerType(type) || IsFloatType(type) || type == ftBoolean; }
bool IsStringType(TFieldType type) { return type == ftString || type == ftFixedChar || type == ftWideString; }
bool IsDateTimeType(TFieldType type) { return type == ftDateTime || type == ftTimeStamp; }
bool IsTemporalType(TFieldType type) { return type == ftDate || type == ftTime || IsDateTimeType(type); }
bool IsBlobType(TFieldType type) {
  return type == ftBlob || type == ftMemo || type == ftGraphic || type == ftFmtMemo || type == ftOraBlob ||
         type == ftOraClob || type == ftTypedBinary;
}
// Types an upper-case function never wraps.
bool IsCaseFreeType(TFieldType type) { return IsNumberType(type) || IsTemporalType(type); }

// A text as a criterion of that case rule compares it: a case-blind one in
// the form the Filter text's data set and the SQL's upper() compare too.
QString Upper(const QString& text, bool caseSensitive) { return caseSensitive ? text : CaseBlindText(text); }

// LIKE patterns escape with a backslash, so that a typed wildcard is taken
// as itself, as the record test takes it. SQL knows two wildcards, the
// Filter text four.
constexpr QChar kLikeEscape = u'\\';
const QString kEscapeClause = QStringLiteral(" escape '\\'");
const QString kSqlWildcards = QStringLiteral("%_");
const QString kFilterWildcards = QStringLiteral("%_*?");
QString EscapedLikeText(const QString& text, const QString& wildcards) {
  QString escaped;
  for (const QChar ch : text) {
    if (ch == kLikeEscape || wildcards.contains(ch)) escaped += kLikeEscape;
    escaped += ch;
  }
  return escaped;
}

// The GLOB pattern (case-sensitive) of an escaped LIKE pattern: its
// wildcards become GLOB's, every other character stands for itself.
QString GlobPatternOfLike(const QString& like) {
  QString glob;
  for (qsizetype i = 0; i < like.size(); ++i) {
    const bool escaped = like[i] == kLikeEscape && i + 1 < like.size();
    const QChar ch = escaped ? like[++i] : like[i];
    if (!escaped && ch == u'%') glob += u'*';
    else if (!escaped && ch == u'_') glob += u'?';
    else if (ch == u'*' || ch == u'?' || ch == u'[') glob += u'[' + QString(ch) + u']';
    else glob += ch;
  }
  return glob;
}

std::optional<TDateTime> ReadTemporal(TFieldType type, const QString& text) {
  TDateTime value = 0;
  const bool read = type == ftDate ? TryStrToDate(text, value)
                    : type == ftTime ? TryStrToTime(text, value)
                                     : TryStrToDateTime(text, value);
  return read ? std::optional<TDateTime>(value) : std::nullopt;
}

// The record's value as the record test reads it: temporal values in the
// locale's short forms, empty when null.
QString RecordText(const TField* field) {
  if (field->IsNull()) return QString();
  const TFieldType type = field->DataType();
  if (type == ftDate) return DateToStr(field->AsDateTime());
  if (type == ftTime) return TimeToStr(field->AsDateTime());
  if (IsDateTimeType(type)) return DateTimeToStr(field->AsDateTime());
  return field->AsString();
}

bool ValuesEqualByType(TFieldType type, const QString& value, const QString& piece, const TdcFieldOperators& ops) {
  if (value == piece) return true;
  if (IsStringType(type) || value.trimmed().isEmpty() != piece.trimmed().isEmpty() || IsNullPiece(piece, ops))
    return false;
  if (IsIntegerType(type)) {
    bool a = false, b = false;
    return value.trimmed().toLongLong(&a) == piece.trimmed().toLongLong(&b) && a && b;
  }
  if (IsFloatType(type)) {
    double a = 0, b = 0;
    return TryStrToFloat(value, a) && TryStrToFloat(piece, b) && a == b;
  }
  if (IsTemporalType(type)) {
    const auto a = ReadTemporal(type, value), b = ReadTemporal(type, piece);
    return a && b && *a == *b;
  }
  return false;
}

// The upper bound of a string range: up to the field size with the pad.
QString PadUpperRange(const QString& bound, int size, QChar pad) {
  return size > bound.size() ? bound + QString(size - bound.size(), pad) : bound;
}

bool HasTimePart(const QString& text) { return text.contains(u':'); }

// Whether an index without case orders and matches records by the text as
// the record test does. The database folds ASCII letters to small ones, the
// record test compares case-folded capitals: a letter with case in the text
// may also meet "ß", "ſ", "ı" or the Kelvin sign in a record, which the
// database keeps apart, and the signs between the capitals and the small
// letters ("[", "\", "]", "^", "_", "`") sort on the other side of them.
bool IndexComparesLikeTheRecordTest(const QString& text) {
  return std::none_of(text.begin(), text.end(), [](QChar ch) {
    return ch.toUpper() != ch || ch.toLower() != ch || (ch >= u'[' && ch <= u'`');
  });
}

// Types whose values the record test and an index compare alike.
bool IsRangeKeyType(TFieldType type) {
  return IsStringType(type) || IsIntegerType(type) || IsFloatType(type) || IsTemporalType(type);
}

// Makes active an index that starts with the field, of the criterion's case
// rule when there is one; false when the field has none.
bool SwitchToIndexOf(TdcTable* table, const QString& field, bool caseSensitive) {
  QString name = table->IndexNameForFieldsWithCase(field, caseSensitive);
  if (name == u"?") name = table->IndexNameForFieldsWithCase(field, !caseSensitive);
  if (name == u"?") return false;
  if (!table->IndexFieldNames().isEmpty() || name.compare(table->IndexName(), Qt::CaseInsensitive) != 0) {
    table->SetIndexFieldNames(QString());
    table->SwitchToIndexName(name);
  }
  return true;
}

// Dates in the Filter text take the data layer's locale-free form, which it
// reads on every desktop; other texts stay as typed.
QString FilterDateText(TDateTime value) {
  return FormatDateTime(Frac(value) == 0 ? QStringLiteral("yyyy-m-d") : QStringLiteral("yyyy-m-d h:n:s"), value);
}
QString FilterDateText(TFieldType type, const QString& text) {
  if (type == ftTime) return text;
  const auto value = ReadTemporal(type, text);
  return value ? FilterDateText(*value) : text;
}

// Dates bind as day counts, the form SQLite files store them in.
Variant ParameterValue(TFieldType type, const QString& text) {
  if (IsIntegerType(type) || type == ftBoolean) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok) return Variant(static_cast<std::int64_t>(value));
  }
  double number = 0;
  if (IsFloatType(type) && TryStrToFloat(text, number)) return Variant(number);
  if (IsTemporalType(type))
    if (const auto value = ReadTemporal(type, text)) return Variant::FromDate(*value);
  return Variant(text);
}

// "(" + one comparison per piece, joined by the list's operator + ")": a
// null piece is an "is NULL" test, others go through pieceClause, which may
// add nothing. Empty when no piece added anything.
QString ValueClause(const QString& column, const TdcFilterValue& value, const TdcFieldOperators& operators,
                    const std::function<QString(const QString& piece)>& pieceClause) {
  QStringList pieces;
  for (const QString& piece : value.Pieces) {
    const QString clause =
        IsNullPiece(piece, operators) ? column + QStringLiteral(" is NULL") : pieceClause(piece.trimmed());
    if (!clause.isEmpty()) pieces << clause;
  }
  if (pieces.isEmpty()) return QString();
  return u'(' + pieces.join(value.Operator == voAnd ? QStringLiteral(" and ") : QStringLiteral(" or ")) + u')';
}

QString Connector(bool first, bool nonMatching) {
  if (first) return nonMatching ? QStringLiteral("  not") : QString();
  return nonMatching ? QStringLiteral("  and not") : QStringLiteral(" and");
}

}  // namespace

// --- Record test ---

bool TdcFilterDialog::FilterRecordAccepts(TDataSet* dataSet) {
  bool accept = true;
  bool defaultFiltering = true;
  if (OnAcceptFilterRecord) OnAcceptFilterRecord(this, dataSet, accept, defaultFiltering);
  if (!accept || !defaultFiltering) return accept;
  for (const TdcFieldInfo& criterion : criteria_) {
    if (criterion.MatchType == fdMatchNone) continue;
    bool matches = CriterionMatches(dataSet, criterion);
    if (criterion.NonMatching && criterion.MatchType != fdMatchRange) matches = !matches;
    if (!matches) return false;
  }
  return true;
}

bool TdcFilterDialog::CriterionMatches(TDataSet* dataSet, const TdcFieldInfo& criterion) {
  const QString key = CatalogKey(criterion);
  const TField* field = dataSet->FindField(key);
  if (!field) field = dataSet->FindField(FieldByDisplayLabel(dataSet, criterion.DisplayLabel));
  if (!field) DatabaseError(QStringLiteral("Field '%1' not found").arg(key));
  if (criterion.MatchType == fdMatchRange) return RangeMatches(field, criterion);
  const TFieldType type = field->DataType();
  const bool blob = field->IsBlob();
  const QString text = Upper(RecordText(field), criterion.CaseSensitive);
  const TdcFilterValue value = ParseFilterValue(criterion.FilterValue, operators_);
  for (const QString& rawPiece : value.Pieces) {
    const QString piece = Upper(rawPiece, criterion.CaseSensitive);
    bool matches = false;
    if (IsNullPiece(piece, operators_) && (text.isEmpty() || blob)) {
      matches = text.isEmpty();
    } else {
      switch (criterion.MatchType) {
        case fdMatchStart: matches = text.startsWith(piece); break;
        case fdMatchAny: matches = text.contains(piece); break;
        case fdMatchEnd: {
          const qsizetype at = text.indexOf(piece);
          matches = at >= 0 && at + piece.size() == text.size();
          break;
        }
        default: matches = blob ? text == piece : ValuesEqualByType(type, text, piece, operators_); break;
      }
    }
    if (value.Operator == voOr && matches) return true;
    if (value.Operator != voOr && !matches) return false;
  }
  return value.Operator != voOr;
}

bool TdcFilterDialog::RangeMatches(const TField* field, const TdcFieldInfo& criterion) const {
  const QString& min = criterion.MinValue;
  const QString& max = criterion.MaxValue;
  if (min.isEmpty() && max.isEmpty()) return true;
  // A null value lies in no range, as in SQL.
  if (field->IsNull()) return false;
  const TFieldType type = field->DataType();
  if (IsStringType(type)) {
    const bool cs = criterion.CaseSensitive;
    const QString text = Upper(field->AsString(), cs);
    return (min.isEmpty() || text >= Upper(min, cs)) &&
           (max.isEmpty() || text <= Upper(PadUpperRange(max, field->Size(), padChar_), cs));
  }
  if (IsIntegerType(type)) {
    const qlonglong value = field->AsString().toLongLong();
    return (min.isEmpty() || value >= min.trimmed().toLongLong()) && (max.isEmpty() || value <= max.trimmed().toLongLong());
  }
  if (IsFloatType(type)) {
    const double value = field->AsFloat();
    return (min.isEmpty() || value + rounding_.Epsilon >= StrToFloatDef(min, 0)) &&
           (max.isEmpty() || value - rounding_.Epsilon <= StrToFloatDef(max, 0));
  }
  if (IsTemporalType(type)) {
    const TDateTime value = field->AsDateTime();
    const auto low = ReadTemporal(type, min);
    const auto high = ReadTemporal(type, max);
    if (!min.isEmpty() && low && value < *low) return false;
    if (max.isEmpty() || !high) return true;
    if (IsDateTimeType(type) && !HasTimePart(max)) return value < *high + 1;
    return value <= *high;
  }
  return true;
}

// --- Index ranges ---

// The range is a coarse cut the record test then refines, so it must keep
// every record the test keeps: a start match reaches past every character
// (not only the pad character), a null word or an operator rules the
// criterion out, and so does a case-blind text the database's case rule
// would compare otherwise (it folds ASCII letters only).
std::optional<TdcFilterDialog::RangeKeyPair> TdcFilterDialog::RangeKeys(const TdcFieldInfo& criterion,
                                                                        const TField* field) const {
  const TFieldType type = field->DataType();
  const TdcFilterMatchType match = criterion.MatchType;
  const bool text = IsStringType(type);
  if (criterion.NonMatching || !IsRangeKeyType(type) || (match == fdMatchStart && !text) ||
      (match != fdMatchExact && match != fdMatchStart && match != fdMatchRange))
    return std::nullopt;
  if (text && !criterion.CaseSensitive &&
      !IndexComparesLikeTheRecordTest(criterion.FilterValue + criterion.MinValue + criterion.MaxValue))
    return std::nullopt;
  bool convertible = true;
  auto key = [&](const QString& bound) {
    const Variant value = ParameterValue(type, bound);
    convertible = convertible && (text || !VarIsStr(value));
    return std::vector<Variant>{value};
  };
  RangeKeyPair keys;
  if (match == fdMatchRange) {
    const auto [min, max] = RangeBounds(criterion, type, field->Size());
    if (!min.isEmpty()) keys.first = key(min);
    const auto highDate = ReadTemporal(type, max);
    if (IsDateTimeType(type) && highDate && !HasTimePart(max)) keys.second = {Variant::FromDate(*highDate + 1)};
    else if (!max.isEmpty()) keys.second = key(max);
  } else {
    const TdcFilterValue value = ParseFilterValue(criterion.FilterValue, operators_);
    if (value.Operator != voSingle || value.Pieces.size() != 1 || IsNullPiece(value.Pieces.first(), operators_))
      return std::nullopt;
    const QString piece = value.Pieces.first().trimmed();
    keys.first = key(piece);
    keys.second = match == fdMatchStart ? std::vector<Variant>{Variant(piece + QString::fromUcs4(U"\U0010FFFF"))}
                                        : keys.first;
  }
  if (!convertible || (keys.first.empty() && keys.second.empty())) return std::nullopt;
  return keys;
}

bool TdcFilterDialog::ApplyRangeOf(TdcTable* table, const TdcFieldInfo& criterion) {
  const TField* field = table->FindField(CatalogKey(criterion));
  std::optional<RangeKeyPair> keys = field ? RangeKeys(criterion, field) : std::nullopt;
  if (!keys) return false;
  if (optimization_ == fdUseAllIndexes && !SwitchToIndexOf(table, field->FieldName(), criterion.CaseSensitive))
    return false;
  if (!EqualTextIgnoreCase(table->FirstIndexField(), field->FieldName())) return false;
  // A descending index reads its range from the high end.
  if (table->IsDescendingKey(field->FieldName())) std::swap(keys->first, keys->second);
  table->SetRange(keys->first, keys->second);
  return true;
}

void TdcFilterDialog::ApplyTableRange() {
  auto* table = dynamic_cast<TdcTable*>(GetPrimaryDataSet());
  if (!table || table->MasterSource()) return;
  if (tableRangeApplied_) table->CancelRange();
  tableRangeApplied_ = false;
  if (optimization_ == fdNone) return;
  for (const TdcFieldInfo& criterion : criteria_)
    if (ApplyRangeOf(table, criterion)) {
      tableRangeApplied_ = true;
      return;
    }
}

// --- Filter text ---

QString TdcFilterDialog::UpperColumn(const QString& column) const {
  return (upperString_.isEmpty() ? QStringLiteral("Upper") : upperString_) + u'(' + column + u')';
}

// String maxima padded; float bounds widened by Epsilon, so that the texts
// and the index range keep what the record test keeps.
std::pair<QString, QString> TdcFilterDialog::RangeBounds(const TdcFieldInfo& criterion, TFieldType type,
                                                         int size) const {
  QString min = criterion.MinValue, max = criterion.MaxValue;
  if (IsStringType(type) && !max.isEmpty()) max = PadUpperRange(max, size, padChar_);
  double value = 0;
  if (IsFloatType(type) && TryStrToFloat(min, value)) min = FloatToStr(value - rounding_.Epsilon);
  if (IsFloatType(type) && TryStrToFloat(max, value)) max = FloatToStr(value + rounding_.Epsilon);
  return {min, max};
}

std::pair<QString, QString> TdcFilterDialog::EncodedRangeBounds(const TdcFieldInfo& criterion, TFieldType type,
                                                                int size, const QString& encodeName) {
  auto [min, max] = RangeBounds(criterion, type, size);
  if (OnEncodeValue) {
    OnEncodeValue(type, encodeName, min);
    OnEncodeValue(type, encodeName, max);
  }
  return {min, max};
}

QString TdcFilterDialog::FilterClause(const TField* field, const TdcFieldInfo& criterion, QStringList& lines) {
  const TFieldType type = field->DataType();
  if (field->IsBlob() || field->FieldKind() == fkLookup || field->FieldKind() == fkCalculated ||
      criterion.MatchType == fdMatchEnd)
    return QString();
  const TdcFilterPropertyOptions& o = propertyOptions_;
  QString column = o.UseBracketsAroundFields ? u'[' + field->FieldName() + u']' : field->FieldName();
  auto quoted = [](const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; };

  if (criterion.MatchType == fdMatchRange) {
    const auto [min, max] = EncodedRangeBounds(criterion, type, field->Size(), column);
    const bool text = IsStringType(type) || IsTemporalType(type);
    if (!text && !IsNumberType(type)) return QString();
    QStringList bounds;
    if (!min.isEmpty()) bounds << u'(' + column + QStringLiteral(" >= ") + (text ? quoted(FilterDateText(type, min)) : min) + u')';
    const auto high = ReadTemporal(type, max);
    if (IsDateTimeType(type) && high && !HasTimePart(max))
      bounds << u'(' + column + QStringLiteral(" < ") + quoted(FilterDateText(*high + 1)) + u')';
    else if (!max.isEmpty())
      bounds << u'(' + column + QStringLiteral(" <= ") + (text ? quoted(FilterDateText(type, max)) : max) + u')';
    lines << bounds.join(QStringLiteral("\n and\n")).split(u'\n');
    return bounds.join(QStringLiteral(" and "));
  }

  const bool upperColumn = o.UseLikeOperator && o.LikeSupportsUpperKeyword && !criterion.CaseSensitive &&
                           !IsCaseFreeType(type);
  if (upperColumn) column = UpperColumn(column);
  const QString wildcard = o.UseLikeOperator ? o.LikeWildcardChar : QStringLiteral("*");
  const TdcFilterValue value = ParseFilterValue(criterion.FilterValue, operators_);
  const bool like = o.UseLikeOperator && !IsNumberType(type) && !IsTemporalType(type) &&
                    criterion.MatchType != fdMatchExact;
  const QString clause = ValueClause(column, value, operators_, [&](QString piece) -> QString {
    // Cut to the field's own characters before the case-blind form may lengthen them ("ß" is "SS").
    if (type == ftString && field->Size() > 0) piece = piece.left(field->Size());
    if (upperColumn) piece = Upper(piece, false);
    if (like) piece = EscapedLikeText(piece, kFilterWildcards);
    if (criterion.MatchType == fdMatchStart) piece += wildcard;
    if (criterion.MatchType == fdMatchAny) piece = wildcard + piece + wildcard;
    if (OnEncodeValue) OnEncodeValue(type, column, piece);
    if (IsNumberType(type)) return column + u'=' + piece;
    if (IsTemporalType(type)) return column + u'=' + quoted(FilterDateText(type, piece));
    if (criterion.MatchType == fdMatchExact) return column + u'=' + quoted(piece);
    if (like) return column + QStringLiteral(" like ") + quoted(piece) + kEscapeClause;
    if (criterion.MatchType == fdMatchStart) return column + u'=' + quoted(piece);
    return QString();
  });
  if (!clause.isEmpty()) lines << clause;
  return clause;
}

QString TdcFilterDialog::FilterExpressionText() {
  TDataSet* dataSet = GetPrimaryDataSet();
  QStringList lines;
  for (const TdcFieldInfo& criterion : criteria_) {
    if (criterion.MatchType == fdMatchNone) continue;
    const TField* field = dataSet->FindField(criterion.FieldName);
    if (!field) {
      const QString column = propertyOptions_.UseBracketsAroundFields ? u'[' + criterion.FieldName + u']'
                                                                      : criterion.FieldName;
      throw EDatabaseError(QStringLiteral("Field Name not found in referenced tables. \r") + column, QString());
    }
    QStringList clauseLines;
    if (FilterClause(field, criterion, clauseLines).isEmpty()) continue;
    const QString connector =
        Connector(lines.isEmpty(), criterion.NonMatching && criterion.MatchType != fdMatchRange);
    if (!connector.isEmpty()) lines << connector;
    lines << clauseLines;
  }
  return lines.join(u' ').trimmed();
}

bool TdcFilterDialog::BuildFilterExpression() {
  TDataSet* dataSet = GetPrimaryDataSet();
  QString text;
  try {
    text = FilterExpressionText();
  } catch (const EDatabaseError& error) {
    MessageDlg(error.Message(), mtWarning, mbOK);
    return false;
  }
  try {
    dataSet->Close();
    dataSet->SetFiltered(false);
    dataSet->SetFilter(text);
    dataSet->SetFiltered(true);
    if (propertyOptions_.DatasetFilterType != fdUseFilterProp) dataSet->OnFilterRecord = nullptr;
    dataSet->Open();
    return true;
  } catch (const Exception&) {
    MessageDlg(QStringLiteral("Unable to Execute Filter:\r") + text + u'\r', mtWarning, mbOK);
    dataSet->SetFiltered(false);
    dataSet->SetFilter(QString());
    dataSet->Open();
    return false;
  }
}

// --- SQL WHERE clause ---

void TdcFilterDialog::AddSQLClause(const TdcDBFieldInfo& entry, const TdcFieldInfo& criterion, TdcFilterSQL& sql) {
  const TFieldType type = entry.DataType;
  QString column = entry.SQLFieldName;
  if (quoteAllFieldNames_ || column.contains(u' ') || column.contains(u'-')) column = u'"' + column + u'"';
  if (!entry.TableName.isEmpty())
    column = (entry.TableName.contains(u'.') ? u'"' + entry.TableName + u'"' : entry.TableName) + u'.' + column;
  auto marker = [&sql](const Variant& value) {
    const QString name = QStringLiteral("dcFilter%1").arg(sql.Parameters.size() + 1);
    sql.Parameters.emplace_back(name, value);
    return u':' + name;
  };

  if (criterion.MatchType == fdMatchRange) {
    if (!IsStringType(type) && !IsTemporalType(type) && !IsNumberType(type)) return;
    auto [min, max] = EncodedRangeBounds(criterion, type, entry.Size, entry.SQLFieldName);
    // Texts are ordered as the record test orders them, character by
    // character, in their case-blind forms unless the criterion keeps case;
    // the database's own order would fold ASCII letters alone, whatever the box.
    if (IsStringType(type)) {
      if (!criterion.CaseSensitive) {
        column = UpperColumn(column);
        min = Upper(min, false);
        max = Upper(max, false);
      }
      column += QStringLiteral(" collate binary");
    }
    QStringList bounds;
    if (!min.isEmpty()) bounds << QStringLiteral("   ") + column + QStringLiteral(" >= ") + marker(ParameterValue(type, min));
    if (!max.isEmpty()) {
      // A bare date as the upper bound of a date-time admits its whole day.
      const auto high = ReadTemporal(type, max);
      if (IsDateTimeType(type) && high && !HasTimePart(max))
        bounds << QStringLiteral("   ") + column + QStringLiteral(" < ") + marker(Variant::FromDate(*high + 1));
      else
        bounds << QStringLiteral("   ") + column + QStringLiteral(" <= ") + marker(ParameterValue(type, max));
    }
    if (!bounds.isEmpty()) sql.Lines << bounds.join(QStringLiteral("\n and\n")).split(u'\n');
    return;
  }

  const bool upperColumn = !criterion.CaseSensitive && !IsCaseFreeType(type);
  if (upperColumn) column = UpperColumn(column);
  const QString key = CatalogKey(criterion);
  const TdcFilterValue value = ParseFilterValue(criterion.FilterValue, operators_);
  const bool equals = IsNumberType(type) || IsTemporalType(type) ||
                      (criterion.MatchType == fdMatchExact && !IsBlobType(type));
  const QString clause = ValueClause(column, value, operators_, [&](QString piece) {
    if (!equals) piece = EscapedLikeText(piece, kSqlWildcards);
    if (criterion.MatchType == fdMatchStart) piece += u'%';
    if (criterion.MatchType == fdMatchAny) piece = u'%' + piece + u'%';
    if (upperColumn) piece = Upper(piece, false);
    if (OnEncodeValue) OnEncodeValue(type, key, piece);
    // The database compares text without case (LIKE, and = through the
    // dialect): a case-sensitive text criterion says so itself.
    const bool caseSensitiveText = criterion.CaseSensitive && !IsCaseFreeType(type);
    if (equals && caseSensitiveText)
      return column + QStringLiteral(" collate binary = ") + marker(ParameterValue(type, piece));
    if (equals) return column + QStringLiteral(" = ") + marker(ParameterValue(type, piece));
    if (caseSensitiveText) return column + QStringLiteral(" glob ") + marker(Variant(GlobPatternOfLike(piece)));
    return column + QStringLiteral(" like ") + marker(ParameterValue(type, piece)) + kEscapeClause;
  });
  if (!clause.isEmpty()) sql.Lines << clause;
}

std::optional<TdcFilterSQL> TdcFilterDialog::BuildWhereLines() {
  TdcFilterSQL sql;
  for (const TdcFieldInfo& criterion : criteria_) {
    if (criterion.MatchType == fdMatchNone || criterion.MatchType == fdMatchEnd) continue;
    const QString key = CatalogKey(criterion);
    const TdcDBFieldInfo* entry = CatalogEntry(key);
    if (!entry) {
      MessageDlg(QStringLiteral("TdcFilterDialog: Field not found (") + key + u')', mtWarning, mbOK);
      return std::nullopt;
    }
    const int before = int(sql.Lines.size());
    TdcFilterSQL clause;
    clause.Parameters = sql.Parameters;
    AddSQLClause(*entry, criterion, clause);
    if (clause.Lines.isEmpty()) continue;
    const QString connector =
        Connector(before == 0, criterion.NonMatching && criterion.MatchType != fdMatchRange);
    if (!connector.isEmpty()) sql.Lines << connector;
    sql.Lines << clause.Lines;
    sql.Parameters = clause.Parameters;
  }
  return sql;
}

void TdcFilterDialog::BuildFilterSQL() {
  TDataSet* dataSet = GetPrimaryDataSet();
  TCustomADODataSet* rewritten = RewrittenDataSet();
  if (baseSQL_.isEmpty()) baseSQL_ = SQLText().value_or(QString());
  const std::optional<TdcFilterSQL> where = BuildWhereLines();
  if (!where) return;

  const QString previousText = SQLText().value_or(QString());
  const auto previousParameters = ParameterValues(rewritten->Parameters());
  const bool wasActive = dataSet->Active();
  const QString property = GetSQLPropertyName();
  auto setText = [rewritten, &property](const QString& text, const std::vector<std::pair<QString, Variant>>& values) {
    const auto kept = ParameterValues(rewritten->Parameters());
    TStringList lines;
    lines.SetText(text);
    SetDataSetStringsProperty(rewritten, &lines, property);
    for (const auto& list : {kept, values})
      for (const auto& [name, value] : list)
        if (TParameter* parameter = rewritten->Parameters()->FindParam(name)) parameter->SetValue(value);
  };
  dataSet->Close();
  setText(InsertWhereClause(baseSQL_, where->Lines), where->Parameters);
  if (auto* query = dynamic_cast<TADOQuery*>(dataSet); query && OnExecuteSQL) OnExecuteSQL(query);
  try {
    dataSet->Open();
  } catch (const Exception&) {
    const QString failedText = SQLText().value_or(QString());
    setText(previousText, previousParameters);
    if (wasActive) dataSet->Open();
    QString message = QStringLiteral("Unable to Execute SQL:\r");
    for (const QString& line : QString(failedText).remove(u'\r').split(u'\n', Qt::SkipEmptyParts))
      message += line + u'\r';
    MessageDlg(message, mtWarning, mbOK);
    throw;
  }
}

// --- Dates and times in the two texts ---

QString TdcFilterDialog::EncodeDateParts(TDateTime value, bool withDate, bool withTime, TFieldType type,
                                         const QString& fieldName) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
  QStringList parts;
  if (withDate) {
    const int ordered[3][3] = {{month, day, year}, {day, month, year}, {year, month, day}};
    const int* p = ordered[dateMode_];
    parts << QStringLiteral("%1/%2/%3").arg(p[0]).arg(p[1]).arg(p[2]);
  }
  if (withTime) parts << QStringLiteral("%1:%2:%3").arg(hour).arg(minute).arg(second);
  QString text = parts.join(u' ');
  if (OnEncodeDateTime) OnEncodeDateTime(value, type, fieldName, text);
  return text;
}

QString TdcFilterDialog::EncodeSQLDate(TDateTime value, TFieldType type, const QString& fieldName) {
  return EncodeDateParts(value, true, false, type, fieldName);
}
QString TdcFilterDialog::EncodeSQLTime(TDateTime value, TFieldType type, const QString& fieldName) {
  return EncodeDateParts(value, false, true, type, fieldName);
}
QString TdcFilterDialog::EncodeSQLDateTime(TDateTime value, TFieldType type, const QString& fieldName) {
  return EncodeDateParts(value, true, true, type, fieldName);
}
