// The locate engine over the data layer's data sets. Every data set here is
// searched in its client-side buffer, so the roads are the data set's own
// Locate (from the first record, exact or start matches) and a Next scan.
// Invariants:
//  1. A record counts as found only when the record test below holds on it,
//     whatever road reached it: a Locate of a data set that compares text
//     without case is checked again under the search's own case rule.
//  2. When nothing is found the data set is back on the record it was on.
#include "controls/lookup/locate_engine.h"

#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/published_access.h"
#include "controls/foundation/rich_text.h"
#include "controls/foundation/text_scan.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/screen.h"

namespace {

bool IsFloatField(const TField* field) {
  const TFieldType type = field->DataType();
  return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

QString SearchableText(const TField* field) {
  const auto* blob = dynamic_cast<const TBlobField*>(field);
  if (blob && field->DataType() == ftMemo && IsRichTextField(field, true))
    return RichTextToPlainText(blob->AsBytes());
  return field->AsString();
}

// The test of the current record; text is already under the case rule.
struct RecordTest {
  const TField* field;
  QString text;
  TdcLocateMatchType matchType;
  bool caseSensitive;

  bool operator()() const {
    // Numbers match by value, so that 1.50 finds 1.5.
    if (matchType == mtExactMatch && IsFloatField(field) && !text.isEmpty()) {
      const QString value = field->AsString();
      return IsFloatText(text) && !value.isEmpty() && StrToFloat(value) == StrToFloat(text);
    }
    return FieldValueMatches(SearchableText(field), text, matchType, caseSensitive);
  }
};

// Controls stay quiet and the hourglass shows while the data set moves.
class ScanScope {
public:
  explicit ScanScope(TDataSet* dataSet) : dataSet_(dataSet) {
    dataSet_->DisableControls();
    Screen->SetCursor(crHourGlass);
  }
  ~ScanScope() {
    Screen->SetCursor(crDefault);
    dataSet_->EnableControls();
  }
  ScanScope(const ScanScope&) = delete;
  ScanScope& operator=(const ScanScope&) = delete;

private:
  TDataSet* dataSet_;
};

bool MayUseLocate(const TDataSet* dataSet, const TField* field, TdcLocateMatchType matchType, bool useLocate) {
  if (matchType == mtPartialMatchAny || field->DataType() == ftMemo || IsCalcOrLookupField(field)) return false;
  return useLocate ||
         (GlobalIntl()->ADO()->UseLocateWhenFindingValue && InheritsFromName(dataSet, QStringLiteral("TCustomADODataSet")));
}

TLocateOptions LocateOptionsFor(TdcLocateMatchType matchType, bool caseSensitive) {
  TLocateOptions options;
  if (!caseSensitive) options |= loCaseInsensitive;
  if (matchType == mtPartialMatchStart) options |= loPartialKey;
  return options;
}

// Leaves the data set on the first match, or anywhere when there is none.
bool ScanForMatch(TDataSet* dataSet, const RecordTest& matches, const QString& searchText, bool fromFirst,
                  bool useLocate) {
  bool found = false;
  if (fromFirst) {
    dataSet->First();
    found = matches();
    if (!found && MayUseLocate(dataSet, matches.field, matches.matchType, useLocate)) {
      // Invariant 1: a located record is checked; a miss scans from the first.
      const bool located = dataSet->Locate(matches.field->FieldName(), Variant(searchText),
                                           LocateOptionsFor(matches.matchType, matches.caseSensitive));
      found = located && matches();
      if (!located) dataSet->First();
    }
  }
  while (!found) {
    dataSet->Next();
    if (dataSet->Eof()) break;
    found = matches();
  }
  return found;
}

}  // namespace

bool FieldValueMatches(const QString& fieldText, const QString& searchText, TdcLocateMatchType matchType,
                       bool caseSensitive) {
  const QString text = caseSensitive ? fieldText : AnsiUpperCase(fieldText);
  switch (matchType) {
    case mtExactMatch:
      return text == searchText;
    case mtPartialMatchStart:
      return !searchText.isEmpty() && text.startsWith(searchText);
    case mtPartialMatchAny:
      return !searchText.isEmpty() && text.contains(searchText);
  }
  return false;
}

bool FindFieldValue(bool fromFirst, TDataSet* dataSet, const QString& fieldName, const QString& searchText,
                    TdcLocateMatchType matchType, bool caseSensitive, bool useLocate) {
  dataSet->CheckBrowseMode();
  TField* field = dataSet->FindField(fieldName);
  if (!field) {
    MessageDlg(QStringLiteral("Field ") + fieldName + QStringLiteral(" not found."), mtWarning, mbOK);
    return false;
  }
  if (dataSet->IsEmpty()) return false;
  const RecordTest matches{field, caseSensitive ? searchText : AnsiUpperCase(searchText), matchType,
                           caseSensitive};
  const TBookmark start = dataSet->GetBookmark();
  ScanScope scope(dataSet);
  bool found = false;
  try {
    found = ScanForMatch(dataSet, matches, searchText, fromFirst, useLocate);
  } catch (...) {
    dataSet->GotoBookmark(start);
    throw;
  }
  if (!found) dataSet->GotoBookmark(start);
  return found;
}

bool LocateFirstFieldValue(TDataSet* dataSet, const QString& searchText, const QString& fieldName,
                           TdcLocateMatchType matchType, bool caseSensitive) {
  const TField* field = dataSet->FindField(fieldName);
  if (field && !dataSet->IsEmpty()) {
    const QString current = field->AsString();
    if (caseSensitive ? current == searchText : AnsiUpperCase(current) == AnsiUpperCase(searchText)) return true;
  }
  return FindFieldValue(true, dataSet, fieldName, searchText, matchType, caseSensitive, false);
}
