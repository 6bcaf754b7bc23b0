// TdcRichTabDialog: the window of ExecuteTabDialog, listing the caret
// paragraph's tab stops in the control's MeasurementUnits. Set adds a
// position of 0 to 22 inches in numeric order, once per formatted text; OK
// applies the first kMaxParagraphTabs entries. A position Set refuses also
// keeps OK from closing, with the focus on the box.
#pragma once

#include "platform/ui/core/form.h"

class TButton;
class TEdit;
class TGroupBox;
class TListBox;
class TdcCustomRichEdit;

class TdcRichTabDialog : public TForm {
public:
  TdcRichTabDialog(TComponent* owner, TdcCustomRichEdit* richEdit);
  ~TdcRichTabDialog() override;

  // Writes the listed positions into the caret paragraph.
  void Apply();

  TGroupBox* GroupBox1;
  TEdit* Edit1;
  TListBox* ListBox1;
  TButton* Button1;  // Set
  TButton* Button2;  // Clear
  TButton* OKButton;
  TButton* Button3;  // Cancel
  TButton* Button4;  // Clear All

  void SetButtonClick();
  void Button2Click();
  void Button4Click();
  void OKButtonClick();
  void Edit1Enter();
  void Edit1Exit();
  void Edit1KeyPress(QChar& key);

private:
  void BuildControls();
  // Set's check: a number of 0 to 22 inches.
  bool IsSettable(const QString& text) const;

  TdcCustomRichEdit* richEdit_;
};
