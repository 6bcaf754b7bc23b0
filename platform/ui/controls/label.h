// TLabel: a windowless text painted with DrawText on the parent's surface,
// aligned, wrapped and sized to its text; its accelerator focuses FocusControl.
#pragma once

#include "platform/data/alignment.h"
#include "platform/ui/core/graphic_control.h"

class TWinControl;

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
public:
  explicit TCustomLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value);
  // Wrapped labels keep their width when they size themselves.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  // Without it the parent's background stays visible behind the text.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  // '&' marks the accelerator character.
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);
  // Focused when the label's accelerator is pressed; watched for freeing.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* value);

  void SetAutoSize(bool value) override;
  void SetText(const QString& value) override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  // CM_DIALOGCHAR: the accelerator focuses FocusControl.
  void Dispatch(TMessage& message) override;
  void Paint() override;
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  // The DrawText flags of the present settings.
  unsigned DrawTextFlags() const;
  void CMFontChanged(TMessage& message) override;

private:
  void AdjustBounds();

  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool transparent_ = false;
  bool showAccelChar_ = true;
  TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
public:
  explicit TLabel(TComponent* owner);
};
