// TnbHeader: one group of the side bar, with its caption button, its body
// and its ordered buttons; TnbHeaders: the bar's ordered header collection.
#pragma once

#include "navbar/item_list.h"
#include "navbar/side_bar_types.h"
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class TBitmap;
class TCanvas;
class TComponent;
class TImageList;
class TPopupMenu;
class TnbBackground;
class TnbBarSettings;
class TnbButton;
class TnbButtons;
class TnbButtonImages;
class TnbGlyph;
class TnbHeaders;
class TnbSideBar;

class TnbHeader : public TPersistent {
public:
  // A header of collection (or, with a null collection, the close button's
  // internal header, which then talks to bar directly).
  TnbHeader(TnbHeaders* collection, TnbSideBar* bar = nullptr);
  ~TnbHeader() override;

  // Copies the look, caption, state and options (not the buttons), then
  // fires OnChange.
  void Assign(TPersistent* source) override;

  // --- Published properties ---
  bool AllowSelected() const { return allowSelected_; }
  void SetAllowSelected(bool value);
  TnbBackground* Background() const { return background_.get(); }
  void SetBackground(TnbBackground* value);  // copies
  TnbButtons* Buttons() const { return buttons_.get(); }
  void SetButtons(TnbButtons* value);  // copies the collection
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  std::uint16_t FirstButtonTop() const { return firstButtonTop_; }
  void SetFirstButtonTop(std::uint16_t value);
  TnbGlyph* Glyph() const { return glyph_.get(); }
  void SetGlyph(TnbGlyph* value);  // copies
  // Position in the collection; setting it moves the header.
  int HeaderIndex() const;
  void SetHeaderIndex(int value);
  TnbHeaderState HeaderState() const { return headerState_; }
  void SetHeaderState(TnbHeaderState value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  TnbButtonImages* Images() const { return images_.get(); }
  void SetImages(TnbButtonImages* value);  // copies
  std::uint16_t Margin() const { return margin_; }
  void SetMargin(std::uint16_t value);
  // Unique in the bar regardless of case; a clash raises EComponentError.
  const QString& Name() const { return name_; }
  void SetName(const QString& value);
  bool Opened() const { return headerState_ == hsOpened; }
  void SetOpened(bool value);
  TnbHeaderOptions Options() const { return options_; }
  void SetOptions(TnbHeaderOptions value);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* value);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int value);
  // Clears the selection without notifying (the bar resets all headers).
  void ResetSelection() { selectedIndex_ = -1; }
  TnbBarSettings* Settings() const { return settings_.get(); }
  void SetSettings(TnbBarSettings* value);  // copies
  std::uint16_t Spacing() const { return spacing_; }
  void SetSpacing(std::uint16_t value);
  int Tag() const { return tag_; }
  void SetTag(int value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  // --- Operations ---
  // Appends a button hooked to the bar's change handler.
  TnbButton* AddButton();
  TnbButton* GetButton(int index) const;  // null outside 0 .. count - 1
  int ButtonCount() const;
  // Stops the bar's alert when button is the alerted one, then deletes it.
  void DeleteButton(TnbButton* button);
  void DeleteButtonAt(int index);
  void ClearButtons();  // the last first
  TnbButton* FirstVisibleButton() const;
  TnbButton* LastVisibleButton() const;
  TnbSideBar* GetBar() const;
  TnbHeaders* Collection() const { return collection_; }
  // The bar is enabled and so is the header (true without a bar).
  bool IsEnabled() const;
  // The header's own settings when the bar's CommonStyle is off or the
  // header has hoCustomSettings, else the bar's.
  TnbBarSettings* EffectiveSettings() const;
  // Inside one update bracket: every button unchecked, then button checked.
  void CheckRadioButton(TnbButton* button);
  // Forwarded to the bar's update bracket.
  virtual void BeginUpdate();
  virtual void EndUpdate();

  // --- Scrolling of the buttons (first shown index, last shown whole) ---
  bool ScrollButtonsUp();
  bool ScrollButtonsDown();
  bool CanScrollUp() const { return topIndex_ > 0; }
  bool CanScrollDown() const { return lastShownIndex_ < ButtonCount() - 1; }
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int value) { topIndex_ = value; }
  int LastShownIndex() const { return lastShownIndex_; }

  // --- State of the last paint ---
  // 0 normal, 1 pressed, 2 focused, 3 disabled.
  int VisualState() const { return state_; }
  void SetVisualState(int value);
  const TRect& HeaderRect() const { return headerRect_; }
  const TRect& BodyRect() const { return bodyRect_; }
  const TRect& CaptionRect() const { return captionRect_; }
  const TRect& StatusButtonRect() const { return statusRect_; }
  // Forgets the remembered rectangles of the header and its buttons.
  void ForgetRects();

  // --- Painting (one pass with the layout; see header_paint.cpp) ---
  // Draws the header button into buffer at rect (remembered as HeaderRect).
  void PaintHeaderButton(TBitmap* buffer, const TRect& rect);
  // Draws the body with its background, glyph, frame and buttons.
  void PaintBody(TBitmap* buffer, const TRect& rect, bool remember = true);
  // Lays out (and paints, unless layoutOnly) the buttons from the top index.
  virtual void DrawButtons(TBitmap* buffer, const TRect& body, bool layoutOnly = false);
  // The height the opened body needs for all its buttons.
  virtual int GetBodyHeight();
  // Sets a moving header button rectangle during the switch animation.
  void SetHeaderRect(const TRect& rect) { headerRect_ = rect; }
  void SetBodyRect(const TRect& rect) { bodyRect_ = rect; }

  // --- Hooks and events ---
  const TNotifyEvent& OnChangeParameter() const { return onChangeParameter_; }
  // Also hooks the images, settings, background (and gradient) and glyph.
  void SetOnChangeParameter(const TNotifyEvent& handler);

  TNotifyEvent OnChange;  // became the active header
  TnbCheckScrollEvent OnCheckScroll;
  TnbEventDrawHeader OnDrawHeaderButton;
  TnbEventDrawHeader OnDrawHeaderBody;
  TnbEventDrawHeader OnAfterDrawHeaderButton;
  TnbEventDrawHeader OnAfterDrawHeaderBody;
  TnbDrawStatusButtonEvent OnDrawStatusButton;

  // Drops references to a component being freed (image lists, popup menus).
  void ForgetComponent(const TComponent* component);

