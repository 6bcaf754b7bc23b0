// The paragraph dialog: filling it from the caret paragraph, the spacing
// rule's "At" box, the check on OK, and applying the entries.
#include "controls/richedit/paragraph_dialog.h"

#include "controls/edit/combo_box.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/dialog_layout.h"
#include "controls/richedit/measure_units.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"

#include <cmath>

namespace {

// Runs a modal window for editing one paragraph format. The constructor builds the controls and
// then fills them from the rich edit; while the window is open, handlers keep the line spacing
// rule and its value box in step, and OKClick closes it only when the distances pass. Apply then
// reads the same boxes back, converts them to twips and hands everything to the rich edit in one
// call. Showing and reading both use the units the rich edit reports, so a distance shown can be
// parsed again.
TdcRichEditParagraphDlg* ParagraphTexts() { return GlobalIntl()->RichEdit()->ParagraphDialog(); }

// The spacing rule's entry: 5 is "Multiple", 0 to 2 take no "At" value.
constexpr int kMultipleEntry = 5;

}  // namespace

// The boxes must exist before ShowParagraph writes to them, so the two calls keep this order.
// richEdit must not be null, since both calls use it, and it has to outlive the window.
TdcRichParagraphDialog::TdcRichParagraphDialog(TComponent* owner, TdcCustomRichEdit* richEdit)
    : TForm(owner), richEdit_(richEdit) {
  SetName(QStringLiteral("dcRichParagraphDialog"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(331);
  SetClientHeight(229);
  BuildControls();
  ShowParagraph();
}

TdcRichParagraphDialog::~TdcRichParagraphDialog() = default;

void TdcRichParagraphDialog::BuildControls() {
  TdcRichEditParagraphDlg* texts = ParagraphTexts();
  SetCaption(texts->ParagraphDlgCaption);

  IndentationGroup = new TGroupBox(this);
  IndentationGroup->SetParent(this);
  IndentationGroup->SetBounds(8, 6, 154, 104);
  IndentationGroup->SetCaption(texts->IndentationGroupBoxCaption);
  LeftEdit = AddLabelledEdit(IndentationGroup, texts->LeftEditCaption, 10, 76, 20, 68);
  RightEdit = AddLabelledEdit(IndentationGroup, texts->RightEditCaption, 10, 76, 46, 68);
  FirstLineEdit = AddLabelledEdit(IndentationGroup, texts->FirstLineEditCaption, 10, 76, 72, 68);

  SpacingGroup = new TGroupBox(this);
  SpacingGroup->SetParent(this);
  SpacingGroup->SetBounds(170, 6, 153, 128);
  SpacingGroup->SetCaption(texts->SpacingGroupCaption);
  BeforeParagraphEdit = AddLabelledEdit(SpacingGroup, texts->BeforeParagraphCaption, 10, 76, 20, 67);
  AfterParagraphEdit = AddLabelledEdit(SpacingGroup, texts->AfterParagraphCaption, 10, 76, 46, 67);
  AddLabel(SpacingGroup, texts->WithinParagraphCaption, 10, 76);
  LineSpacingComboBox = new TComboBox(this);
  LineSpacingComboBox->SetParent(SpacingGroup);
  LineSpacingComboBox->SetStyle(csDropDownList);
  LineSpacingComboBox->SetBounds(10, 94, 86, 21);
  // The order of the entries is fixed: ShowParagraph uses lineSpacingRule as the item index and
  // Apply passes the index back as the rule. Moving an entry would change the meaning of the
  // paragraph's rule.
  for (const QString& name :
       {TextOrDefault(texts->SpacingSingle, "Single"), TextOrDefault(texts->Spacing1_5, "1.5 Lines"),
        TextOrDefault(texts->SpacingDouble, "Double"), TextOrDefault(texts->SpacingAtLeast, "At least"),
        TextOrDefault(texts->SpacingExactly, "Exactly"), TextOrDefault(texts->SpacingMultiple, "Multiple")})
    LineSpacingComboBox->Items()->Add(name);
  // The box is emptied and then refilled for the new rule, so a number typed under the former rule
  // does not carry over: a factor of 1.5 must not be read as 1.5 inches.
  LineSpacingComboBox->OnSelect = [this](TObject*) {
    LineSpacingComboBoxClick();
    LineSpacingComboBoxChange();
  };
  WithinParagraphEdit = AddLabelledEdit(SpacingGroup, texts->WithinParagraphAtCaption, 102, 102, 72, 43);
  // Lines the box up with the rule list, whose top is also 94.
  WithinParagraphEdit->SetTop(94);
  WithinParagraphEdit->OnKeyPress = [this](TObject*, QChar& key) { WithinParagraphEditKeyPress(key); };

  Label4 = AddLabel(this, texts->AlignmentCaption, 8, 118);
  AlignmentCombo = new TdcDBComboBox(this);
  AlignmentCombo->SetParent(this);
  AlignmentCombo->SetStyle(csDropDownList);
  AlignmentCombo->SetBounds(8, 136, 154, 21);
  Label4->SetFocusControl(AlignmentCombo);
  AlignmentCombo->Items()->Clear();
  AlignmentCombo->Items()->Add(texts->AlignLeft);
  AlignmentCombo->Items()->Add(texts->AlignCenter);
  AlignmentCombo->Items()->Add(texts->AlignRight);
  // Justify comes last, so leaving it out does not shift the other entries. ShowParagraph and
  // Apply work with the entry's text, not its index.
  if (richEdit_->HasEditorOption(reoShowJustifyButton)) AlignmentCombo->Items()->Add(texts->AlignJustify);
  AlignmentCombo->FillPopupList();

  if (richEdit_->HasEditorOption(reoShowHints)) {
    const std::pair<TControl*, QString> hints[] = {{LeftEdit, texts->LeftEditHint},
                                                   {RightEdit, texts->RightEditHint},
                                                   {FirstLineEdit, texts->FirstLineEditHint},
                                                   {AlignmentCombo, texts->AlignmentHint}};
    for (const auto& [control, hint] : hints) {
      control->SetHint(hint);
      control->SetShowHint(true);
    }
  }

  OKBtn = AddOKButton(this, 166, 196, 75);
  OKBtn->OnClick = [this](TObject*) { OKClick(); };
  CancelBtn = AddCancelButton(this, 248, 196, 75);
}

void TdcRichParagraphDialog::ShowParagraph() {
  const TdcMeasurementUnits units = richEdit_->MeasurementUnits();
  const TdcParagraphFormat paragraph = richEdit_->GetParagraphFormat();
  // Zero steps picks eighths of an inch or twentieths of a centimetre for indents, while the
  // spacing values below keep hundredths. An indent of 500 twips is 0.35 inch and shows as
  // 0.375''.
  const auto indent = [units](int twips) { return FormatMeasureRounded(0, TwipsToMeasure(twips, units), units); };
  const auto spacing = [units](int twips) { return FormatMeasureRounded(100, TwipsToMeasure(twips, units), units); };
  // startIndent is where the first line begins and offset is how far the later lines lie beyond
  // it, so the sum is the left edge of the later lines. With 360 twips in both, the boxes show
  // 0.5'' and -0.25''.
  LeftEdit->SetText(indent(paragraph.startIndent + paragraph.offset));
  FirstLineEdit->SetText(indent(-paragraph.offset));
  RightEdit->SetText(indent(paragraph.rightIndent));

  // For version 1 the spacing controls are locked, with values that still pass OKClick and that
  // Apply reads as zero spacing and entry 0.
  if (richEdit_->RichEditVersion() == 1) {
    for (TEdit* edit : {BeforeParagraphEdit, AfterParagraphEdit}) {
      edit->SetText(QStringLiteral("0"));
      edit->SetEnabled(false);
    }
    WithinParagraphEdit->SetText(QString());
    WithinParagraphEdit->SetEnabled(false);
    LineSpacingComboBox->SetItemIndex(0);
    LineSpacingComboBox->SetEnabled(false);
  } else {
    BeforeParagraphEdit->SetText(spacing(paragraph.spaceBefore));
    AfterParagraphEdit->SetText(spacing(paragraph.spaceAfter));
    LineSpacingComboBox->SetItemIndex(paragraph.lineSpacingRule);
    // The unit of lineSpacing depends on the rule. Under Multiple it counts twentieths of a line,
    // so 30 shows as 1.5; under At least and Exactly it is a distance in twips.
    if (paragraph.lineSpacingRule == lsMultiple)
      WithinParagraphEdit->SetText(FloatToStr(paragraph.lineSpacing / 20.0));
    else if (paragraph.lineSpacingRule >= lsAtLeast)
      WithinParagraphEdit->SetText(spacing(paragraph.lineSpacing));
  }

  TdcRichEditParagraphDlg* texts = ParagraphTexts();
  switch (paragraph.alignment) {
    case Qt::AlignJustify: AlignmentCombo->SetText(texts->AlignJustify); break;
    case Qt::AlignLeft: AlignmentCombo->SetText(texts->AlignLeft); break;
    case Qt::AlignRight: AlignmentCombo->SetText(texts->AlignRight); break;
    default: AlignmentCombo->SetText(texts->AlignCenter); break;
  }
}

// Stops at the first box that fails and leaves the modal result alone, which keeps the window
// open. The checking order here decides which box gets the focus.
void TdcRichParagraphDialog::OKClick() {
  const TdcMeasurementUnits units = richEdit_->MeasurementUnits();
  for (TEdit* edit : {LeftEdit, FirstLineEdit, RightEdit, BeforeParagraphEdit, AfterParagraphEdit}) {
    if (IsValidDistance(edit->Text(), units)) continue;
    edit->SetFocus();
    return;
  }
  // Whatever the rule, text in this box must pass the distance check, so that Apply later finds
  // either a number or a blank.
  if (!WithinParagraphEdit->Text().isEmpty() && !IsValidDistance(WithinParagraphEdit->Text(), units)) {
    WithinParagraphEdit->SetFocus();
    return;
  }
  SetModalResult(mrOk);
}

void TdcRichParagraphDialog::LineSpacingComboBoxClick() { WithinParagraphEdit->SetText(QString()); }

// Gives the chosen rule a starting value: factor 1 for Multiple, nothing for the entries below At
// least, and a distance for the remaining two.
void TdcRichParagraphDialog::LineSpacingComboBoxChange() {
  const int entry = LineSpacingComboBox->ItemIndex();
  if (entry == kMultipleEntry) return WithinParagraphEdit->SetText(QStringLiteral("1"));
  if (entry < lsAtLeast) return WithinParagraphEdit->SetText(QString());
  // Twelve points, cut to two decimals of the unit.
  const TdcMeasurementUnits units = richEdit_->MeasurementUnits();
  // Twelve of the 72 points in an inch are 1/6 inch. That shows as 0.16'' or, from 0.4228, as 0.42
  // cm.
  double value = 1.0 / 6;
  if (units == muCentimeters) value *= 2.537;
  WithinParagraphEdit->SetText(FormatMeasure(std::trunc(value * 100) / 100, units));
}

// The rules below At least take no value, so typing one moves the rule to Multiple. The key itself
// is left unchanged and still reaches the box.
void TdcRichParagraphDialog::WithinParagraphEditKeyPress(QChar&) {
  if (LineSpacingComboBox->ItemIndex() < lsAtLeast) LineSpacingComboBox->SetItemIndex(kMultipleEntry);
}

// Expects boxes that OKClick has accepted, because the conversions raise on a malformed number.
void TdcRichParagraphDialog::Apply() {
  const TdcMeasurementUnits units = richEdit_->MeasurementUnits();
  const int left = DistanceToTwips(LeftEdit->Text(), units);
  const int firstLine = DistanceToTwips(FirstLineEdit->Text(), units);
  const int offset = std::min(-firstLine, left);
  const int startIndent = firstLine + left;
  const int rule = LineSpacingComboBox->ItemIndex();
  int lineSpacing = 0;
  if (rule == kMultipleEntry) {
    const QString number = StripMeasureUnits(WithinParagraphEdit->Text()).trimmed();
    // Twentieths of a line, so that 1.5 keeps its half line.
    lineSpacing = number.isEmpty() ? 0 : static_cast<int>(std::trunc(StrToFloat(number) * 20));
  } else {
    lineSpacing = DistanceToTwips(WithinParagraphEdit->Text(), units);
  }
  // The mask names all the attributes the window shows, so values the user did not touch are
  // written too, as rounded for display.
  const unsigned attributes =
      paAlignment | paOffset | paRightIndent | paStartIndent | paSpaceBefore | paSpaceAfter | paLineSpacing;
  // The after spacing is passed ahead of the before spacing. The distances are plain ints, so the
  // compiler will not notice two of them being swapped.
  richEdit_->SetParagraphFormat(attributes, AlignmentCombo->Text(), rule, lineSpacing,
                                DistanceToTwips(AfterParagraphEdit->Text(), units),
                                DistanceToTwips(BeforeParagraphEdit->Text(), units), {}, 0, startIndent,
                                DistanceToTwips(RightEdit->Text(), units), offset, false);
}

// The window is a local without an owner and is gone on return, so Apply has to run here, and only
// after mrOk. The result tells whether the entries were written.
bool TdcCustomRichEdit::ExecuteParagraphDialog() {
  TdcRichParagraphDialog dialog(nullptr, this);
  if (dialog.ShowModal() != mrOk) return false;
  dialog.Apply();
  return true;
}
