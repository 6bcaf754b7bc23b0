// TnbButton: one button of a side-bar header, optionally bound to an action;
// TnbButtons: a header's ordered button collection; TnbButtonActionLink:
// carries the action's caption, state, hint and image to the button.
#pragma once

#include "navbar/item_list.h"
#include "navbar/side_bar_types.h"
#include "platform/data/alignment.h"
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class TBitmap;
class TCanvas;
class TFont;
class TImageList;
class TPopupMenu;
class TnbBarSettings;
class TnbButton;
class TnbButtons;
class TnbHeader;
class TnbSideBar;

// Follows the linked action's caption, enabled state, help context, hint,
// image index, visibility and execute handler. A change reaches the button only while the
// button still shows the action's previous value (it was not set apart).
class TnbButtonActionLink : public TBasicActionLink {
public:
  explicit TnbButtonActionLink(TnbButton* client);

  // The action's values as the button last took them.
  void Remember();
  // Passes the changed values the button still follows.
  void Follow();

private:
  struct Values {
    QString caption;
    bool enabled = true;
    int helpContext = 0;
    QString hint;
    int imageIndex = -1;
    bool visible = true;
    TNotifyEvent execute;
  };
  TnbButton* button_;
  Values last_;
};

class TnbButton : public TPersistent {
public:
  explicit TnbButton(TnbButtons* collection);
  ~TnbButton() override;

  // Copies every published value and the four event handlers, then notifies.
  void Assign(TPersistent* source) override;

