// The band type chooser for a new band (TbrBandTypesForm, "插入新 band"),
// which offers once only the types a page may hold once, and the group
// header's condition (TbrGroupEditorForm, "分组").
#pragma once

#include "platform/ui/core/form.h"

#include <array>

class TButton;
class TGroupBox;
class TRadioButton;
class TbrBandView;
class TbrComboEdit;
class TbrPage;

class TbrBandTypesForm : public TForm {
public:
  static constexpr int OfferedTypes = 22;  // every type but "none"

  explicit TbrBandTypesForm(TComponent* owner);

  // Set by the caller before showing: the page gets the band, and whether a
  // sub-report object shows it.
  TbrPage* Page = nullptr;
  bool InSubReportPage = false;
  int ChosenBandType = 0;

  TGroupBox* GroupBox1;
  std::array<TRadioButton*, OfferedTypes> Buttons{};
  TButton* OkBtn;
  TButton* CancelBtn;

  // Lays the buttons out, enables those the page may still take and selects the first.
  void FormShow(TObject* sender);
  static bool TypeAllowed(int type, const TbrPage* page, bool inSubReportPage);
};

class TbrGroupEditorForm : public TForm {
public:
  explicit TbrGroupEditorForm(TComponent* owner);

  TGroupBox* GroupBox1;
  TbrComboEdit* Edit1;
  TButton* OkBtn;
  TButton* CancelBtn;

  TModalResult EditGroupCondition(TbrBandView* band);
};
