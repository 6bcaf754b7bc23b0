// The locate dialog component and its form. The form is built in code at
// the 96-dpi places its users know; its texts come from the texts-and-
// options object when it shows.
#include "controls/lookup/locate_dialog.h"

#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/string_routines.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"

namespace {

// Runs one modal search session: Execute fills a new form from the component's stored settings,
// shows it, then copies the form's final choices back. While it shows, First and Next go through
// RunSearch to FindFieldValue, which moves the data set itself, so a record found stays current
// after the dialog closes. The form reaches back through LocateDialog for options and events and
// copes with a null there. The combo box holds display labels, while searches and the stored field
// use field names, so FieldByDisplayLabel converts between them.
bool IsListedField(const TField* field, TdcFieldSelection selection) {
  const TFieldType type = field->DataType();
  if (type == ftBlob || type == ftGraphic || type == ftBytes || type == ftVarBytes) return false;
  return selection == fsAllFields || field->Visible();
}

// Execute uses this both to fill the list and to look up the last field in it. The two must agree:
// a label First~Name is listed as "First Name" and would not be found under its raw form.
QString ListEntry(const TField* field) { return ReplaceChar(field->DisplayLabel(), u'~', u' '); }

}  // namespace

// --- TdcLocateDialog ---

TdcLocateDialog::TdcLocateDialog(TComponent* owner)
    : TdcCustomDialog(owner), dataLink_(std::make_unique<TDataLink>()),
      caption_(QStringLiteral("Locate Field Value")) {}

// Defined here because the header only forward-declares TDataLink, and the unique_ptr needs the
// complete type to delete it.
TdcLocateDialog::~TdcLocateDialog() = default;

TDataSource* TdcLocateDialog::DataSource() const { return dataLink_->DataSource(); }

void TdcLocateDialog::SetDataSource(TDataSource* value) { dataLink_->SetDataSource(value); }

TDataSet* TdcLocateDialog::GetPrimaryDataSet() { return DataSource() ? DataSource()->DataSet() : nullptr; }

void TdcLocateDialog::FireInitDialog(TdcLocateDlg* dialog) {
  if (OnInitDialog) OnInitDialog(dialog);
}

bool TdcLocateDialog::Execute() {
  TDataSet* dataSet = GetPrimaryDataSet();
  if (!dataSet || !dataSet->Active()) {
    MessageDlg(QStringLiteral("DataSource does not reference an active DataSet"), mtError, mbOK);
    return false;
  }
  TdcLocateDlg form(nullptr);
  // Both pointers must be set before ShowModal: FormShow takes the options from LocateDialog, and
  // RunSearch passes DataSet to the engine unchecked.
  form.LocateDialog = this;
  form.DataSet = dataSet;
  // Set before the items are added. With fsSortByFieldNo the entries keep the order of the data
  // set's Fields, replacing the sorted list the form's constructor asks for.
  form.FieldNameComboBox->SetSorted(sortFields_ == fsSortByFieldName);
  (defaultButton_ == dbFindNext ? form.NextButton : form.FirstButton)->SetDefault(true);
  (defaultButton_ == dbFindNext ? form.FirstButton : form.NextButton)->SetDefault(false);
  for (const TField* field : *dataSet->Fields())
    if (IsListedField(field, fieldSelection_)) form.FieldNameComboBox->Items()->Add(ListEntry(field));
  // The last value comes back only together with its field: if the data set has no field of that
  // name, both stay unset.
  const TField* lastField = dataSet->FindField(searchField_);
  if (lastField) {
    form.SearchValue->SetText(lastSearchValue_);
    form.FieldNameComboBox->SetItemIndex(form.FieldNameComboBox->Items()->IndexOf(ListEntry(lastField)));
  }
  form.CaseSensitiveCheckBox->SetChecked(caseSensitive_);
  form.SelectMatchType(matchType_);
  form.SetCaption(caption_);

  // RunSearch sets mrOk only for a match under ldoCloseOnMatch. Without that option a session that
  // found records still returns false, unless a handler sets the result itself.
  const bool confirmed = form.ShowModal() == mrOk;
  // FormShow stored the address of this local form, which is gone once Execute returns.
  form_ = nullptr;
  // The choices are kept however the dialog was closed, so a cancelled run also changes what the
  // next one starts with.
  matchType_ = form.SelectedMatchType();
  caseSensitive_ = form.CaseSensitiveCheckBox->Checked();
  lastSearchValue_ = form.SearchValue->GetText();
  searchField_ = FieldByDisplayLabel(dataSet, form.FieldNameComboBox->GetText());
  return confirmed;
}

// --- TdcLocateDlg ---