protected:
  virtual void CalcContentLayout(TCanvas* canvas, const TRect& area, int addOn);
  virtual void DrawImage(TCanvas* canvas);
  virtual void DrawCaptionText(TCanvas* canvas);
  virtual void DrawContent(TCanvas* canvas, const TRect& area, int addOn);
  virtual void DoAfterDrawHeaderBody(TCanvas* canvas, const TRect& rect);
  virtual void DoAfterDrawHeaderButton(TCanvas* canvas, const TRect& rect);

  // Fires the change hook.
  void Changed();

private:
  friend class TnbHeaders;
  template <class T>
  void Store(T& field, const T& value);
  TImageList* HeaderImageList() const;
  void DrawStatusButton(TCanvas* canvas);
  void DrawBodyFrame(TBitmap* buffer, const TRect& rect);
  // Deactivates the header and frees its buttons before it leaves its collection.
  void PrepareDestroy();

  TnbHeaders* collection_;
  TnbSideBar* bar_;
  bool allowSelected_ = false;
  std::unique_ptr<TnbBackground> background_;
  std::unique_ptr<TnbButtons> buttons_;
  QString caption_;
  bool enabled_ = true;
  std::uint16_t firstButtonTop_ = 10;
  std::unique_ptr<TnbGlyph> glyph_;
  TnbHeaderState headerState_ = hsOpened;
  int imageIndex_ = -1;
  std::unique_ptr<TnbButtonImages> images_;
  std::uint16_t margin_ = 4;
  QString name_;
  TnbHeaderOptions options_;
  TPopupMenu* popupMenu_ = nullptr;
  int selectedIndex_ = -1;
  std::unique_ptr<TnbBarSettings> settings_;
  std::uint16_t spacing_ = 2;
  int tag_ = 0;
  bool transparent_ = false;
  bool visible_ = true;
  TNotifyEvent onChangeParameter_;

  int state_ = 0;
  TRect headerRect_;
  TRect bodyRect_;
  TRect captionRect_;
  TRect imageRect_;
  TRect statusRect_;
  QString captionText_;  // the caption as drawn (shortened with an ellipsis)
  TImageList* imageList_ = nullptr;  // the list the image is drawn from
  int topIndex_ = 0;
  int lastShownIndex_ = -1;
  bool pressedOffset_ = false;
};

class TnbHeaders : public TPersistent {
public:
  explicit TnbHeaders(TnbSideBar* bar);
  ~TnbHeaders() override;

  // Clears, then adds a copy of every header of source.
  void Assign(TPersistent* source) override;

  TnbSideBar* Bar() const { return bar_; }
  int Count() const { return items_.Count(); }
  // EListError outside 0 .. Count - 1.
  TnbHeader* Items(int index) const { return items_.Checked(index); }
  TnbHeader* Find(int index) const { return items_.Find(index); }
  int IndexOf(const TnbHeader* header) const { return items_.IndexOf(header); }
  // Appends a header named "nbHeader<n>", hooked to the bar.
  TnbHeader* Add();
  void Delete(int index);
  void Clear();  // the last first
  void Move(int from, int to);

  // The name a header would get, and the check of a new name.
  QString UniqueName() const;
  bool NameTaken(const QString& name, const TnbHeader* except) const;

private:
  friend class TnbHeader;
  // A header reports a change of itself that concerns the collection (a rename).
  void ItemChanged(TnbHeader* header);

  TnbSideBar* bar_;
  TnbItemList<TnbHeader> items_;
};
