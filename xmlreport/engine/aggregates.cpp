// Aggregate calls found in memo texts and their accumulators.
#include "xmlreport/engine/aggregates.h"

#include "platform/rtl/string_list.h"
#include "xmlreport/data/variables.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/report_calc.h"
#include "xmlreport/objects/report_page.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>

namespace {

constexpr int kMaxVariableScanDepth = 8;  // variables naming variables are scanned this deep

// Null stands for nothing added yet, so it gives way to the other operand, and a null record value
// leaves the accumulator as it was. COUNT passes its value through because its result comes from
// the separate counters.
Variant Combine(TxrAggregateKind kind, const Variant& value, const Variant& v) {
  if (kind == akCount) return value;
  if (VarIsNull(value)) return v;
  if (VarIsNull(v)) return value;
  switch (kind) {
    case akMin: return VarCompare(v, value) < 0 ? v : value;
    case akMax: return VarCompare(v, value) > 0 ? v : value;
    // SUM and AVG both add up here; Read does the division for AVG.
    default: return value + v;
  }
}

// The arguments of the call whose "(" is at open; end receives the position
// after the closing parenthesis. Commas inside quotes or parentheses do not split.
QStringList SplitCallArguments(const QString& text, qsizetype open, qsizetype& end) {
  QStringList arguments{QString()};
  int depth = 1;
  bool quoted = false;
  qsizetype i = open + 1;
  for (; i < text.size() && depth > 0; ++i) {
    const QChar c = text[i];
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u'(') ++depth;
    if (!quoted && c == u')' && --depth == 0) break;
    if (!quoted && c == u',' && depth == 1) {
      arguments.append(QString());
      continue;
    }
    arguments.last() += c;
  }
  // The break leaves i on the closing parenthesis, so i + 1 is the position after it. In an
  // unclosed call the loop runs to the end of the text, and the minimum keeps end within it.
  end = std::min<qsizetype>(i + 1, text.size());
  for (QString& argument : arguments) argument = argument.trimmed();
  return arguments.mid(0, 3);
}

}  // namespace

// One record goes to one of three places: the current vertical column, the values held during a
// keep, or the plain accumulator. The counters rise even when the expression gives null, so AVG
// over 10, null and 20 is 30 / 3 = 10.
void TxrAggregateItem::Add(TxrReport& report) {
  if (DataBand && !DataBand->Visible() && !CountInvisible) return;
  report.CurrentObjectName = ObjectName;
  const Variant v = Kind == akCount ? Variant::Null() : report.Calc(Expression);
  if (VerticalColumn > 0) {
    const auto column = static_cast<std::size_t>(VerticalColumn);
    if (ColumnValues.size() <= column) {
      // Both vectors grow together, so an index valid in one is valid in the other. Columns
      // skipped on the way start as null with a count of 0.
      ColumnValues.resize(column + 1, Variant::Null());
      ColumnCounts.resize(column + 1, 0);
    }
    ++ColumnCounts[column];
    ColumnValues[column] = Combine(Kind, ColumnValues[column], v);
  } else if (KeepOpen) {
    ++KeepCount;
    KeepValue = Combine(Kind, KeepValue, v);
  } else {
    ++RecordCount;
    AccValue = Combine(Kind, AccValue, v);
  }
}

Variant TxrAggregateItem::Read() const {
  // Once a column was added, results come from the columns alone. A column without records reads
  // as null, or as 0 for COUNT.
  if (!ColumnValues.empty()) {
    const auto column = static_cast<std::size_t>(VerticalColumn);
    const Variant value = column < ColumnValues.size() ? ColumnValues[column] : Variant::Null();
    const int count = column < ColumnCounts.size() ? ColumnCounts[column] : 0;
    switch (Kind) {
      case akCount: return Variant(count);
      case akAvg: return VarIsNull(value) || count == 0 ? Variant::Null() : Variant(value.AsDouble() / count);
      default: return value;
    }
  }
  switch (Kind) {
    case akCount: return Variant(RecordCount);
    case akAvg: return VarIsNull(AccValue) || RecordCount == 0 ? Variant::Null() : Variant(AccValue.AsDouble() / RecordCount);
    default: return AccValue;
  }
}

void TxrAggregateItem::Reset(bool keepRunningTotals) {
  // ClearValues passes false to get past this test. The held keep values are not touched below, so
  // a page footer reset in the middle of a keep still receives them at EndKeep.
  if (keepRunningTotals && RunningTotal && RecordCount != 0) return;
  RecordCount = 0;
  AccValue = Variant::Null();
  ColumnValues.clear();
  ColumnCounts.clear();
}

