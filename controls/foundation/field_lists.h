// The per-field definitions the control family keeps on a data set (or on a
// control) as string lists, and the field helpers that go with them:
//  ControlType   field;kind[;parameters]        (field name with regard to case)
//  PictureMasks  field TAB mask TAB T|F TAB T|F  (auto-fill, applies in the
//                                               grid's editor; case-blind)
//  Selected      field TAB width TAB title[...]  (case-blind)
//  LookupFields  field;database;table;result[;index...] with LookupLinks, a
//                parallel list of data field;lookup field pairs
// plus the record check against picture masks before a post and the text
// validity test by field type.
#pragma once

#include "controls/foundation/dataset_properties.h"
#include "platform/data/field.h"

#include <QtCore/QString>

class TBookmark;
class TDataSet;
class TObject;
class TStrings;

// --- ControlType ---
// The kind and parameters (the rest of the line after the second ';', at most
// 255 characters) of the last line naming the field exactly; both empty when
// none does or the component has no list.
void GetControlTypeOfField(const TObject* component, const QString& fieldName, QString& kind,
                           QString& parameters);
// True for the embedded-editor kinds "CustomEdit", "LookupCombo", "Combo" and
// "RichEdit" (any case).
bool ControlTypeFromName(const QString& kind);

// --- PictureMasks ---
// The first entry naming the field (any case). Without one: an empty mask and
// both flags true; a missing piece gives an empty mask or a false flag.
// (Native pictures of desktop-engine tables do not exist here, so
// useTablePicture changes nothing.)
void FindPictureMask(const TObject* component, const QString& fieldName, bool useTablePicture,
                     QString& mask, bool& autoFill, bool& secondFlag);
// Rewrites (or, for an empty mask, deletes) the field's entry, or appends one;
// the parts whose set flag is off keep their stored value.
void WritePictureMask(TObject* component, const QString& fieldName, const QString& mask, bool autoFill,
                      bool secondFlag, bool setMask, bool setAutoFill, bool setSecondFlag);
QString BoolToTF(bool flag);
// An empty text is valid; otherwise it must match the whole mask.
bool IsValidForPicture(const QString& mask, const QString& text);

// Where a control takes its lists from: the data set (given, or behind the
// control's DataSource) when the control's flag says so and the data set has
// the list, else the control itself.
TObject* PictureMaskSource(TObject* control, TDataSet* dataSet);
TObject* ControlTypeSource(TObject* control, TDataSet* dataSet);

// --- LookupFields / LookupLinks ---
// The LookupLinks line that belongs to the first LookupFields entry naming the
// field (with regard to case); empty when none or without the lists.
QString GetLookupLinkOfField(const TObject* dataSet, const QString& fieldName);
// The result field (fourth piece) of that LookupFields entry; empty when none.
QString GetLookupResultFieldName(const TObject* dataSet, const QString& fieldName);
// Drops the entries whose first ';' piece names no field of the data set (any
// case): from lookupFields together with the lookupLinks line of the same
// index, and from controlType. Each list may be null.
void PruneListsToExistingFields(const TDataSet* dataSet, TStrings* lookupFields, TStrings* lookupLinks,
                                TStrings* controlType);
// The record behind a lookup cell: positions the lookup table of the field's
// LookupFields entry (first link pair) and gives its result field. False,
// with resultField the field itself, for a data set without lookup tables.
bool FindLookupRecordForField(TField* field, TField*& resultField);

// --- Selected ---
// Hides every field, then shows the listed ones in list order with their
// widths and titles. A line that cannot be read raises before any field is
// touched.
void ApplySelectedToFields(TDataSet* dataSet, TStrings* selected);
// One line per visible field, in field order.
void BuildSelectedFromFields(TDataSet* dataSet, TStrings* selected);
bool FindSelectedEntry(const TStrings* selected, const QString& fieldName, int& index);

// --- Fields ---
bool DataSetHasField(const TObject* dataSet, const QString& fieldName);
bool IsDataSetAssigned(const TDataSet* dataSet);
// The name of the first field whose display label equals label (any case,
// '~' read as a blank); empty when none.
QString FieldByDisplayLabel(const TDataSet* dataSet, const QString& label);
int IndexOfTextCaseBlind(const TStrings* strings, const QString& text);
bool IsCalcOrLookupField(const TField* field);
// True unless the field is a data field of a desktop-engine data set.
bool FieldNeedsLocalFiltering(const TField* field);
bool IsSearchableFieldType(TFieldType type);
bool IsValidTextForDataType(TFieldType type, const QString& text);
bool IsValidTextForField(const TField* field, const QString& text);
// As above, but the empty text is refused for number, date and time fields.
bool IsValidNonEmptyTextForField(const TField* field, const QString& text);
int CompareDataSetBookmarks(const TDataSet* dataSet, const TBookmark& a, const TBookmark& b);
// Desktop-engine tables of the family ("TdcTable").
bool IsIndexedTwwTable(const TDataSet* dataSet);
bool IsTwwTableWithQuery(const TDataSet* dataSet);

// Before a post: the first writable field whose text fails its mask takes
// the focus, onInvalidValue is told, and EDatabaseError is raised with
// GlobalIntl's PictureValidateError and the field's display name.
void ValidateRecordPictureMasks(TDataSet* dataSet, const TdcInvalidValueEvent& onInvalidValue);