TdcLocateDlg::TdcLocateDlg(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(212);
  SetClientHeight(238);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  Font()->SetHeight(-11);
  Font()->SetStyle(TFontStyles(fsBold));

  // Coordinates count from the parent given as second argument: the edit at 12, 17 lies inside the
  // group placed at 4, 4.
  FieldValueGroup = PlaceDialogControl<TGroupBox>(this, this, 4, 4, 201, 45);
  FieldValueGroup->SetCaption(QStringLiteral("Field &Value"));
  SearchValue = PlaceDialogControl<TEdit>(this, FieldValueGroup, 12, 17, 181, 20);
  SearchTypeGroup = PlaceDialogControl<TGroupBox>(this, this, 4, 52, 201, 101);
  SearchTypeGroup->SetCaption(QStringLiteral("&Search Type"));
  CaseSensitiveCheckBox = PlaceDialogControl<TCheckBox>(this, SearchTypeGroup, 12, 16, 181, 21);
  CaseSensitiveCheckBox->SetCaption(QStringLiteral("&Case-sensitive"));
  // Two pixels high and lowered, the panel serves as a dividing line between the check box and the
  // radio buttons.
  Panel1 = PlaceDialogControl<TPanel>(this, SearchTypeGroup, 1, 38, 200, 2);
  Panel1->SetBevelOuter(bvLowered);
  ExactMatchBtn = PlaceDialogControl<TRadioButton>(this, SearchTypeGroup, 12, 44, 181, 17);
  ExactMatchBtn->SetCaption(QStringLiteral("&Exact Match"));
  PartialMatchStartBtn = PlaceDialogControl<TRadioButton>(this, SearchTypeGroup, 12, 62, 181, 17);
  PartialMatchStartBtn->SetCaption(QStringLiteral("&Partial Match at Beginning"));
  // Agrees with the component's initial mtPartialMatchStart, so a form used without
  // SelectMatchType has the same default.
  PartialMatchStartBtn->SetChecked(true);
  PartialMatchAnyBtn = PlaceDialogControl<TRadioButton>(this, SearchTypeGroup, 12, 80, 181, 17);
  PartialMatchAnyBtn->SetCaption(QStringLiteral("Partial Match &Anywhere"));
  FieldsGroup = PlaceDialogControl<TGroupBox>(this, this, 4, 156, 201, 49);
  FieldsGroup->SetCaption(QStringLiteral("&Fields"));
  FieldNameComboBox = PlaceDialogControl<TComboBox>(this, FieldsGroup, 12, 20, 181, 21);
  FieldNameComboBox->SetStyle(csDropDownList);
  FieldNameComboBox->SetSorted(true);
  FirstButton = PlaceDialogControl<TButton>(this, this, 4, 209, 57, 27);
  FirstButton->SetCaption(QStringLiteral("Fi&rst"));
  NextButton = PlaceDialogControl<TButton>(this, this, 60, 209, 57, 27);
  NextButton->SetCaption(QStringLiteral("&Next"));
  NextButton->SetDefault(true);

  const int pixelsPerInch = Screen->PixelsPerInch();
  CancelBtn = CreateDialogButton(this, bkCancel);
  CancelBtn->SetTabOrder(5);
  // The button ends one pixel inside the group's right edge: at 96 dpi, 4 + 201 - 1 - 72 puts its
  // left at 132. Multiplying before dividing keeps the scale in whole numbers: at 144 dpi the size
  // is 108 by 40, the half pixel of 40.5 being dropped.
  CancelBtn->SetBounds(FieldsGroup->Left() + FieldsGroup->Width() - 1 - pixelsPerInch * 72 / 96, NextButton->Top(),
                       pixelsPerInch * 72 / 96, pixelsPerInch * 27 / 96);
  CancelBtn->SetVisible(true);
  SetActiveControl(SearchValue);

  FirstButton->OnClick = [this](TObject*) { FindFirst(); };
  NextButton->OnClick = [this](TObject*) { FindNextBtnClick(); };
  FieldNameComboBox->OnChange = [this](TObject*) { FieldNameComboBoxChange(); };
  // Enter in the list closes it rather than searching.
  FieldNameComboBox->OnEnter = [this](TObject*) { NextButton->SetDefault(false); };
  FieldNameComboBox->OnExit = [this](TObject*) { NextButton->SetDefault(true); };
  FieldNameComboBox->OnKeyDown = [this](TObject*, Word& key, TShiftState) { FieldNameComboBoxKeyDown(key); };
  OnShow = [this](TObject*) { FormShow(); };
  // Comes last, when the control pointers, which have no initializers, are set and the handlers
  // are attached.
  DoCreate();
}

// Anywhere is the remaining case, so it is also the answer if no button is checked.
TdcLocateMatchType TdcLocateDlg::SelectedMatchType() const {
  if (ExactMatchBtn->Checked()) return mtExactMatch;
  return PartialMatchStartBtn->Checked() ? mtPartialMatchStart : mtPartialMatchAny;
}

// The enum value is the array index, so the array must follow the order of TdcLocateMatchType:
// mtPartialMatchStart is 1 and picks the second button. Reordering either one alone would select
// the wrong button.
void TdcLocateDlg::SelectMatchType(TdcLocateMatchType matchType) {
  TRadioButton* buttons[] = {ExactMatchBtn, PartialMatchStartBtn, PartialMatchAnyBtn};
  buttons[matchType]->SetChecked(true);
}

