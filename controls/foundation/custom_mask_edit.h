// TdcCustomMaskEdit: the platform's masked edit with the family's picture
// mask (checked key by key, on paste and on leaving), its own frame, a shared
// controller and the value-check event. The base of every edit-like control
// of the family (through TdcDBCustomEdit).
#pragma once

#include "platform/ui/controls/mask_edit.h"

#include <QtCore/Qt>
#include <array>
#include <functional>
#include <memory>

class TCanvas;
class TdcController;
class TdcDBPicture;
class TdcEditFrame;

// Sender and whether the text passes the picture mask.
using TdcValidateEvent = std::function<void(TObject* Sender, bool PassesPictureTest)>;

class TdcCustomMaskEdit : public TCustomMaskEdit {
public:
  explicit TdcCustomMaskEdit(TComponent* owner);
  ~TdcCustomMaskEdit() override;

  // The picture settings, refreshed from the data set when they live there.
  TdcDBPicture* Picture();
  void SetPicture(TdcDBPicture* value);
  // Long text wraps in an edit higher than one line (a one-line edit still
  // scrolls horizontally).
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool UsePictureMask() const { return usePictureMask_; }
  void SetUsePictureMask(bool value) { usePictureMask_ = value; }
  // Enter is kept by the edit instead of going to the form.
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool value) { wantReturns_ = value; }
  // A vertical scroll bar while the text wraps.
  bool ShowVertScrollBar() const { return showVertScrollBar_; }
  void SetShowVertScrollBar(bool value);
  TdcEditFrame* Frame() const { return frame_.get(); }
  void SetFrame(TdcEditFrame* value);
  bool MaskStoreLiteralTemplate() const { return maskStoreLiteralTemplate_; }
  void SetMaskStoreLiteralTemplate(bool value) { maskStoreLiteralTemplate_ = value; }
  // A shared frame: setting one copies its Frame into this edit's.
  TdcController* Controller() const { return controller_; }
  void SetController(TdcController* value);
  // Flags of the drop-down controls: [0] no blank retry in the picture check,
  // [1] a drop-down is closing, [3] Enter/Escape are not offered to the parent.
  std::array<bool, 4>& StateFlags() { return stateFlags_; }

  // A picture mask is in use: UsePictureMask and a non-empty mask.
  bool PictureMaskInUse();
  // An empty text, or one the mask accepts whole; fires DoCheckValue.
  bool PassesPicture(const QString& text);

  TdcValidateEvent OnCheckValue;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  // True makes painting call PaintText instead of the shared cell drawing.
  virtual bool UseOwnerDrawText() const { return false; }
  // The edit's text rectangle for its place and frame (text margins).
  virtual void SetEditRect();
  // A bordered edit without a frame, outside grids, has no text rectangle
  // of its own: its text is centred vertically as in the platform's edits
  // beside it; every other text sits at the top of its rectangle.
  bool CentresTextVertically() const;
  Qt::Alignment VerticalTextAlignment() const {
    return CentresTextVertically() ? Qt::AlignVCenter : Qt::AlignTop;
  }
  // The y within rect of text the edit paints itself: where its line edit
  // would put it when centred, else topAligned.
  int PaintedTextY(TCanvas* canvas, const TRect& rect, const QString& text, int topAligned);
  virtual void DoCheckValue(bool passesPictureTest);
  // Puts the bound record into edit mode (nothing unbound).
  virtual void EnterEditMode() {}

  // Runs the picture over the whole text with auto-fill (after a paste).
  void ApplyPictureToText();
  // Sets the text on behalf of the picture logic (which marks it modified).
  void SetPictureText(const QString& text);
  bool TextSetByPicture() const { return textSetByPicture_; }
  bool KeyConsumed() const { return keyConsumed_; }
  bool ExitRefused() const { return exitRefused_; }
  void SetExitRefused(bool value) { exitRefused_ = value; }

  void KeyPress(QChar& key) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void DoExit() override;
  // The text wraps: a wrapping edit higher than one text line.
  bool MultiLine() const;
  // A plain-text widget for wrapping text, the line edit otherwise.
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  // The frame's automatic height: the font's height and the border allowance.
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  void WMSize(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;

private:
  // The picture check of one printable key; see KeyPress.
  void PictureKeyPress(QChar& key);

  std::unique_ptr<TdcDBPicture> picture_;
  std::unique_ptr<TdcEditFrame> frame_;
  TdcController* controller_ = nullptr;
  std::array<bool, 4> stateFlags_{false, false, true, false};
  bool wordWrap_ = false;
  bool usePictureMask_ = true;
  bool wantReturns_ = false;
  bool showVertScrollBar_ = false;
  bool maskStoreLiteralTemplate_ = false;
  bool keyConsumed_ = false;
  bool textSetByPicture_ = false;
  bool exitRefused_ = false;
};
