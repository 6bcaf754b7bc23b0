// TCustomNumEdit: a combo edit holding a floating value. While the user edits
// it, it shows the value as a plain number that can only be typed as a valid
// number (with DecimalPlaces 0, a whole one: no decimal point), and a text
// brought in another way (a paste, the context menu, a drop) that typing
// could not give is refused whole, as a key is; deleting characters may
// leave the start of a number ("1e", "-"), and a long run of digits may
// make a number too large to hold, either of which leaving the edit refuses
// with EInvalidNumberText; otherwise
// it paints the value in its DisplayFormat. It keeps the value within an
// optional range. TCurrencyEdit is the published kind with
// no button and the locale's currency format: the application's quantity,
// price and amount fields, which rely on GetValue, SetValue, SetText and
// OnChange.
//
// Rules the callers rely on:
//  1. GetValue re-reads the edit text: the value comes back rounded to
//     DecimalPlaces and clamped to the range, and it never raises (a text
//     that is not a number, a lone sign included, reads as MinValue).
//  2. The edit text of a value rounds through the platform's FormatFloat,
//     which rounds halves of the 15-digit decimal value away from zero. A
//     value only rounds when SetValue is given more places than
//     DecimalPlaces. A typed or pasted text stays the edit text, entered
//     and left, until the value is set again or the range clamps the
//     number it reads (the bound shows instead): leaving the edit never
//     changes what it shows, and a caller's refusal can name it as typed.
//     The display text shows it as typed unless the display shows its
//     number digit for digit: never rounded (more digits than a value
//     holds, or decimals beyond the places the format shows), nor in an
//     exponent that was not typed.
//  3. Leaving the edit runs OnExit before the display text comes back; an
//     OnExit that raises refuses the exit as CheckOnExit does: the focus
//     stays and the text is selected.
#pragma once

#include "extcontrols/combo_edit.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QString>
#include <memory>

class TCanvas;
class TCustomNumEdit;

// A number edit left with a text that is no number, or a number too large
// for a floating value (TooLarge): the edit keeps the focus with the text
// selected. Callers word the refusal naming Text() and the field Edit()
// stands for.
class EInvalidNumberText : public EConvertError {
public:
  EInvalidNumberText(const TCustomNumEdit* edit, const QString& text, bool tooLarge);
  const TCustomNumEdit* Edit() const { return edit_; }
  const QString& Text() const { return text_; }
  bool TooLarge() const { return tooLarge_; }

private:
  const TCustomNumEdit* edit_;
  QString text_;
  bool tooLarge_;
};

class TCustomNumEdit : public TCustomComboEdit {
public:
  explicit TCustomNumEdit(TComponent* owner);
  ~TCustomNumEdit() override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool BeepOnError() const { return beepOnError_; }
  void SetBeepOnError(bool value);
  bool CheckOnExit() const { return checkOnExit_; }
  void SetCheckOnExit(bool value) { checkOnExit_ = value; }
  int DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(int value);
  const QString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& value);
  bool FormatOnEditing() const { return formatOnEditing_; }
  void SetFormatOnEditing(bool value);
  // MinValue = MaxValue: no range. MaxValue < MinValue: only the bound that
  // is not 0 applies (neither when both are non-zero).
  double MinValue() const { return minValue_; }
  void SetMinValue(double value);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  bool ZeroEmpty() const { return zeroEmpty_; }
  void SetZeroEmpty(bool value);
  double Value() { return GetValue(); }
  double GetValue();
  // GetValue for a caller that stores the value: a text that is no number
  // raises EInvalidNumberText, the focus on the edit and its text selected,
  // as leaving the edit does (a click that takes no focus skips the exit).
  double CheckedValue();
  // Stores the value clamped to the range and shows it.
  void SetValue(double value);
  // Converts (raising EConvertError on a text that is not a number, leaving
  // the value as it was), clamps, stores and shows.
  void SetText(const QString& value) override;
  bool InEditMode() const { return inEditMode_; }

  // The number brought into the range; with raise, a changed number raises
  // ERangeError "Value must be between <min> and <max>" instead.
  double CheckValueRange(double value, bool raise) const;
  // The value in DisplayFormat, as painted while the edit is not edited
  // (the typed text where the display would not show it: rule 2).
  QString FormatDisplayText() const;
  // True while the edit text is one the user typed or pasted (rule 2).
  bool HoldsTypedText() const { return holdsTypedText_; }
  // The empty text: Value becomes 0, or the clamped 0.
  void Clear();
  void Reset() override;

protected:
  virtual void ShowValue();
  virtual QString DefaultDisplayFormat() const;
  virtual bool AcceptsKey(QChar key);
  // True for an edit text typing could give: a number within DecimalPlaces,
  // not negative where the range is.
  bool AcceptsText(const QString& text) const;
  virtual void PassBeepToPopup();
  // Puts thousands separators into the edit text while typing (FormatOnEditing).
  void RegroupEditText();
  // The edit text's value, clamped; raises EInvalidNumberText when it is not a number.
  void ReadEditValue();

  TBitmap* DefaultButtonGlyph() override;
  // A pop-up without a value (a failed calculation) changes nothing.
  bool PopupMayAccept(Variant& value) override;
  int DefaultNumGlyphs() const override { return 2; }
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void Change() override;
  void WMPaint(TMessage& message) override;
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void Dispatch(TMessage& message) override;

  double value_ = 0;
  QString displayFormat_;

private:
  void SetEditMode(bool value);
  // The edit text ShowValue writes for value.
  QString EditTextOf(double value) const;
  // False for a normalised number text with more decimal places than DecimalPlaces.
  bool FitsDecimalPlaces(const QString& number) const;
  // The edit text's number, not clamped; raises EInvalidNumberText.
  double EditTextNumber() const;
  void WMPaste(TMessage& message);
  // Writes the edit text under the regrouping guard's control.
  void WriteEditText(const QString& text);
  // Puts back the last text the rules took, selected and focused, with a beep.
  void RefuseNewText();
  // A refused text stays selected in the edit, which keeps or takes the focus.
  void KeepFocusOnRefusal();

  TAlignment alignment_ = taRightJustify;
  double minValue_ = 0;
  double maxValue_ = 0;
  QString acceptedText_;
  int decimalPlaces_ = 2;
  bool beepOnError_ = true;
  bool checkOnExit_ = false;
  bool zeroEmpty_ = true;
  bool formatOnEditing_ = false;
  bool inEditMode_ = false;
  bool regrouping_ = false;
  bool holdsTypedText_ = false;
};

class TCurrencyEdit : public TCustomNumEdit {
public:
  explicit TCurrencyEdit(TComponent* owner);

protected:
  QString DefaultDisplayFormat() const override;
};