// Texts and layout are settled first and FireInitDialog comes last, so an OnInitDialog handler
// sees the finished form and its changes are not overwritten.
void TdcLocateDlg::FormShow() {
  ApplyLocateTexts();
  const bool closeOnMatch = LocateDialog && LocateDialog->Options().testFlag(ldoCloseOnMatch);
  if (auto* bitmapButton = dynamic_cast<TBitBtn*>(CancelBtn); bitmapButton && !closeOnMatch) {
    TBitmap none;
    bitmapButton->SetGlyph(&none);
    bitmapButton->SetMargin(-1);
  }
  if (!LocateDialog) return;
  LocateDialog->form_ = this;
  // Swaps the two parts of the group: the radio buttons keep their step of 18 from 16 to 52, the
  // line moves to 72 and the check box to 75, where its height of 21 ends at 96, within the
  // group's 101.
  if (LocateDialog->Options().testFlag(ldoCaseSensitiveBelow)) {
    ExactMatchBtn->SetTop(16);
    PartialMatchStartBtn->SetTop(34);
    PartialMatchAnyBtn->SetTop(52);
    Panel1->SetTop(72);
    CaseSensitiveCheckBox->SetTop(75);
  }
  LocateDialog->FireInitDialog(this);
}

// Replaces the constructor's captions and font style at each show, so captions set on these
// controls beforehand are lost.
void TdcLocateDlg::ApplyLocateTexts() {
  const TdcLocateDialogIntl* texts = GlobalIntl()->LocateDialog();
  Font()->SetStyle(GlobalIntl()->DialogFontStyle());
  FieldValueGroup->SetCaption(texts->FieldValueLabel);
  SearchTypeGroup->SetCaption(texts->SearchTypeLabel);
  CaseSensitiveCheckBox->SetCaption(texts->CaseSensitiveLabel);
  ExactMatchBtn->SetCaption(texts->MatchExactLabel);
  PartialMatchStartBtn->SetCaption(texts->MatchStartLabel);
  PartialMatchAnyBtn->SetCaption(texts->MatchAnyLabel);
  FieldsGroup->SetCaption(texts->FieldsLabel);
  FirstButton->SetCaption(texts->BtnFirst);
  NextButton->SetCaption(texts->BtnNext);
  const bool closeOnMatch = LocateDialog && LocateDialog->Options().testFlag(ldoCloseOnMatch);
  // When matches leave the form open, the button merely ends the session, hence Close instead of
  // Cancel.
  CancelBtn->SetCaption(closeOnMatch ? texts->BtnCancel : texts->BtnClose);
  SearchValue->SetHint(texts->FieldValueHint);
  CaseSensitiveCheckBox->SetHint(texts->CaseSensitiveHint);
  ExactMatchBtn->SetHint(texts->MatchExactHint);
  PartialMatchStartBtn->SetHint(texts->MatchStartHint);
  PartialMatchAnyBtn->SetHint(texts->MatchAnyHint);
  FirstButton->SetHint(texts->BtnFirstHint);
  NextButton->SetHint(texts->BtnNextHint);
  FieldNameComboBox->SetHint(texts->FieldNameHint);
}

void TdcLocateDlg::FindFirst() { RunSearch(true); }

void TdcLocateDlg::FindNextBtnClick() { RunSearch(false); }

void TdcLocateDlg::RunSearch(bool fromFirst) {
  const QString fieldName = FieldByDisplayLabel(DataSet, FieldNameComboBox->GetText());
  // With no field to search, the press does nothing and shows no message.
  if (fieldName.isEmpty()) return;
  const bool useLocate = LocateDialog && LocateDialog->UseLocateMethod();
  // A miss leaves the data set on the record it was on. Pressing Next on the last of three
  // matching records therefore reports no more matches and stays there.
  if (!FindFieldValue(fromFirst, DataSet, fieldName, SearchValue->GetText(), SelectedMatchType(),
                      CaseSensitiveCheckBox->Checked(), useLocate)) {
    const TdcUserMessagesIntl* messages = GlobalIntl()->UserMessages();
    MessageDlg(fromFirst ? messages->LocateNoMatches : messages->LocateNoMoreMatches, mtInformation, mbOK);
    return;
  }
  // Only a match may close the form; after a miss it stays open for another try.
  if (LocateDialog && LocateDialog->Options().testFlag(ldoCloseOnMatch)) SetModalResult(mrOk);
}

void TdcLocateDlg::FieldNameComboBoxChange() {
  if (!LocateDialog || !LocateDialog->Options().testFlag(ldoPreserveSearchText)) SearchValue->SetText(QString());
  // While the list is open, a change may be just a step through it, so focus stays;
  // FieldNameComboBoxKeyDown moves it when Enter closes the list.
  if (!FieldNameComboBox->DroppedDown()) SearchValue->SetFocus();
  // The handler receives the label shown in the list, not the field name.
  if (LocateDialog && LocateDialog->OnSelectField) LocateDialog->OnSelectField(this, FieldNameComboBox->GetText());
}

void TdcLocateDlg::FieldNameComboBoxKeyDown(Word& key) {
  // Other keys, and Enter on a closed list, are left to the combo box.
  if (key != VK_RETURN || !FieldNameComboBox->DroppedDown()) return;
  FieldNameComboBox->SetDroppedDown(false);
  SearchValue->SetFocus();
}
