// The grid's two small companions: the button a form places in the
// indicator corner, and the window that shows a cut cell text as a hint.
#pragma once

#include "platform/data/alignment.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/hint_window.h"

class TdcIButton : public TSpeedButton {
public:
  explicit TdcIButton(TComponent* owner);
  // A button whose parent is a grid becomes that grid's IndicatorButton.
  void Loaded() override;
  // Never right of or below the grid's corner; a new size relayouts the grid.
  void SetBounds(int left, int top, int width, int height) override;
};

class TField;

class TdcGridHintWindow : public THintWindow {
public:
  explicit TdcGridHintWindow(TComponent* owner);
  // The field whose cell text the hint shows.
  TField* Field() const { return field_; }
  void SetField(TField* value) { field_ = value; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value) { wordWrap_ = value; }

protected:
  void Paint() override;

private:
  TField* field_ = nullptr;
  TAlignment alignment_ = taLeftJustify;
  bool wordWrap_ = false;
};
