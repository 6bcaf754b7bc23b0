// TnbBarSettings: the common settings of the side bar, or of one header that
// keeps its own: header button face, fonts, pens, sizes of buttons, and the
// backgrounds of the header button's four states.
#pragma once

#include "navbar/background.h"
#include "navbar/look_objects.h"
#include "platform/data/alignment.h"

#include <array>
#include <memory>

// Declared only, so inline code here may pass these pointers around but can't call into them. That
// is why the font and pen setters are defined in the .cpp file while the others are inline.
class TFont;
class TPen;

// Owns each font, pen, background and colour object for its whole life. Getters hand out the owned
// object, which callers may change in place but must not delete, and such changes come back
// through the hooks. Setters copy the contents of the value and leave it with the caller.
class TnbBarSettings : public TnbLookObject {
public:
  // Indexes of the size property.
  enum SizeIndex { siLargeWidth = 1, siLargeHeight = 2, siSmallHeight = 3 };

  TnbBarSettings();
  // Defined in the .cpp file, because unique_ptr needs the complete font and pen types in order to
  // delete them.
  ~TnbBarSettings() override;
  // Copies every property except KeySupport.
  void Assign(TPersistent* source) override;
  // Also routes the sub-objects' changes to this object, so an override has to call this version
  // or their changes go unreported.
  void SetOnChangeParameter(const TNotifyEvent& handler) override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { Store(alignment_, value); }
  TnbButtonBackground* ButtonUp() const { return buttonUp_.get(); }
  // Copies into the existing background, so pointers obtained earlier from ButtonUp stay valid.
  // The same holds for the other three states.
  void SetButtonUp(TnbButtonBackground* value) { buttonUp_->Assign(value); }
  TnbButtonBackground* ButtonDown() const { return buttonDown_.get(); }
  void SetButtonDown(TnbButtonBackground* value) { buttonDown_->Assign(value); }
  TnbButtonBackground* ButtonFocused() const { return buttonFocused_.get(); }
  void SetButtonFocused(TnbButtonBackground* value) { buttonFocused_->Assign(value); }
  TnbButtonBackground* ButtonDisabled() const { return buttonDisabled_.get(); }
  void SetButtonDisabled(TnbButtonBackground* value) { buttonDisabled_->Assign(value); }
  TFont* ButtonFont() const { return buttonFont_.get(); }
  void SetButtonFont(TFont* value);
  TFont* ButtonHighlightFont() const { return buttonHighlightFont_.get(); }
  void SetButtonHighlightFont(TFont* value);
  TnbButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TnbButtonStyle value) { Store(buttonStyle_, value); }
  TnbButtonView ButtonView() const { return buttonView_; }
  void SetButtonView(TnbButtonView value) { Store(buttonView_, value); }
  TPen* CaptionPen() const { return captionPen_.get(); }
  void SetCaptionPen(TPen* value);
  TnbCaptionStyle CaptionStyle() const { return captionStyle_; }
  void SetCaptionStyle(TnbCaptionStyle value) { Store(captionStyle_, value); }
  TColor Color() const { return color_; }
  void SetColor(TColor value) { Store(color_, value); }
  int Distance() const { return distance_; }
  void SetDistance(int value) { Store(distance_, value); }
  std::uint16_t ExplorerAddOn() const { return explorerAddOn_; }
  void SetExplorerAddOn(std::uint16_t value) { Store(explorerAddOn_, value); }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* value);
  TFont* HighlightFont() const { return highlightFont_.get(); }
  void SetHighlightFont(TFont* value);
  int GlyphTop() const { return glyphTop_; }
  void SetGlyphTop(int value) { Store(glyphTop_, value); }
  TPen* HeaderPen() const { return headerPen_.get(); }
  void SetHeaderPen(TPen* value);
  int Height() const { return height_; }
  void SetHeight(int value) { Store(height_, value); }
  bool KeySupport() const { return keySupport_; }
  // As Assign leaves this value out, settings copied from another object keep their own key
  // support.
  void SetKeySupport(bool value) { Store(keySupport_, value); }
  TnbGlyphLayout Layout() const { return layout_; }
  void SetLayout(TnbGlyphLayout value) { Store(layout_, value); }
  int PicLabDistance() const { return picLabDistance_; }
  void SetPicLabDistance(int value) { Store(picLabDistance_, value); }
  TnbStatusButton* StatusButton() const { return statusButton_.get(); }
  void SetStatusButton(TnbStatusButton* value) { statusButton_->Assign(value); }
  TnbXPColors* XPColors() const { return xpColors_.get(); }
  void SetXPColors(TnbXPColors* value) { xpColors_->Assign(value); }

  // LargeWidth, LargeHeight and SmallHeight by index; -1 for another index,
  // whose writes are ignored.
  int GetSize(int index) const;
  // The index is a SizeIndex value, which starts at 1, so 0 is not a size.
  void SetSize(int index, int value);
  int LargeWidth() const { return largeWidth_; }
  // Goes through the indexed setter, so both ways of writing a size behave the same.
  void SetLargeWidth(int value) { SetSize(siLargeWidth, value); }
  int LargeHeight() const { return largeHeight_; }
  void SetLargeHeight(int value) { SetSize(siLargeHeight, value); }
  int SmallHeight() const { return smallHeight_; }
  void SetSmallHeight(int value) { SetSize(siSmallHeight, value); }

  // The four state backgrounds, in the order up, down, focused, disabled.
  std::array<TnbButtonBackground*, 4> Backgrounds() const;

private:
  // Called once, from the constructor, after every sub-object has been created; it dereferences
  // them without a test.
  void HookFontsAndPens();

  TAlignment alignment_ = taCenter;
  // These four are created in the constructor and never replaced, so Backgrounds needs no null
  // checks. Each starts in clBtnFace, the colour TnbButtonBackground sets for itself.
  std::unique_ptr<TnbButtonBackground> buttonUp_;
  std::unique_ptr<TnbButtonBackground> buttonDown_;
  std::unique_ptr<TnbButtonBackground> buttonFocused_;
  std::unique_ptr<TnbButtonBackground> buttonDisabled_;
  std::unique_ptr<TFont> buttonFont_;
  std::unique_ptr<TFont> buttonHighlightFont_;
  TnbButtonStyle buttonStyle_ = bsLarge;
  TnbButtonView buttonView_ = bvNormal;
  std::unique_ptr<TPen> captionPen_;
  TnbCaptionStyle captionStyle_ = csButtonStyle;
  TColor color_ = clBtnFace;
  int distance_ = 2;
  // Unsigned 16 bits, as in its getter and setter; a wider or negative int passed in would be
  // wrapped into 0 to 65535.
  std::uint16_t explorerAddOn_ = 12;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TFont> highlightFont_;
  int glyphTop_ = 10;
  std::unique_ptr<TPen> headerPen_;
  int height_ = 22;
  bool keySupport_ = true;
  // Large buttons start as 60 by 60 squares, while small ones have only a height, 20. The three
  // sizes are what GetSize and SetSize reach by index.
  int largeWidth_ = 60;
  int largeHeight_ = 60;
  TnbGlyphLayout layout_ = glGlyphLeft;
  int picLabDistance_ = 8;
  int smallHeight_ = 20;
  std::unique_ptr<TnbStatusButton> statusButton_;
  std::unique_ptr<TnbXPColors> xpColors_;
};
