// The small look objects of the side bar: margins, image lists, the header
// glyph, the status button and the framed views' colours. Each reports every visual
// change through its OnChangeParameter hook, which the bar points at its
// repaint handler.
#pragma once

#include "navbar/side_bar_types.h"
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <cstdint>
#include <memory>

class TBitmap;
class TComponent;
class TImageList;

// Base of every look object: the change hook and the store-and-notify rule.
class TnbLookObject : public TPersistent {
public:
  const TNotifyEvent& OnChangeParameter() const { return onChangeParameter_; }
  // Objects holding others pass the hook on to them.
  virtual void SetOnChangeParameter(const TNotifyEvent& handler) { onChangeParameter_ = handler; }

protected:
  // Fires the hook with this object as sender.
  virtual void Changed();
  // Stores value and calls Changed when it differs; true when it did.
  template <class T>
  bool Store(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    Changed();
    return true;
  }

private:
  TNotifyEvent onChangeParameter_;
};

// Margins of the header area and the gap between headers.
class TnbBorder : public TnbLookObject {
public:
  void Assign(TPersistent* source) override;

  std::uint16_t Left() const { return left_; }
  void SetLeft(std::uint16_t value);
  std::uint16_t Top() const { return top_; }
  void SetTop(std::uint16_t value);
  std::uint16_t Right() const { return right_; }
  void SetRight(std::uint16_t value);
  std::uint16_t Bottom() const { return bottom_; }
  void SetBottom(std::uint16_t value);
  std::uint16_t Separator() const { return separator_; }
  void SetSeparator(std::uint16_t value);

private:
  // Every set notifies, also with an unchanged value.
  void Set(std::uint16_t& field, std::uint16_t value);

  std::uint16_t left_ = 5;
  std::uint16_t top_ = 5;
  std::uint16_t right_ = 5;
  std::uint16_t bottom_ = 5;
  std::uint16_t separator_ = 5;
};

// Image lists held by reference. A list set here is watched for its removal
// through the notify target (the bar), which then clears it.
class TnbImageLists : public TnbLookObject {
public:
  void SetNotifyTarget(TComponent* target) { notifyTarget_ = target; }
  // Clears every slot holding the component (an image list being freed; it
  // is compared by address only, as its destruction is under way).
  virtual void ForgetList(const TComponent* list) = 0;

protected:
  void SetList(TImageList*& slot, TImageList* value);

  TComponent* notifyTarget_ = nullptr;
};

// Image lists for the buttons of one header.
class TnbButtonImages : public TnbImageLists {
public:
  void Assign(TPersistent* source) override;

  TImageList* Normal() const { return normal_; }
  void SetNormal(TImageList* value) { SetList(normal_, value); }
  TImageList* Hot() const { return hot_; }
  void SetHot(TImageList* value) { SetList(hot_, value); }
  TImageList* Small() const { return small_; }
  void SetSmall(TImageList* value) { SetList(small_, value); }
  TImageList* HotSmall() const { return hotSmall_; }
  void SetHotSmall(TImageList* value) { SetList(hotSmall_, value); }
  TImageList* Disabled() const { return disabled_; }
  void SetDisabled(TImageList* value) { SetList(disabled_, value); }
  TImageList* DisabledSmall() const { return disabledSmall_; }
  void SetDisabledSmall(TImageList* value) { SetList(disabledSmall_, value); }

  void ForgetList(const TComponent* list) override;

private:
  TImageList* normal_ = nullptr;
  TImageList* hot_ = nullptr;
  TImageList* small_ = nullptr;
  TImageList* hotSmall_ = nullptr;
  TImageList* disabled_ = nullptr;
  TImageList* disabledSmall_ = nullptr;
};

// Image lists for the header captions, held by the bar.
class TnbHeaderImages : public TnbImageLists {
public:
  explicit TnbHeaderImages(TComponent* owner = nullptr) { SetNotifyTarget(owner); }
  void Assign(TPersistent* source) override;

  TImageList* Normal() const { return normal_; }
  void SetNormal(TImageList* value) { SetList(normal_, value); }
  TImageList* Hot() const { return hot_; }
  void SetHot(TImageList* value) { SetList(hot_, value); }

  void ForgetList(const TComponent* list) override;

private:
  TImageList* normal_ = nullptr;
  TImageList* hot_ = nullptr;
};

// A picture placed in a corner (or the centre) of a header body.
class TnbGlyph : public TnbLookObject {
public:
  TnbGlyph();
  ~TnbGlyph() override;
  void Assign(TPersistent* source) override;

  TnbGlyphPosition Position() const { return position_; }
  void SetPosition(TnbGlyphPosition value) { Store(position_, value); }
  TBitmap* Bitmap() const { return bitmap_.get(); }
  void SetBitmap(TBitmap* value);  // copies; always notifies
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { Store(transparent_, value); }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { Store(visible_, value); }

  // Draws the picture into bitmap, clipped to rect.
  void DrawGlyph(TBitmap* bitmap, const TRect& rect);

private:
  TnbGlyphPosition position_ = gpBottomRight;
  std::unique_ptr<TBitmap> bitmap_;
  bool transparent_ = true;
  bool visible_ = true;
  bool drawing_ = false;
};

// Colours of the round open/close button of a header.
class TnbStatusButton : public TnbLookObject {
public:
  enum ColorIndex { ciArrow = 0, ciBackground = 1, ciBorder = 2 };

  void Assign(TPersistent* source) override;

  // clBtnFace for an index other than the three above.
  TColor GetColor(int index) const;
  // Always notifies; other indexes are ignored.
  void SetColor(int index, TColor value);

  TColor ArrowColor() const { return GetColor(ciArrow); }
  void SetArrowColor(TColor value) { SetColor(ciArrow, value); }
  TColor Background() const { return GetColor(ciBackground); }
  void SetBackground(TColor value) { SetColor(ciBackground, value); }
  TColor BorderColor() const { return GetColor(ciBorder); }
  void SetBorderColor(TColor value) { SetColor(ciBorder, value); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { Store(transparent_, value); }

private:
  TColor colors_[3] = {clBlack, clWhite, clGray};
  bool transparent_ = false;
};

// Colours of the bvWindows2000 and bvWindowsXP button views.
class TnbXPColors : public TnbLookObject {
public:
  void Assign(TPersistent* source) override;

  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value) { Store(borderColor_, value); }
  TColor Background() const { return background_; }
  void SetBackground(TColor value) { Store(background_, value); }
  TColor PressedBackground() const { return pressedBackground_; }
  void SetPressedBackground(TColor value) { pressedBackground_ = value; }  // no notification
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor value) { Store(shadowColor_, value); }
  bool UseShadow() const { return useShadow_; }
  void SetUseShadow(bool value) { Store(useShadow_, value); }

  // The initial colours, set without notification (presets use it).
  void ResetXPColors();

private:
  TColor borderColor_ = clNavy;
  TColor background_ = 0xD8ACB0;
  TColor pressedBackground_ = 0xC7879F;
  TColor shadowColor_ = clBlack;
  bool useShadow_ = true;
};
