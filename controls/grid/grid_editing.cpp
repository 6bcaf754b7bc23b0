// TdcCustomDBGrid editing rules: when a cell may be edited, what the editor
// gets, and how its text is checked against the field's picture mask and
// written into the field.
#include "controls/grid/custom_db_grid.h"

#include "controls/foundation/db_picture.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/picture_validator.h"
#include "controls/grid/custom_db_grid_private.h"
#include "controls/grid/inplace_editor.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

TInplaceEdit* TdcCustomDBGrid::CreateEditor() { return new TdcInplaceEdit(this); }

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

// Writes the edited text into the selected field; a text failing the mask
// is reported and nothing is written.
void TdcCustomDBGrid::UpdateData() {
  auto* editor = dynamic_cast<TdcInplaceEdit*>(InplaceEditor());
  TField* field = SelectedField();
  if (!field) return;
  if (editor && IsPictureMaskActive(editor) && dc_->dataLink->Modified() &&
      !ValidateEditText(editor, editor->Text()) && !editor->Picture()->AllowInvalidExit()) {
    ReportMaskError(field);
    return;
  }
  field->SetText(dc_->editText);
}
