// Readers and writers of the family's per-field lists, the Selected column
// list and the field helpers built on them.
#include "controls/foundation/field_lists.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/picture_validator.h"
#include "controls/foundation/string_routines.h"
#include "controls/foundation/text_scan.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"

#include <QtCore/QStringList>
#include <vector>

namespace {

// Reads and writes per-field settings kept as lines of text, and applies them to a data set's
// fields. Masks and the Selected list separate their pieces by TAB, control types and lookups by
// semicolon, and a line's first piece is the field name. Most functions find the line by that name
// and then pick pieces by position, so the piece order is a fixed format shared by readers and
// writers. Tab-separated lines match names in any case, while control type and lookup lines need
// the exact case. The later functions check typed text against field types and masks, ending in
// the check of a whole record.
const QChar kTab = u'\t';

// The list's lines split at TAB.
QStringList Pieces(const QString& line) { return line.split(kTab); }

// Lines may leave out trailing pieces; a missing one reads as empty.
QString Piece(const QStringList& pieces, int index) {
  return index < pieces.size() ? pieces[index] : QString();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The first piece of a tab-separated line (the whole line without a TAB).
QString TextBeforeTab(const QString& line) {
  const qsizetype tab = line.indexOf(kTab);
  return tab < 0 ? line : line.left(tab);
}

// Index of the first line whose first TAB piece names the field (any case).
int FindTabEntry(const TStrings* list, const QString& fieldName) {
  for (int i = 0; i < list->Count(); ++i)
    if (SameName(TextBeforeTab(list->Get(i)), fieldName)) return i;
  return -1;
}

// A Selected line read ahead of any change.
struct SelectedEntry {
  TField* field;
  int width;
  QString title;
  // The line's number in the Selected list, later used as the field index. A skipped line still
  // uses up its number.
  int position;
};

std::vector<SelectedEntry> ReadSelected(const TDataSet* dataSet, const TStrings* selected) {
  std::vector<SelectedEntry> entries;
  if (!selected) return entries;
  for (int i = 0; i < selected->Count(); ++i) {
    const QStringList pieces = Pieces(selected->Get(i));
    TField* field = dataSet->FindField(pieces[0]);
    // Tested before the piece count, so a line for an unknown field is skipped even when it is
    // malformed. For a known field, fewer than three pieces or a width that is not a number raises
    // an exception.
    if (!field) continue;
    if (pieces.size() < 3)
      throw EStringListError(ListIndexOutOfBounds(static_cast<int>(pieces.size())));
    entries.push_back({field, StrToInt(pieces[1]), pieces[2], i});
  }
  return entries;
}

}  // namespace

void GetControlTypeOfField(const TObject* component, const QString& fieldName, QString& kind,
                           QString& parameters) {
  kind.clear();
  parameters.clear();
  const TStrings* list = GetControlTypeList(component);
  if (!list) return;
  const QString separator = QStringLiteral(";");
  for (int i = 0; i < list->Count(); ++i) {
    const QString line = list->Get(i);
    int pos = 1;
    // The comparison is case-sensitive. For "City;Combo;A;B" the kind is Combo and the parameters
    // are all that follows, "A;B".
    if (TakeUntilSeparator(line, separator, pos) != fieldName) continue;
    // The last line naming the field wins.
    kind = TakeUntilSeparator(line, separator, pos);
    // pos counts from 1, hence the minus one for QString. A position of 0 or less leaves the
    // parameters empty, and longer text is cut to 255 characters.
    parameters = pos > 0 ? line.mid(pos - 1).left(255) : QString();
  }
}

bool ControlTypeFromName(const QString& kind) {
  static const char16_t* const editors[] = {u"CustomEdit", u"LookupCombo", u"Combo", u"RichEdit"};
  for (const char16_t* editor : editors)
    if (SameName(kind, QString::fromUtf16(editor))) return true;
  return false;
}

void FindPictureMask(const TObject* component, const QString& fieldName,
                     [[maybe_unused]] bool useTablePicture, QString& mask, bool& autoFill,
                     bool& secondFlag) {
  mask.clear();
  // Both flags stay true when there is no list or no entry. Once an entry exists, a missing flag
  // piece reads as false: "Zip", "#####", "T" gives autoFill true and secondFlag false.
  autoFill = true;
  secondFlag = true;
  const TStrings* list = GetPictureMasksList(component);
  if (!list) return;
  const int index = FindTabEntry(list, fieldName);
  if (index < 0) return;
  const QStringList pieces = Pieces(list->Get(index));
  mask = Piece(pieces, 1);
  autoFill = Piece(pieces, 2) == QStringLiteral("T");
  secondFlag = Piece(pieces, 3) == QStringLiteral("T");
}

// Each set flag says whether the matching argument replaces the stored piece. With "Zip", "#####",
// "T", "F" stored and only setSecondFlag given with true, the line becomes "Zip", "#####", "T",
// "T". Without an entry there is nothing to keep, so all the arguments are used as passed.
void WritePictureMask(TObject* component, const QString& fieldName, const QString& mask, bool autoFill,
                      bool secondFlag, bool setMask, bool setAutoFill, bool setSecondFlag) {
  TStrings* list = GetPictureMasksList(component);
  if (!list) return;
  QString newMask = mask;
  const int index = FindTabEntry(list, fieldName);
  if (index >= 0) {
    const QStringList pieces = Pieces(list->Get(index));
    if (!setMask) newMask = Piece(pieces, 1);
    if (!setAutoFill) autoFill = Piece(pieces, 2) == QStringLiteral("T");
    if (!setSecondFlag) secondFlag = Piece(pieces, 3) == QStringLiteral("T");
  }
  const QString line = QStringList{fieldName, newMask, BoolToTF(autoFill), BoolToTF(secondFlag)}.join(kTab);
  // An empty mask means no entry: an existing line is deleted, and none is added for a new field.
  if (index >= 0 && newMask.isEmpty())
    list->Delete(index);
  else if (index >= 0)
    list->Put(index, line);
  else if (!newMask.isEmpty())
    list->Add(line);
}

QString BoolToTF(bool flag) {
  return flag ? QStringLiteral("T") : QStringLiteral("F");
}

bool IsValidForPicture(const QString& mask, const QString& text) {
  // Empty text passes whatever the mask is. Other text must satisfy the mask completely; a partial
  // match is refused.
  if (text.isEmpty()) return true;
  TdcPictureValidator validator(mask, false);
  QString copy = text;
  return validator.Picture(copy, false) == picComplete;
}

namespace {

TDataSet* DataSetOrControlSource(TObject* control, TDataSet* dataSet) {
  if (dataSet) return dataSet;
  const TDataSource* source = GetComponentDataSource(control);
  return source ? source->DataSet() : nullptr;
}

TObject* ListSource(TObject* control, TDataSet* dataSet, bool fromDataSet, const QString& list) {
  dataSet = DataSetOrControlSource(control, dataSet);
  // The data set is used only when the control asks for it and the data set publishes the list.
  // Otherwise the control's own list applies.
  if (dataSet && fromDataSet && FindPublishedProp(dataSet, list, TdcPropKind::Object)) return dataSet;
  return control;
}

}  // namespace

TObject* PictureMaskSource(TObject* control, TDataSet* dataSet) {
  return ListSource(control, dataSet, GetPictureMaskFromDataSet(control), QStringLiteral("PictureMasks"));
}

TObject* ControlTypeSource(TObject* control, TDataSet* dataSet) {
  return ListSource(control, dataSet, GetControlInfoInDataSet(control), QStringLiteral("ControlType"));
}

namespace {

QString TextBeforeSemicolon(const QString& line) { return line.section(u';', 0, 0); }

// Index of the first LookupFields entry naming the field exactly; -1 when none.
int LookupEntryOf(const TStrings* lookupFields, const QString& fieldName) {
  if (!lookupFields) return -1;
  for (int i = 0; i < lookupFields->Count(); ++i)
    if (TextBeforeSemicolon(lookupFields->Get(i)) == fieldName) return i;
  return -1;
}

// Deletes the lines of list (and the same lines of partner) whose first piece
// names no field of the data set.
void PruneList(const TDataSet* dataSet, TStrings* list, TStrings* partner) {
  if (!list) return;
  for (int i = 0; i < list->Count();) {
    if (dataSet->FindField(TextBeforeSemicolon(list->Get(i)))) {
      ++i;
      continue;
    }
    list->Delete(i);
    // The partner's line goes too, so that equal indexes still belong together. The range test
    // allows for a partner list with fewer lines.
    if (partner && i < partner->Count()) partner->Delete(i);
  }
}

}  // namespace

// Fields and links are parallel lists: the position of the field's entry in the first selects the
// line in the second. A missing list or entry gives an empty string.
QString GetLookupLinkOfField(const TObject* dataSet, const QString& fieldName) {
  const TStrings* links = GetLookupLinksList(dataSet);
  const int index = LookupEntryOf(GetLookupFieldsList(dataSet), fieldName);
  // A links list shorter than the fields list has no line for the entry.
  return links && index >= 0 && index < links->Count() ? links->Get(index) : QString();
}

QString GetLookupResultFieldName(const TObject* dataSet, const QString& fieldName) {
  const TStrings* fields = GetLookupFieldsList(dataSet);
  const int index = LookupEntryOf(fields, fieldName);
  // The result field is the fourth piece: "CustNo;a;b;Name" gives "Name". An index of 0 or more
  // also proves that fields is not null.
  return index >= 0 ? fields->Get(index).section(u';', 3, 3) : QString();
}

void PruneListsToExistingFields(const TDataSet* dataSet, TStrings* lookupFields, TStrings* lookupLinks,
                                TStrings* controlType) {
  PruneList(dataSet, lookupFields, lookupLinks);
  PruneList(dataSet, controlType, nullptr);
}

void ApplySelectedToFields(TDataSet* dataSet, TStrings* selected) {
  // Reading every line first keeps the fields as they were when one is bad.
  const std::vector<SelectedEntry> entries = ReadSelected(dataSet, selected);
  dataSet->DisableControls();
  // The destructor re-enables the controls even if a field setter throws, which keeps the
  // DisableControls call balanced.
  struct Enable {
    TDataSet* dataSet;
    ~Enable() { dataSet->EnableControls(); }
  } enable{dataSet};
  // Everything is hidden first, so fields without a line in the list end up invisible.
  for (TField* field : *dataSet->Fields()) field->SetVisible(false);
  // Walks the prepared entries rather than the data set's field list, because SetIndex reorders
  // that list during the loop.
  for (const SelectedEntry& entry : entries) {
    entry.field->SetDisplayWidth(entry.width);
    entry.field->SetDisplayLabel(entry.title);
    entry.field->SetIndex(entry.position);
    entry.field->SetVisible(true);
  }
}

// Writes the format that ReadSelected reads: name, width and label, one line per visible field in
// the present field order. Whatever the list held before is lost.
void BuildSelectedFromFields(TDataSet* dataSet, TStrings* selected) {
  selected->Clear();
  for (const TField* field : *dataSet->Fields()) {
    if (!field->Visible()) continue;
    selected->Add(QStringList{field->FieldName(), QString::number(field->DisplayWidth()),
                              field->DisplayLabel()}
                      .join(kTab));
  }
}

bool FindSelectedEntry(const TStrings* selected, const QString& fieldName, int& index) {
  // Without a list, index keeps the caller's value; with a list but no match it becomes -1. Use it
  // only after a true result.
  if (!selected) return false;
  index = FindTabEntry(selected, fieldName);
  return index >= 0;
}

bool DataSetHasField(const TObject* dataSet, const QString& fieldName) {
  const auto* set = dynamic_cast<const TDataSet*>(dataSet);
  return set && set->FindField(fieldName);
}

bool IsDataSetAssigned(const TDataSet* dataSet) {
  return dataSet != nullptr;
}

QString FieldByDisplayLabel(const TDataSet* dataSet, const QString& label) {
  // Tildes count as spaces on both sides and case is ignored, so "First~Name" matches "first
  // name". With duplicate labels the first field in order wins.
  const QString wanted = ReplaceChar(label, u'~', u' ');
  for (const TField* field : *dataSet->Fields())
    if (SameName(ReplaceChar(field->DisplayLabel(), u'~', u' '), wanted)) return field->FieldName();
  return QString();
}

int IndexOfTextCaseBlind(const TStrings* strings, const QString& text) {
  for (int i = 0; i < strings->Count(); ++i)
    if (SameName(strings->Get(i), text)) return i;
  return -1;
}

bool IsCalcOrLookupField(const TField* field) {
  return field->Calculated() || field->Lookup();
}

bool FieldNeedsLocalFiltering(const TField* field) {
  if (IsCalcOrLookupField(field)) return true;
  // A field without a data set, if neither calculated nor a lookup, gives false.
  return field->DataSet() && !InheritsFromName(field->DataSet(), QStringLiteral("TBDEDataSet"));
}

bool IsSearchableFieldType(TFieldType type) {
  return type != ftBytes && type != ftVarBytes && type != ftBlob && type != ftGraphic;
}

bool IsValidTextForDataType(TFieldType type, const QString& text) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:  // SQLite's untyped whole-number columns
      return IsIntegerText(text);
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return IsFloatText(text);
    case ftDate:
      return IsValidDateText(text);
    case ftTime:
      return IsValidTimeText(text);
    case ftDateTime:
    case ftTimeStamp:
      // A date without a time is accepted for date-time fields.
      return IsValidDateTimeText(text) || IsValidDateText(text);
    default:
      return true;
  }
}

