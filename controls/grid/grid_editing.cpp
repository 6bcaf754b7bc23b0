// TdcCustomDBGrid editing rules: when a cell may be edited, what the editor
// gets, and how its text is checked against the field's picture mask and
// written into the field.
#include "controls/grid/custom_db_grid.h"

#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/picture_validator.h"
#include "controls/foundation/text_scan.h"
#include "controls/grid/custom_db_grid_private.h"
#include "controls/grid/inplace_editor.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"

#include <cmath>

TInplaceEdit* TdcCustomDBGrid::CreateEditor() { return new TdcInplaceEdit(this); }

bool TdcCustomDBGrid::IsEditable() const { return (dc_->options & dgEditing) && !dc_->readOnly; }

void TdcCustomDBGrid::TryShowEditor() {
  if ((dc_->editControlOptions & ecoDisableEditorIfReadOnly) && ColumnByIndex(Col() - dc_->indicatorOffset)->GetReadOnly())
    return;
  ShowEditor();
}

bool TdcCustomDBGrid::CanEditShow() {
  const TField* field = SelectedField();
  return dc_->layoutLock == 0 && dc_->dataLink->Active() && field && !field->IsBlob() &&
         !CellHasCustomControl(Col(), Row()) && TCustomGrid::CanEditShow();
}

// The field's own parsing judges the text when it is written.
bool TdcCustomDBGrid::CanEditAcceptKey(QChar) { return dc_->dataLink->Active() && SelectedField(); }

bool TdcCustomDBGrid::CanGridAcceptKey(Word, TShiftState) {
  return dc_->dataLink->Active() && FieldCount() > 0;
}

bool TdcCustomDBGrid::CanEditModify() {
  Private& d = *dc_;
  TdcGridDataLink* link = d.dataLink.get();
  TDataSet* dataSet = link->DataSet();
  if (dataSet && !(d.keyOptions & dgAllowInsert) && dataSet->Bof() && dataSet->Eof() &&
      DataSource()->State() == dsBrowse)
    return false;
  if (d.readOnly || !link->Active() || link->ReadOnly() || FieldCount() == 0) return false;
  const TField* field = SelectedField();
  if (!field) return false;
  const bool editableCalculated = d.editCalculated && IsCalcOrLookupField(field) && !field->ReadOnly();
  if (!field->CanModify() && !editableCalculated) return false;
  if (ColumnByIndex(Col() - d.indicatorOffset)->GetReadOnly()) return false;
  link->Edit();
  if (!link->Editing()) return false;
  link->SetModified();
  return true;
}

int TdcCustomDBGrid::GetEditLimit() {
  const TField* field = SelectedField();
  return field && field->InheritsFrom(QStringLiteral("TStringField")) ? field->Size() : 0;
}

QString TdcCustomDBGrid::GetEditMask(int ACol, int) {
  const TField* field = dc_->dataLink->Active() ? Fields(ACol - dc_->indicatorOffset) : nullptr;
  return field ? field->EditMask() : QString();
}

QString TdcCustomDBGrid::GetEditText(int ACol, int) {
  const TField* field = dc_->dataLink->Active() ? Fields(ACol - dc_->indicatorOffset) : nullptr;
  dc_->editText = field ? field->Text() : QString();
  return dc_->editText;
}

void TdcCustomDBGrid::SetEditText(int, int, const QString& value) { dc_->editText = value; }

void TdcCustomDBGrid::ReportMaskError(TField* field) { GlobalIntl()->DoValidationErrorUsingMask(this, field); }

bool TdcCustomDBGrid::IsPictureMaskActive(TdcInplaceEdit* editor) {
  return editor->MaskInUse() && !editor->Picture()->PictureMask().isEmpty();
}

bool TdcCustomDBGrid::ValidateEditText(TdcInplaceEdit* editor, const QString& text) {
  bool passes = true;
  if (!text.isEmpty() && IsPictureMaskActive(editor)) {
    TdcPictureValidator validator(editor->Picture()->PictureMask(), editor->Picture()->AutoFill());
    QString checked = text;
    passes = validator.Picture(checked, false) == picComplete;
  }
  if (OnCheckValue) OnCheckValue(editor, passes);
  return passes;
}

void TdcCustomDBGrid::UpdateData() { WriteEditorText(); }

// A text failing the mask goes to the data set's OnInvalidValue, or to the
// mask error, and nothing is written. A date text writes its leading date
// with the time the whole text gives; a number in its display format
// ("(5)" for -5) is read back through that format. A text that cannot be
// read so goes to the field, which reports its own conversion error.
bool TdcCustomDBGrid::WriteEditorText() {
  auto* editor = dynamic_cast<TdcInplaceEdit*>(InplaceEditor());
  TField* field = SelectedField();
  if (!field) return false;
  if (editor && IsPictureMaskActive(editor) && dc_->dataLink->Modified() &&
      !ValidateEditText(editor, editor->Text()) && !editor->Picture()->AllowInvalidExit()) {
    TDataSet* dataSet = dc_->dataLink->DataSet();
    if (const TdcInvalidValueEvent onInvalidValue = GetOnInvalidValue(dataSet))
      onInvalidValue(dataSet, field);
    else
      ReportMaskError(field);
    return false;
  }
  const QString& text = dc_->editText;
  TDateTime date = 0;
  if (dynamic_cast<TDateTimeField*>(field) && ScanLeadingDate(text, date)) {
    const TDateTime whole = StrToDateTime(text);
    field->SetAsDateTime(std::trunc(date) + std::abs(whole - std::trunc(whole)));
    return true;
  }
  const bool integer = dynamic_cast<TIntegerField*>(field);
  double number = 0;
  if ((integer || dynamic_cast<TFloatField*>(field)) && !text.isEmpty() && !field->DisplayFormat().isEmpty() &&
      DisplayTextToFloat(text, number, field->DisplayFormat())) {
    // Halves go to the even neighbour (the default rounding mode).
    field->SetAsFloat(integer ? std::nearbyint(number) : number);
    return true;
  }
  field->SetText(text);
  return true;
}

const QString& TdcCustomDBGrid::CurrentEditText() const { return dc_->editText; }
