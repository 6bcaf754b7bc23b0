// TbrPreviewSearchForm: the preview's find dialog: the text to find, whether
// case counts, and whether to start at the first or the current page.
#pragma once

#include "platform/ui/core/form.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;

class TbrPreviewSearchForm : public TForm {
public:
  explicit TbrPreviewSearchForm(TComponent* owner);

  TLabel* Label1;
  TEdit* Edit1;
  TGroupBox* GroupBox1;
  TCheckBox* CB1;  // case sensitive
  TGroupBox* GroupBox2;
  TRadioButton* RB1;  // from the first page
  TRadioButton* RB2;  // from the current page
  TButton* Button1;
  TButton* Button2;

private:
  void FormActivate();
};