bool IsValidTextForField(const TField* field, const QString& text) {
  return IsValidTextForDataType(field->DataType(), text);
}

// Differs from IsValidTextForField on empty text: number and date types refuse it here, while
// other types accept it. The types listed below are the ones the check by type handles explicitly,
// so a type added there probably belongs here too.
bool IsValidNonEmptyTextForField(const TField* field, const QString& text) {
  if (!field) return false;
  if (text.isEmpty()) {
    switch (field->DataType()) {
      case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
      case ftDate: case ftTime: case ftDateTime: case ftAutoInc: case ftTimeStamp: case ftFMTBcd:
      case ftLargeint:
        return false;
      default:
        break;
    }
  }
  return IsValidTextForField(field, text);
}

int CompareDataSetBookmarks(const TDataSet* dataSet, const TBookmark& a, const TBookmark& b) {
  return dataSet->CompareBookmarks(a, b);
}

bool IsIndexedTwwTable(const TDataSet* dataSet) {
  // The class test comes first, so the property is read only from a TdcTable.
  return InheritsFromName(dataSet, QStringLiteral("TdcTable")) &&
         GetOrdPropByName(dataSet, QStringLiteral("IndexFieldCount")) > 0;
}

bool IsTwwTableWithQuery(const TDataSet* dataSet) {
  if (!InheritsFromName(dataSet, QStringLiteral("TdcTable"))) return false;
  const auto* query = dynamic_cast<TStrings*>(GetObjectPropByName(dataSet, QStringLiteral("Query")));
  return query && query->Count() > 0;
}

void ValidateRecordPictureMasks(TDataSet* dataSet, const TdcInvalidValueEvent& onInvalidValue) {
  for (TField* field : *dataSet->Fields()) {
    QString mask;
    bool autoFill = true;
    bool secondFlag = true;
    FindPictureMask(dataSet, field->FieldName(), true, mask, autoFill, secondFlag);
    // Fields without a mask, read-only fields and empty values are passed over. The two flags from
    // the lookup play no part in this check.
    if (mask.isEmpty() || field->ReadOnly() || IsValidForPicture(mask, field->Text())) continue;
    // The field gets the focus and the handler is told before the error is raised. DatabaseError
    // throws, so the first failing field ends the loop, and a handler that simply returns does not
    // prevent the error.
    field->FocusControl();
    if (onInvalidValue) onInvalidValue(dataSet, field);
    DatabaseError(GlobalIntl()->UserMessages()->PictureValidateError + field->DisplayName());
  }
}