// Parks the records of a keep apart from the page's total, since they may end up on the next page.
// With 30 accumulated and 5 added during the keep, a footer shown meanwhile reads 30; after its
// reset, EndKeep carries the 5 into the new page's total. A second start while one is open does
// not wipe what is held.
void TxrAggregateItem::StartKeep() {
  if (!IsPageFooter || KeepOpen) return;
  KeepOpen = true;
  KeepCount = 0;
  KeepValue = Variant::Null();
}

void TxrAggregateItem::EndKeep() {
  if (!IsPageFooter || !KeepOpen) return;
  KeepOpen = false;
  RecordCount += KeepCount;
  // For COUNT this leaves AccValue alone; the line above has already merged the count.
  AccValue = Combine(Kind, AccValue, KeepValue);
}

void TxrAggregateList::AddAggregate(const QString& callText, const QStringList& arguments, TxrCustomMemoView* memo,
                                    TxrBand* dataBand) {
  auto item = std::make_unique<TxrAggregateItem>();
  const QString name = callText.left(callText.indexOf(u'(')).trimmed().toUpper();
  item->Kind = name == QLatin1String("SUM")   ? akSum
               : name == QLatin1String("MIN") ? akMin
               : name == QLatin1String("MAX") ? akMax
               : name == QLatin1String("AVG") ? akAvg
                                              : akCount;
  // COUNT has no expression, so its band name and flags come one place earlier. SUM(x, Band1, 3)
  // gives expression x, band Band1 and both flags; COUNT(Band1, 1) gives the band and
  // CountInvisible. Missing arguments read as empty strings, and flags that are not a number as 0.
  const int bandArgument = item->Kind == akCount ? 0 : 1;
  if (item->Kind != akCount) item->Expression = arguments.value(0);
  const QString bandName = arguments.value(bandArgument);
  item->DataBand = bandName.isEmpty() ? nullptr : report_->FindObjectByName(bandName);
  // An omitted or unknown band name falls back to the data band whose footer is being scanned.
  if (!item->DataBand) item->DataBand = dataBand;
  const QString flagsText = arguments.value(bandArgument + 1);
  const int flags = flagsText.isEmpty() ? 0 : flagsText.toInt();
  item->CountInvisible = flags & 1;
  item->RunningTotal = flags & 2;
  item->DisplayBand = memo->Parent();
  // A total moved into a vertical band from a horizontal footer or summary belongs to that band.
  const auto* parent = dynamic_cast<const TxrBand*>(memo->Parent());
  const auto* origin = dynamic_cast<const TxrBand*>(memo->OriginBand());
  // MoveCrossObjects has made the vertical band the memo's parent, while the total is still shown
  // and reset with the horizontal band it came from.
  if (parent && parent->Vertical && origin && QList<int>{1, 3, 5, 13}.contains(BandKindNumber(origin)))
    item->DisplayBand = memo->OriginBand();
  item->IsPageFooter = item->DisplayBand && item->DisplayBand->InheritsFrom(QStringLiteral("TxrPageFooter"));
  // GetValue finds the item by this text, ignoring case but not inner spaces: SUM(a,b) and SUM(a,
  // b) are different calls.
  item->CallText = callText.trimmed();
  item->ObjectName = memo->Name();
  items_.push_back(std::move(item));
}

void TxrAggregateList::ScanText(const QString& text, TxrCustomMemoView* memo, TxrBand* dataBand, int depth) {
  // Ends the recursion when variables name each other in a circle.
  if (depth > kMaxVariableScanDepth) return;
  TxrVariables& variables = report_->Variables();
  // The whole text is tried first, because a variable name may hold characters, such as spaces,
  // that the word pattern below would split.
  if (variables.IndexOf(text.trimmed()) >= 0) {
    ScanText(variables.GetVariable(text.trimmed()).AsString(), memo, dataBand, depth + 1);
    return;
  }
  static const QRegularExpression word(QStringLiteral("(['\"])|([A-Za-z_][A-Za-z_0-9]*)"));
  qsizetype position = 0;
  while (position < text.size()) {
    const QRegularExpressionMatch match = word.match(text, position);
    if (!match.hasMatch()) break;
    if (match.capturedLength(1) > 0) {  // a quoted text holds no call
      const qsizetype close = text.indexOf(match.captured(1), match.capturedEnd(1));
      position = close < 0 ? text.size() : close + 1;
      continue;
    }
    const QString name = match.captured(2);
    position = match.capturedEnd(2);
    // The parenthesis must follow the name directly; otherwise the word is looked up as a
    // variable.
    const bool call = position < text.size() && text[position] == u'(';
    if (call && QStringList{"SUM", "MIN", "MAX", "AVG", "COUNT"}.contains(name.toUpper())) {
      qsizetype end = position;
      const QStringList arguments = SplitCallArguments(text, position, end);
      AddAggregate(text.mid(match.capturedStart(2), end - match.capturedStart(2)), arguments, memo, dataBand);
      // Scanning resumes behind the call, so its arguments do not yield items of their own.
      position = end;
    } else if (variables.IndexOf(name) >= 0) {
      ScanText(variables.GetVariable(name).AsString(), memo, dataBand, depth + 1);
    }
  }
}

