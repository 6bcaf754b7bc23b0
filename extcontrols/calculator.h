// A four-function pocket calculator: TCalculatorPanel, a panel of speed-button
// keys with a memory register and percent, square-root, reciprocal and sign
// keys, in a panel layout (with memory, OK and Cancel keys) or a compact
// pop-up layout; TPopupCalculator hosts the compact one as a combo edit's
// drop-down, showing its display in the edit and handing back the result.
//
// Operators apply left to right without precedence. The left operand is
// re-read from the display, so it carries the display's precision.
#pragma once

#include "extcontrols/popup_window.h"
#include "extcontrols/speed_button.h"
#include "platform/ui/controls/panel.h"

#include <functional>

class TFont;
class TLabel;

class TCalcButton : public TExSpeedButton {
public:
  // kind 1..28: digits 0-9, sign, decimal, / * - +, sqrt, %, 1/x, =, <-, C,
  // MP, MS, MR, MC, OK, Cancel.
  TCalcButton(TComponent* owner, int kind);
  int Kind() const { return kind_; }

protected:
  // Each kind of key has its own caption colour.
  void PaintFace(TCanvas* canvas, const TRect& rect, bool drawMark, SpeedButtonState state) override;

private:
  int kind_;
};

enum TCalcPanelLayout { clPopup, clPanel };
enum TCalcState { cstFresh, cstEntering, cstFailed };

using TCalcKeyEvent = std::function<void(TObject* Sender, QChar& Key)>;

class TCalculatorPanel : public TCustomPanel {
public:
  TCalculatorPanel(TComponent* owner, TCalcPanelLayout layout);
  ~TCalculatorPanel() override;

  const QString& DisplayText() const { return displayText_; }
  TCalcState CalcState() const { return calcState_; }
  QChar PendingOperator() const { return pendingOperator_; }
  double Operand() const { return operand_; }
  double Memory() const { return memory_; }
  // Significant digits of the display (at least 2 are used).
  int Precision() const { return precision_; }
  void SetPrecision(int value) { precision_ = value; }
  bool BeepOnCalcError() const { return beepOnCalcError_; }
  void SetBeepOnCalcError(bool value) { beepOnCalcError_ = value; }
  // A control whose text follows the display, or null.
  TControl* DisplayControl() const { return displayControl_; }
  void SetDisplayControl(TControl* value) { displayControl_ = value; }
  TLabel* MemoryLabel() const { return memoryLabel_; }

  // One key of the calculator's keyboard (digits, "." "+" "-" "*" "/" "%"
  // "=" Enter, "Q" square root, "R" reciprocal, "_" sign, Backspace, "C"
  // and Escape, Ctrl+C and Ctrl+V).
  void CalculatorKey(QChar key);
  // A typed key: pressed on its key button when there is one.
  void CalcKeyPress(QChar key);
  // The key of a typed character, or null.
  TCalcButton* FindKeyButton(QChar key) const;
  // The number in the general format with max(2, Precision) digits.
  void ShowNumber(double value);
  // 0 when failed, else the display's number.
  double DisplayValue() const;
  void ClearCalc();
  void CopyToClipboard();
  void PasteFromClipboard();
  // Sets the state and the pending operator (a pop-up taking a new value).
  void Restart();

  TNotifyEvent OnCalcError;
  TNotifyEvent OnCalcOk;
  TNotifyEvent OnCalcCancel;
  TNotifyEvent OnCalcResult;
  TNotifyEvent OnDisplayTextChange;
  TCalcKeyEvent OnCalcKey;
  TNotifyEvent OnDisplayValueChange;

protected:
  virtual void DisplayTextChanged();
  void SetDisplayText(const QString& value);
  void StartEntry();
  void ShowError();
  void UpdateMemoryMark();
  void CalcButtonClick(TObject* sender);
  void AddKey(int kind, const TPoint& position, TCalcPanelLayout layout);

private:
  void Beep() const;
  void ApplyOperator(QChar key);

  QString displayText_ = QStringLiteral("0");
  TCalcState calcState_ = cstFresh;
  QChar pendingOperator_;
  double operand_ = 0;
  double memory_ = 0;
  int precision_ = 15;
  bool beepOnCalcError_ = true;
  TControl* displayControl_ = nullptr;
  TPanel* memoryPanel_ = nullptr;
  TLabel* memoryLabel_ = nullptr;
};

// The compact layout hosted by the pop-up: it never takes the focus.
class TLocCalculator : public TCalculatorPanel {
public:
  explicit TLocCalculator(TComponent* owner);
};

class TPopupCalculator : public TPopupWindow {
public:
  explicit TPopupCalculator(TWinControl* ownerEdit);

  TLocCalculator* Calculator() const { return calculator_; }
  // The display's number; null (with a beep) after an error.
  Variant GetPopupWindowValue() override;
  void SetPopupWindowValue(const Variant& value) override;
  QString PopupDisplayText() const override;

protected:
  void KeyPress(QChar& key) override;

private:
  TLocCalculator* calculator_;
};

// For a calculator pop-up: Precision max(2, precision) and the beep flag;
// any other pop-up (or none) is left alone.
void TunePopupCalculator(TPopupWindow* popup, int precision, bool beep);
// The calculator's font: the system's message font made bold.
void SetCalculatorFont(TFont* font);
