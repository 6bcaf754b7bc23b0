// TbrFmtForm ("变量格式"): chooses how a memo displays values: a category
// (text, number, date, time, Boolean), a kind within it, the decimals and
// decimal separator of numbers, or a custom pattern; it edits the display
// format word and pattern of report/engine/display_format.h.
#pragma once

#include "platform/ui/core/form.h"

#include <QtCore/QString>
#include <cstdint>

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;

class TbrFmtForm : public TForm {
public:
  explicit TbrFmtForm(TComponent* owner);

  // Set before showing, read back after mrOk.
  std::int32_t FormatCode = 0;
  QString FormatString;

  TGroupBox* GroupBox1;
  TListBox* CatLB;
  TListBox* TypeLB;
  TLabel* Label1;
  TEdit* DecEdit;
  TLabel* Label2;
  TEdit* SplEdit;
  TLabel* Label3;
  TEdit* FormatEdit;
  TButton* Button1;
  TButton* Button2;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void CatLBClick(TObject* sender);
  void TypeLBClick(TObject* sender);
  void SplEditEnter(TObject* sender);
  // With mrOk: packs the choice into FormatCode (and FormatString for a custom kind).
  void FormDeactivate(TObject* sender);

private:
  void UpdateControls();
  // The word the controls show, packed.
  std::int32_t ChosenWord() const;

  std::int32_t shownWord_ = 0;
};