void TxrAggregateList::ScanBand(TxrBand* band, TxrBand* dataBand) {
  if (!band) return;
  for (TxrComponent* object : band->Objects()) {
    auto* memo = dynamic_cast<TxrCustomMemoView*>(object);
    if (!memo || !memo->AllowExpressions) continue;
    const qsizetype comma = memo->ExpressionDelimiters.indexOf(u',');
    const QString open = memo->ExpressionDelimiters.left(comma), close = memo->ExpressionDelimiters.mid(comma + 1);
    // ExpandDelimited serves here just to visit the expressions; the text it builds is dropped.
    // Delimiters of "[,]" give "[" and "]".
    ExpandDelimited(memo->GetText(), open, close, [&](const QString& expression) {
      ScanText(expression, memo, dataBand, 0);
      return QString();
    });
  }
}

// Each footer is scanned with the data band it belongs to as the default source of records. A
// group's headers stand in the SubBands of its first header, and each may have a footer.
void TxrAggregateList::ScanBandList(const std::vector<TxrBand*>& bands) {
  for (TxrBand* data : bands) {
    ScanBand(data->FooterBand, data);
    if (data->GroupBand)
      for (TxrBand* header : data->GroupBand->SubBands) ScanBand(header->FooterBand, data);
    ScanBandList(data->SubBands);
    // A vertical band is scanned itself, since memos of crossed horizontal footers have been moved
    // into it.
    if (data->Vertical) ScanBand(data, data);
  }
}

// PrepareBandTree must have run for the page, because the master lists, SubBands and footer links
// read here are its results.
void TxrAggregateList::ScanPage(TxrReportPage* page) {
  ScanBandList(page->MasterBands);
  ScanBandList(page->VerticalMasterBands);
  // Without a master there is no default data band for page footers, column footers and the
  // summary; otherwise the first master serves.
  if (page->MasterBands.empty()) return;
  TxrBand* first = page->MasterBands.front();
  for (TxrComponent* object : page->Objects()) {
    if (object->InheritsFrom(QStringLiteral("TxrPageFooter")) || object->InheritsFrom(QStringLiteral("TxrColumnFooter")) ||
        object->InheritsFrom(QStringLiteral("TxrReportSummary")))
      ScanBand(static_cast<TxrBand*>(object), first);
  }
}

void TxrAggregateList::AddValue(const TxrComponent* band, int verticalColumn) {
  for (const auto& item : items_) {
    if (item->DataBand != band) continue;
    item->VerticalColumn = verticalColumn;
    item->Add(*report_);
  }
}

// The same call in two memos of one band makes two items that are fed alike, so reading the first
// match is enough.
Variant TxrAggregateList::GetValue(const TxrComponent* band, const QString& callText, int verticalColumn) const {
  for (const auto& item : items_) {
    if (item->DisplayBand != band || item->CallText.compare(callText.trimmed(), Qt::CaseInsensitive) != 0) continue;
    item->VerticalColumn = verticalColumn;
    return item->Read();
  }
  return Variant::Null();
}

void TxrAggregateList::Reset(const TxrComponent* band) {
  for (const auto& item : items_)
    if (item->DisplayBand == band) item->Reset();
}

void TxrAggregateList::StartKeep() {
  for (const auto& item : items_) item->StartKeep();
}

void TxrAggregateList::EndKeep() {
  for (const auto& item : items_) item->EndKeep();
}

void TxrAggregateList::ClearValues() {
  for (const auto& item : items_) item->Reset(false);
}
