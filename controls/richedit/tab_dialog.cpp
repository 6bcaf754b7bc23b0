// The tab dialog: the list of positions, Set, Clear, Clear All, Enter in
// the position box, and applying the list.
#include "controls/richedit/tab_dialog.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/foundation/text_scan.h"
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/dialog_layout.h"
#include "controls/richedit/measure_units.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/list_box.h"

#include <algorithm>

TdcRichTabDialog::TdcRichTabDialog(TComponent* owner, TdcCustomRichEdit* richEdit)
    : TForm(owner), richEdit_(richEdit) {
  SetName(QStringLiteral("dcRichTabDialog"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(257);
  SetClientHeight(192);
  // The list box is created in here, so this must come before the loop that fills it with the
  // paragraph's tabs.
  BuildControls();
  const TdcMeasurementUnits units = richEdit_->MeasurementUnits();
  for (int twips : richEdit_->GetParagraphFormat().tabs)
    ListBox1->Items()->Add(FormatMeasure(TwipsToMeasure(twips, units), units));
}

TdcRichTabDialog::~TdcRichTabDialog() = default;

void TdcRichTabDialog::BuildControls() {
  TdcRichEditTabDlg* texts = GlobalIntl()->RichEdit()->TabDialog();
  SetCaption(texts->TabDlgCaption);
  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetParent(this);
  GroupBox1->SetBounds(8, 6, 160, 178);
  GroupBox1->SetCaption(texts->TabGroupBoxCaption);
  Edit1 = new TEdit(this);
  Edit1->SetParent(GroupBox1);
  Edit1->SetBounds(8, 18, 144, 21);
  Edit1->OnEnter = [this](TObject*) { Edit1Enter(); };
  Edit1->OnExit = [this](TObject*) { Edit1Exit(); };
  Edit1->OnKeyPress = [this](TObject*, QChar& key) { Edit1KeyPress(key); };
  ListBox1 = new TListBox(this);
  ListBox1->SetParent(GroupBox1);
  ListBox1->SetBounds(8, 44, 144, 96);
  ListBox1->SetMultiSelect(true);
  // The form is passed as owner while the parent varies, so one helper serves both the buttons
  // inside the group box and Clear All, which sits on the form itself.
  const auto button = [this](TWinControl* parent, const QString& caption, int left, int top, int width) {
    auto* made = new TButton(this);
    made->SetParent(parent);
    made->SetCaption(caption);
    made->SetBounds(left, top, width, 25);
    return made;
  };
  Button1 = button(GroupBox1, texts->SetTabButtonCaption, 8, 146, 68);
  Button1->OnClick = [this](TObject*) { SetButtonClick(); };
  Button2 = button(GroupBox1, texts->ClearTabButtonCaption, 84, 146, 68);
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  OKButton = AddOKButton(this, 176, 12, 73);
  OKButton->OnClick = [this](TObject*) { OKButtonClick(); };
  Button3 = AddCancelButton(this, 176, 44, 73);
  Button4 = button(this, texts->ClearAllButtonCaption, 176, 92, 73);
  Button4->OnClick = [this](TObject*) { Button4Click(); };

  if (richEdit_->HasEditorOption(reoShowHints)) {
    const std::pair<TControl*, QString> hints[] = {{Edit1, texts->TabPositionEditHint},
                                                   {ListBox1, texts->ListBoxHint},
                                                   {Button1, texts->SetButtonHint},
                                                   {Button2, texts->ClearButtonHint},
                                                   {Button4, texts->ClearAllButtonHint}};
    for (const auto& [control, hint] : hints) {
      control->SetHint(hint);
      control->SetShowHint(true);
    }
  }
}

bool TdcRichTabDialog::IsSettable(const QString& text) const {
  // Blank text is refused before the distance check. SetButtonClick and OKButtonClick both rely on
  // this test, so the two accept the same entries.
  return !text.trimmed().isEmpty() && IsValidDistance(text, richEdit_->MeasurementUnits(), 0);
}

void TdcRichTabDialog::SetButtonClick() {
  const QString text = Edit1->Text();
  if (!IsSettable(text)) return;
  const TdcMeasurementUnits units = richEdit_->MeasurementUnits();
  // The text has passed IsSettable by now, and the unit must come off before the number is
  // converted.
  const double value = StrToFloat(StripMeasureUnits(text));
  const QString formatted = FormatMeasure(value, units);
  TStrings* items = ListBox1->Items();
  // Duplicates are compared in their formatted form, so two spellings that format alike count as
  // one position. A duplicate leaves the list and the typed text as they were.
  if (items->IndexOf(formatted) >= 0) return;
  // The new position goes in front of the first larger one, which keeps an ascending list
  // ascending: 3 put into 1, 2, 4 stops at index 2 and gives 1, 2, 3, 4.
  int at = 0;
  while (at < items->Count() && StrToFloat(StripMeasureUnits(items->Get(at))) <= value) ++at;
  items->Insert(at, formatted);
  Edit1->SetText(QString());
}

void TdcRichTabDialog::Button2Click() {
  // Going from the end keeps the remaining indexes valid, because a deletion shifts only the rows
  // after it. Counting upwards with rows 1 and 2 selected, deleting row 1 would move the other to
  // index 1 and the loop would pass it by.
  for (int i = ListBox1->Items()->Count() - 1; i >= 0; --i)
    if (ListBox1->Selected(i)) ListBox1->Items()->Delete(i);
}

void TdcRichTabDialog::Button4Click() { ListBox1->Items()->Clear(); }

void TdcRichTabDialog::OKButtonClick() {
  // A position still in the box is added before closing, so typing a value and pressing OK is
  // enough. Text that is not a valid position keeps the dialog open and returns the focus to the
  // box; a duplicate adds nothing but still closes it.
  if (!Edit1->Text().trimmed().isEmpty()) {
    if (!IsSettable(Edit1->Text())) {
      Edit1->SetFocus();
      return;
    }
    SetButtonClick();
  }
  SetModalResult(mrOk);
}

// Enter in the box sets the position rather than pressing OK.
void TdcRichTabDialog::Edit1Enter() { OKButton->SetDefault(false); }
// Outside the box, Enter presses OK again.
void TdcRichTabDialog::Edit1Exit() { OKButton->SetDefault(true); }

void TdcRichTabDialog::Edit1KeyPress(QChar& key) {
  if (key != u'\r') return;
  // Clearing the character marks the key as handled, so the edit box does not process the Enter
  // itself.
  key = QChar();
  // Enter in an empty box confirms the dialog. A box holding just spaces is not empty here and
  // goes to SetButtonClick, which ignores it.
  if (Edit1->Text().isEmpty()) OKButtonClick();
  else SetButtonClick();
}

void TdcRichTabDialog::Apply() {
  const TdcMeasurementUnits units = richEdit_->MeasurementUnits();
  QList<int> tabs;
  TStrings* items = ListBox1->Items();
  // Positions past kMaxParagraphTabs are dropped from the end of the list, which in an ascending
  // list means the largest. The twips come from the text shown in the list, not from the values
  // the paragraph had when the dialog opened.
  for (int i = 0; i < std::min(items->Count(), kMaxParagraphTabs); ++i) tabs.append(MeasureToTwips(items->Get(i), units));
  // An empty list is sent as well, with paTabs set and a count of 0, so that Clear All followed by
  // OK reaches the paragraph.
  richEdit_->SetParagraphFormat(paTabs, QString(), 0, 0, 0, 0, tabs, static_cast<int>(tabs.size()), 0, 0, 0, false);
}

bool TdcCustomRichEdit::ExecuteTabDialog() {
  // The dialog has no owner and lives on the stack, so Apply must read its list before this
  // function returns. Leaving it without OK never calls Apply, and the paragraph keeps its tabs.
  TdcRichTabDialog dialog(nullptr, this);
  if (dialog.ShowModal() != mrOk) return false;
  dialog.Apply();
  return true;
}
