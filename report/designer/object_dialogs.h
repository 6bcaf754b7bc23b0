// The small dialogs around one report object: the conditional highlight of a
// text object (TbrHilightForm, "条件高亮度"), the object's tag
// (TbrAttrEditorForm, "对象tag") and its designer restrictions
// (TbrRestrictionsForm, "对象限定"). The designer presets the highlight and
// restrictions dialogs and reads them back after OK; the tag editor writes
// the tag itself.
#pragma once

#include "platform/ui/core/form.h"
#include "platform/ui/graphics/color.h"

#include <array>
#include <cstdint>

class TBitBtn;
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
class TbrComboEdit;
class TbrView;

// The background that lets the page show through.
constexpr TColor HighlightTransparent = 0x1FFFFFFF;

class TbrHilightForm : public TForm {
public:
  explicit TbrHilightForm(TComponent* owner);

  TColor HighlightFontColor = 0;
  TColor HighlightBackColor = HighlightTransparent;
  TLabel* Label1;
  TbrComboEdit* Edit1;  // the condition
  TGroupBox* FontGroup;
  TBitBtn* FontColorBtn;
  TCheckBox* CB1;  // bold
  TCheckBox* CB2;  // italic
  TCheckBox* CB3;  // underline
  TGroupBox* BackGroup;
  TRadioButton* RB1;  // transparent
  TRadioButton* RB2;  // another colour
  TBitBtn* BackColorBtn;
  TButton* OkBtn;
  TButton* CancelBtn;

  // Colour glyphs and the background choice, from the two colours.
  void FormShow(TObject* sender);
  void RBClick();

private:
  void ChooseColor(TColor& color);
  void UpdateGlyphs();
};

// The tag text; OK stores it into the object (one undo step).
class TbrAttrEditorForm : public TForm {
public:
  explicit TbrAttrEditorForm(TComponent* owner);

  TbrComboEdit* Edit1;
  TButton* OkBtn;
  TButton* CancelBtn;

  TModalResult EditObjectTag(TbrView* object);

private:
  void InsertExpression();
};

class TbrRestrictionsForm : public TForm {
public:
  explicit TbrRestrictionsForm(TComponent* owner);

  // CB1-CB7: bits 1, 2, 4 ... 64 of the restrictions.
  std::array<TCheckBox*, 7> CB;
  TButton* OkBtn;
  TButton* CancelBtn;

  void SetRestrictions(std::uint16_t bits);
  std::uint16_t Restrictions() const;
};
