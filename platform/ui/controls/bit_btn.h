// TBitBtn: a push button with a glyph. Its Kind gives a stock glyph,
// caption and modal result (bkOK: 确定, mrOk, Default; bkCancel: 取消,
// mrCancel, Cancel; ...); bkClose closes the form.
#pragma once

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/button_glyph.h"

#include <memory>

class TBitmap;

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
public:
  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;

  // A stock kind sets its caption, glyph, modal result and Default/Cancel;
  // changing the glyph afterwards makes the kind bkCustom.
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* value);  // copies
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value);
  // Left and right are shown as such; top and bottom show left and right.
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return margin_; }
  void SetMargin(int value) { margin_ = value; }
  int Spacing() const { return spacing_; }
  void SetSpacing(int value) { spacing_ = value; }

  // bkClose closes the parent form; the others as TButton.
  void Click() override;

protected:
  void CreateWnd() override;
  void CMEnabledChanged(TMessage& message) override;

private:
  void ShowGlyph();

  std::unique_ptr<TBitmap> glyph_;
  TBitBtnKind kind_ = bkCustom;
  int numGlyphs_ = 1;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  bool settingKind_ = false;
};