  // --- Published properties ---
  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  int ButtonIndex() const;
  void SetButtonIndex(int value);
  TnbButtonKind ButtonKind() const { return buttonKind_; }
  void SetButtonKind(TnbButtonKind value);
  TnbButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TnbButtonStyle value);
  TnbButtonView ButtonView() const { return buttonView_; }
  void SetButtonView(TnbButtonView value);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  TCheckBoxState CheckState() const { return checkState_; }
  void SetCheckState(TCheckBoxState value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* value);  // copies
  TFont* HighlightFont() const { return highlightFont_.get(); }
  void SetHighlightFont(TFont* value);  // copies
  std::uint16_t Height() const { return height_; }
  void SetHeight(std::uint16_t value);
  std::uint16_t Width() const { return width_; }
  void SetWidth(std::uint16_t value);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int value);
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  int Margin() const { return margin_; }
  void SetMargin(int value);
  // Unique in the header regardless of case; a clash raises EComponentError.
  const QString& Name() const { return name_; }
  void SetName(const QString& value);
  TnbButtonOptions Options() const { return options_; }
  void SetOptions(TnbButtonOptions value);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* value);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);
  int Tag() const { return tag_; }
  void SetTag(int value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  const QString& UserString() const { return userString_; }
  void SetUserString(const QString& value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  // --- Operations ---
  // Nothing when disabled; ends the bar's alert of this button; then an
  // OnClick of the button's own, else the action through the link, else
  // OnClick.
  virtual void Click();
  TnbButtonStyle EffectiveButtonStyle() const;
  TnbButtonView EffectiveButtonView() const;
  TnbHeader* GetOwnerHeader() const;
  TnbSideBar* GetBar() const;
  TnbButtons* Collection() const { return collection_; }
  TnbBarSettings* EffectiveSettings() const;
  TnbButtonActionLink* ActionLink() const { return actionLink_.get(); }

  // --- State of the last paint and of the input ---
  // 0 normal, 1 pressed, 2 hot.
  int VisualState() const { return state_; }
  void SetVisualState(int value) { state_ = value; }
  bool Held() const { return held_; }
  void SetHeld(bool value) { held_ = value; }
  bool Alerted() const { return alerted_; }
  bool BlinkOn() const { return blinkOn_; }
  void SetAlert(bool alerted, bool blinkOn) {
    alerted_ = alerted;
    blinkOn_ = blinkOn;
  }
  const TRect& ButtonRect() const { return buttonRect_; }
  const TRect& ImageRect() const { return imageRect_; }
  const TRect& LabelRect() const { return labelRect_; }
  const TRect& FocusRect() const { return focusRect_; }
  // All four rectangles hidden at (-1000, -1000).
  void HideRects();

  // Lays out at the row (left, top, right) and paints unless layoutOnly;
  // top advances past the button. See button_paint.cpp.
  virtual void Paint(TBitmap* buffer, int left, int& top, int right, bool layoutOnly, int bodyBottom);

  // --- Hooks and events ---
  const TNotifyEvent& OnChangeParameter() const { return onChangeParameter_; }
  void SetOnChangeParameter(const TNotifyEvent& handler) { onChangeParameter_ = handler; }

  TNotifyEvent OnClick;
  TnbBeforeDrawButtonEvent OnBeforeDrawButton;
  TnbDrawButtonEvent OnDrawButton;
  TnbAfterDrawButtonEvent OnAfterDrawButton;

  void ForgetComponent(const TComponent* component);

protected:
  // Takes the action's values (all, or with checkDefaults only where the
  // button still has its default).
  virtual void ActionChange(TObject* sender, bool checkDefaults);
  virtual void DrawLabel(TCanvas* canvas, bool offset, bool underline);
  virtual void DrawCheckMark(TCanvas* canvas, TRect& label);
  virtual void DrawFrameEdge(TCanvas* canvas, int state);
  virtual void DrawXPFrame(TCanvas* canvas, int state);
  virtual void DrawImage(TCanvas* canvas, int state);
  virtual void DrawXPImage(TCanvas* canvas, int state);
  virtual void DoBeforeDraw(TCanvas* canvas);
  virtual void DoDraw(TCanvas* canvas, TnbButtonView view, int state);
  virtual void DoAfterDraw(TCanvas* canvas);

  void Changed();

private:
  friend class TnbButtonActionLink;
  friend class TnbButtons;
  template <class T>
  void Store(T& field, const T& value);
  void Layout(int left, int top, int right);
  void LayoutLarge(int left, int top, int right);
  void LayoutSmall(int left, int top, int right);
  TImageList* ImageList(int state) const;

  TnbButtons* collection_;
  std::unique_ptr<TnbButtonActionLink> actionLink_;
  TAlignment alignment_ = taCenter;
  bool allowGrayed_ = false;
  bool autoSize_ = true;
  TnbButtonKind buttonKind_ = bkButton;
  TnbButtonStyle buttonStyle_ = bsLarge;
  TnbButtonView buttonView_ = bvNormal;
  QString caption_;
  bool checked_ = false;
  TCheckBoxState checkState_ = cbUnchecked;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  bool enabled_ = true;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TFont> highlightFont_;
  std::uint16_t height_ = 20;
  std::uint16_t width_ = 20;
  int helpContext_ = 0;
  QString hint_;
  int imageIndex_ = -1;
  int margin_ = 4;
  QString name_;
  TnbButtonOptions options_ = TnbButtonOptions(boAutoWidthLabel) | boUnderlineFont;
  TPopupMenu* popupMenu_ = nullptr;
  bool showAccelChar_ = true;
  int tag_ = 0;
  bool transparent_ = true;
  QString userString_;
  bool visible_ = true;
  bool wordWrap_ = false;
  TNotifyEvent onChangeParameter_;

  int state_ = 0;
  bool held_ = false;
  bool alerted_ = false;
  bool blinkOn_ = false;
  TRect buttonRect_;
  TRect imageRect_;
  TRect labelRect_;
  TRect focusRect_;
};

class TnbButtons : public TPersistent {
public:
  explicit TnbButtons(TnbHeader* header);
  ~TnbButtons() override;

  void Assign(TPersistent* source) override;

  TnbHeader* Header() const { return header_; }
  TnbSideBar* Bar() const;
  int Count() const { return items_.Count(); }
  TnbButton* Items(int index) const { return items_.Checked(index); }
  TnbButton* Find(int index) const { return items_.Find(index); }
  int IndexOf(const TnbButton* button) const { return items_.IndexOf(button); }
  // Appends a button named "nbButton<n>", hooked to the bar.
  TnbButton* Add();
  // Inserts a button at index (clamped), hooked to the bar.
  TnbButton* Insert(int index);
  void Delete(int index);
  void Clear();
  void Move(int from, int to);

  QString UniqueName() const;
  bool NameTaken(const QString& name, const TnbButton* except) const;

private:
  TnbHeader* header_;
  TnbItemList<TnbButton> items_;
};
