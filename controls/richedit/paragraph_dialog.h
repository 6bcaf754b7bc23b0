// TdcRichParagraphDialog: the window of ExecuteParagraphDialog, showing the
// caret paragraph's indents, spacing and alignment in the control's
// MeasurementUnits. OK checks every distance (the first wrong one takes the
// focus and the window stays); an empty indent or spacing box counts as 0.
#pragma once

#include "platform/ui/core/form.h"

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TdcCustomRichEdit;
class TdcDBComboBox;

class TdcRichParagraphDialog : public TForm {
public:
  // Filled from richEdit's caret paragraph.
  TdcRichParagraphDialog(TComponent* owner, TdcCustomRichEdit* richEdit);
  ~TdcRichParagraphDialog() override;

  // Writes the entries into the caret paragraph.
  void Apply();

  TdcDBComboBox* AlignmentCombo;
  TLabel* Label4;
  TGroupBox* IndentationGroup;
  TEdit* LeftEdit;
  TEdit* RightEdit;
  TEdit* FirstLineEdit;
  TGroupBox* SpacingGroup;
  TEdit* BeforeParagraphEdit;
  TEdit* AfterParagraphEdit;
  TComboBox* LineSpacingComboBox;
  TEdit* WithinParagraphEdit;
  TButton* OKBtn;
  TButton* CancelBtn;

  void OKClick();
  void LineSpacingComboBoxClick();
  void LineSpacingComboBoxChange();
  void WithinParagraphEditKeyPress(QChar& key);

private:
  void BuildControls();
  void ShowParagraph();

  TdcCustomRichEdit* richEdit_;
};
