// TPanel: a container painted in the classic look: an outer and an inner
// bevel, a border in the panel's colour between them, and a centred caption.
#pragma once

#include "platform/data/alignment.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/custom_control.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
public:
  explicit TCustomPanel(TComponent* owner);

  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  // Pixels of the panel's colour between the bevels.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);
  // bsSingle adds a sunken frame outside the bevels.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);

protected:
  void Paint() override;
  // Aligned children keep off the frame.
  void AdjustClientRect(TRect& rect) override;
  void CMTextChanged(TMessage& message) override;

private:
  // The frame width on each side: border style, bevels and border.
  int FrameWidth() const;
  void FrameChanged();

  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TBorderStyle borderStyle_ = bsNone;
  TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
public:
  explicit TPanel(TComponent* owner);
};
