// TdcCheckBox: the family's owner-drawn check box. Bound to a field of any
// type it shows checked, unchecked or grayed through lists of accepted
// values (';'-separated, trimmed, compared case-blind; the first item of a
// list is the one written), a Boolean field by its value, and
// NullAndBlankState for a null field, a text in neither list or a closed
// data set. It can show a caption that follows its state (DynamicCaption).
// The chain is TdcCustomCheckBox (drawing, keys, mouse) -> TdcDBCustomCheckBox
// (field binding) -> TdcCheckBox (published).
#pragma once

#include "controls/edit/owner_drawn_button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/db_controls/data_aware_control.h"

class TdcCustomCheckBox : public TdcOwnerDrawnButton {
public:
  explicit TdcCustomCheckBox(TComponent* owner);
  ~TdcCustomCheckBox() override;

  // --- State ---
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState value);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }
  // Unchecked -> grayed (with AllowGrayed) or checked, checked -> unchecked,
  // grayed -> checked; fires OnClick.
  virtual void Toggle();

  // --- Values and captions ---
  const QString& ValueChecked() const { return valueChecked_; }
  void SetValueChecked(const QString& value);
  const QString& ValueUnchecked() const { return valueUnchecked_; }
  void SetValueUnchecked(const QString& value);
  // Read as ValueChecked or ValueUnchecked while empty.
  QString GetDisplayValueChecked() const;
  void SetDisplayValueChecked(const QString& value);
  QString GetDisplayValueUnchecked() const;
  void SetDisplayValueUnchecked(const QString& value);
  // The caption is the display value of the state (empty for grayed).
  bool DynamicCaption() const { return dynamicCaption_; }
  void SetDynamicCaption(bool value);
  TCheckBoxState NullAndBlankState() const { return nullAndBlankState_; }
  void SetNullAndBlankState(TCheckBoxState value);

  // --- Look (Images: 0 unchecked, 1 checked, 2 grayed) ---
  bool ShowText() const { return showText_; }
  void SetShowText(bool value);
  bool CenterTextVertically() const { return centerTextVertically_; }
  void SetCenterTextVertically(bool value);
  // The mark's rectangle in the client area: 13 x 13, or the images' size.
  TRect GetCheckRect() const;

  // The user changed the value since it was last read (bound boxes).
  bool Modified() const { return modified_; }

protected:
  // The state to show while painting a copy (the field's for bound boxes).
  virtual TCheckBoxState GetDisplayState() const { return state_; }
  virtual void DataChanged() {}
  virtual int CheckOffset() const { return 0; }
  // Hooks the grid's expand button changes: the caption shown, whether the
  // client area is filled, the marks' images, whether the mark shows, where
  // it sits (1 left, 2 centre, 0 right), extra caption flags and the frame
  // behind an image mark.
  // With DynamicCaption a copy shows the display value of the state it shows.
  virtual QString GetCaptionText() const;
  virtual bool FillsBackground() const { return true; }
  virtual TImageList* GetImages() const { return Images(); }
  virtual bool HideCheckMark() const { return false; }
  virtual int CheckPosition() const { return Alignment() == taRightJustify ? 1 : 0; }
  virtual unsigned TextFormatFlags() const { return 0; }
  virtual void PaintImageFrame(TCanvas*, const TRect&, bool /*pushed*/) {}
  // The side the caption keeps inside its area (taRightJustify: the right).
  TLeftRight TextAlignment() const { return textAlignment_; }
  void SetTextAlignment(TLeftRight value);
  void SetModified(bool value) { modified_ = value; }
  void Pressed() override { Toggle(); }
  void Paint() override;
  TColor TextColor() const override { return copyTextColor_; }

private:
  TRect TextRect(TCanvas* canvas, const QString& measured) const;
  bool GridHighlighted() const;
  void PaintCheckMark(TCanvas* canvas);
  void PaintCaption(TCanvas* canvas, TColor background);
  void ApplyDynamicCaption();

  QString valueChecked_ = QStringLiteral("True");
  QString valueUnchecked_ = QStringLiteral("False");
  QString displayValueChecked_;
  QString displayValueUnchecked_;
  TCheckBoxState state_ = cbUnchecked;
  TCheckBoxState nullAndBlankState_ = cbUnchecked;
  TLeftRight textAlignment_ = taLeftJustify;
  bool allowGrayed_ = false;
  bool dynamicCaption_ = false;
  bool showText_ = true;
  bool centerTextVertically_ = true;
  bool modified_ = false;
  TColor copyTextColor_ = clNone;
};

class TdcDBCustomCheckBox : public TDataAwareControl<TdcCustomCheckBox> {
public:
  explicit TdcDBCustomCheckBox(TComponent* owner);
  ~TdcDBCustomCheckBox() override;

  // The state the field's value means.
  TCheckBoxState ReadCheckState() const;
  // Writes the state: grayed clears the field, a Boolean field takes
  // Checked, any other the first item of the matching value list.
  void WriteCheckState();

  void Toggle() override;

protected:
  TCheckBoxState GetDisplayState() const override { return ReadCheckState(); }
  void DataChanged() override;
  // Bound without a field shows NullAndBlankState at once.
  void DataSourceChanged() override { DataChanged(); }
  void DataFieldChanged() override { DataChanged(); }
  void KeyPress(QChar& key) override;
  void DoEnter() override;
  void CMExit(TMessage& message) override;
};

class TdcCheckBox : public TdcDBCustomCheckBox {
public:
  using TdcDBCustomCheckBox::TdcDBCustomCheckBox;
};

// The ';'-separated items of a value list, trimmed of blanks.
QStringList CheckBoxValueItems(const QString& list);
