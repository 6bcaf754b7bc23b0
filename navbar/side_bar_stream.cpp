// Saving and loading of the side bar as a component stream: the published
// properties of the bar, its headers, buttons and look objects (registered
// here with the class registry), written as text, plus the two defined
// properties "AlignInfo" and "ActiveIndex".
//
// Stream text (UTF-8):
//   object NBCOMPONENTSAVEDATA: TnbSideBar
//     Background.Color = 8388608        nested objects by dotted names
//     Headers = <                        collections: item ... end, closed by >
//       item
//         Caption = '基本资料'             strings quoted, '' doubles a quote, #10 a code
//       end
//     >
//     HeaderImages.Normal = ImageList1   component references by name
//     Glyph.Bitmap = {424D...}           pictures as hexadecimal BMP bytes
//     AlignInfo = 'alLeft'
//     ActiveIndex = 0
//   end
#include "navbar/side_bar_private.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QStringList>
#include <algorithm>

namespace {

// Root name in the saved text. SaveToStream gives the bar this name while the properties are
// written and then puts its own name back. The reader does not insist on it: ReadRoot takes
// whatever name stands there, and LoadFromStream restores the bar's earlier name at the end.
const QString kSaveName = QStringLiteral("NBCOMPONENTSAVEDATA");
// The position in this list is the TAlign ordinal in both directions: the writer looks up the name
// by value, the reader casts the index back. 'alLeft' is entry 3, so it reads as TAlign(3). The
// order must therefore follow the enumeration.
const QStringList kAlignNames = {QStringLiteral("alNone"),  QStringLiteral("alTop"),
                                 QStringLiteral("alBottom"), QStringLiteral("alLeft"),
                                 QStringLiteral("alRight"), QStringLiteral("alClient"),
                                 QStringLiteral("alCustom")};

// --- Registration ---

const TTypeInfo* EnumType(const QString& name, const QStringList& values) {
  // A type already registered under this name wins, and the values passed here are then ignored.
  // That lets a shared type such as TAlignment be asked for again without a second registration.
  if (const TTypeInfo* known = TypeInfoByName(name)) return known;
  return RegisterEnumType(name, values);
}

const TTypeInfo* SetType(const QString& name, const QString& elementName, const QStringList& values) {
  // When the set is already known the function returns before EnumType, so the element type is
  // registered only together with a new set.
  if (const TTypeInfo* known = TypeInfoByName(name)) return known;
  return RegisterSetType(name, EnumType(elementName, values));
}

QStringList Names(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* n : names) list << QString::fromLatin1(n);
  return list;
}

// Constructing this struct performs the registrations: each member's initializer looks up or
// registers one type and keeps the pointer for the Register functions. Enumeration values are
// saved as names looked up by ordinal, so every list must keep the order of its C++ enumeration,
// and renaming an entry changes the stream text.
struct Types {
  const TTypeInfo* color = TColorTypeInfo();
  const TTypeInfo* alignment = EnumType("TAlignment", Names({"taLeftJustify", "taRightJustify", "taCenter"}));
  const TTypeInfo* viewStyle = EnumType("TnbViewStyle", Names({"vsExplorerBar", "vsOutlook"}));
  const TTypeInfo* preset = EnumType(
      "TnbPreSet", Names({"psOutlook", "psFlatOutlook", "psOutlookExpress", "psOffice", "psOfficeXP",
                          "psOffice2000", "psToolBox", "psFlatToolBox", "psExplorerBar", "psExplorerBarXP",
                          "psExplorerBar2000"}));
  const TTypeInfo* explorerMethod = EnumType("TnbExplorerMethod", Names({"emStandard", "emCloseUp"}));
  const TTypeInfo* scrollType = EnumType("TnbHeaderScrollType", Names({"stNone", "stLinear", "stAccelerated"}));
  const TTypeInfo* scrollView = EnumType("TnbScrollView", Names({"ssNormal", "ssExpress", "ssToolBox"}));
  // A set property needs two names, its own and that of its elements. The element names are what
  // appears between the brackets in the stream.
  const TTypeInfo* barOptions = SetType(
      "TnbBarOptions", "TnbBarOption",
      Names({"boAcceptOLEDrop", "boActivateToolBoxScroller", "boAlwaysFlatScroller", "boAutoScroll",
             "boAutoChangeHeader", "boChangeToDisabled", "boExplorerBorder", "boFocusOnMouseEnter",
             "boHeaderFrame", "boInternalDrop", "hoShowFocusRect"}));
  const TTypeInfo* bevel = EnumType("TBevelCut", Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"}));
  const TTypeInfo* borderStyle = EnumType("TnbBorderStyle", Names({"bsNone", "bsSingle"}));
  const TTypeInfo* headerState = EnumType("TnbHeaderState", Names({"hsOpened", "hsClosed"}));
  const TTypeInfo* headerOptions = SetType(
      "TnbHeaderOptions", "TnbHeaderOption",
      Names({"hoActivateOnSelect", "hoAlwaysFlat", "hoButtonDown", "hoCustomSettings", "hoDrawBorder",
             "hoDrawCaptionBorder", "hoDrawDisabledButton", "hoDrawDownButton", "hoDrawFocusedButton",
             "hoFocusDisabled", "hoNoCaption", "hoReadOnlyCaption", "hoRoundedHeader", "hoShowSelectedImage",
             "hoShowStatusButton", "hoUseHighlightFont"}));
  const TTypeInfo* buttonOptions = SetType(
      "TnbButtonOptions", "TnbButtonOption",
      Names({"boAutoWidthLabel", "boCustomFont", "boCustomStyle", "boCustomView", "boUnderlineFont",
             "boReadOnlyCaption"}));
  const TTypeInfo* buttonKind =
      EnumType("TnbButtonKind", Names({"bkButton", "bkLabel", "bkCheckBox", "bkPushButton", "bkRadioButton"}));
  const TTypeInfo* buttonStyle = EnumType("TnbButtonStyle", Names({"bsLarge", "bsSmall"}));
  const TTypeInfo* buttonView = EnumType(
      "TnbButtonView", Names({"bvBig", "bvExplorer", "bvNormal", "bvToolBox", "bvWindows2000", "bvWindowsXP"}));
  const TTypeInfo* checkState = EnumType("TCheckBoxState", Names({"cbUnchecked", "cbChecked", "cbGrayed"}));
  const TTypeInfo* captionStyle = EnumType("TnbCaptionStyle", Names({"csButtonStyle", "csCustomDraw"}));
  const TTypeInfo* glyphLayout = EnumType("TnbGlyphLayout", Names({"glGlyphLeft", "glGlyphRight", "glGlyphCenter"}));
  const TTypeInfo* glyphPosition = EnumType(
      "TnbGlyphPosition", Names({"gpTopLeft", "gpTopRight", "gpBottomLeft", "gpBottomRight", "gpCenter"}));
  const TTypeInfo* gradientStyle = EnumType(
      "TnbGradientStyle",
      Names({"gtCornerTopLeft", "gtCornerTopRight", "gtCornerBottomRight", "gtCornerBottomLeft",
             "gtDiagonalRising", "gtDiagonalFalling", "gtEllipse", "gtPyramid", "gtVerticalToCenter",
             "gtHorizontalToCenter", "gtLeftToRight", "gtTopToBottom"}));
  const TTypeInfo* gradientDirection = EnumType("TnbGradientDirection", Names({"gdNormal", "gdInverse"}));
  const TTypeInfo* backgroundStyle =
      EnumType("TnbBackgroundStyle", Names({"btBitmap", "btGradient", "btSolid", "btTileBitmap", "btTransparent"}));
  const TTypeInfo* bitmapCopy =
      EnumType("TnbBitmapCopy", Names({"bcMergeCopy", "bcMergePaint", "bcSrcCopy", "bcSrcErase", "bcSrcPaint"}));
};

// The value after a setter is the property's default. The writer leaves out a property that equals
// its default, and the reader touches only what the text names, so a default has to match what a
// new object starts with. A border whose Left is 5, for example, gets no Left line; if the
// constructor set another value, the 5 would be lost on loading.
void RegisterLookClasses(const Types& t) {
  RegisterClassInfo<TnbBorder, TPersistent>(QStringLiteral("TnbBorder"))
      .Property(QStringLiteral("Left"), &TnbBorder::Left, &TnbBorder::SetLeft, std::uint16_t(5))
      .Property(QStringLiteral("Top"), &TnbBorder::Top, &TnbBorder::SetTop, std::uint16_t(5))
      .Property(QStringLiteral("Right"), &TnbBorder::Right, &TnbBorder::SetRight, std::uint16_t(5))
      .Property(QStringLiteral("Bottom"), &TnbBorder::Bottom, &TnbBorder::SetBottom, std::uint16_t(5))
      .Property(QStringLiteral("Separator"), &TnbBorder::Separator, &TnbBorder::SetSeparator, std::uint16_t(5));
  RegisterClassInfo<TnbButtonImages, TPersistent>(QStringLiteral("TnbButtonImages"))
      .Property(QStringLiteral("Normal"), &TnbButtonImages::Normal, &TnbButtonImages::SetNormal)
      .Property(QStringLiteral("Hot"), &TnbButtonImages::Hot, &TnbButtonImages::SetHot)
      .Property(QStringLiteral("Small"), &TnbButtonImages::Small, &TnbButtonImages::SetSmall)
      .Property(QStringLiteral("HotSmall"), &TnbButtonImages::HotSmall, &TnbButtonImages::SetHotSmall)
      .Property(QStringLiteral("Disabled"), &TnbButtonImages::Disabled, &TnbButtonImages::SetDisabled)
      .Property(QStringLiteral("DisabledSmall"), &TnbButtonImages::DisabledSmall, &TnbButtonImages::SetDisabledSmall);
  RegisterClassInfo<TnbHeaderImages, TPersistent>(QStringLiteral("TnbHeaderImages"))
      .Property(QStringLiteral("Normal"), &TnbHeaderImages::Normal, &TnbHeaderImages::SetNormal)
      .Property(QStringLiteral("Hot"), &TnbHeaderImages::Hot, &TnbHeaderImages::SetHot);
  RegisterClassInfo<TnbGradient, TPersistent>(QStringLiteral("TnbGradient"))
      .Property(QStringLiteral("BeginColor"), t.color, &TnbGradient::BeginColor, &TnbGradient::SetBeginColor, clBtnFace)
      .Property(QStringLiteral("EndColor"), t.color, &TnbGradient::EndColor, &TnbGradient::SetEndColor, clBlue)
      .Property(QStringLiteral("DrawStyle"), t.gradientStyle, &TnbGradient::DrawStyle, &TnbGradient::SetDrawStyle,
                gtLeftToRight)
      .Property(QStringLiteral("Direction"), t.gradientDirection, &TnbGradient::Direction,
                &TnbGradient::SetDirection, gdNormal);
  RegisterClassInfo<TnbBackground, TPersistent>(QStringLiteral("TnbBackground"))
      .Property(QStringLiteral("AlphaBlend"), &TnbBackground::AlphaBlend, &TnbBackground::SetAlphaBlend,
                std::uint8_t(255))
      .Property(QStringLiteral("Bitmap"), &TnbBackground::Bitmap, &TnbBackground::SetBitmap)
      .Property(QStringLiteral("BitmapCopy"), t.bitmapCopy, &TnbBackground::BitmapCopy, &TnbBackground::SetBitmapCopy,
                bcSrcCopy)
      .Property(QStringLiteral("Color"), t.color, &TnbBackground::Color, &TnbBackground::SetColor, clGray)
      .Property(QStringLiteral("Gradient"), &TnbBackground::Gradient, &TnbBackground::SetGradient)
      .Property(QStringLiteral("Grayscale"), &TnbBackground::Grayscale, &TnbBackground::SetGrayscale, false)
      .Property(QStringLiteral("Style"), t.backgroundStyle, &TnbBackground::Style, &TnbBackground::SetStyle, btSolid);
  // Takes over the properties of TnbBackground and changes one default. A button background in
  // clBtnFace is therefore omitted and one in clGray is written, the reverse of a plain
  // TnbBackground.
  RegisterClassInfo<TnbButtonBackground, TnbBackground>(QStringLiteral("TnbButtonBackground"))
      .Redefault(QStringLiteral("Color"), clBtnFace);
  RegisterClassInfo<TnbGlyph, TPersistent>(QStringLiteral("TnbGlyph"))
      .Property(QStringLiteral("Position"), t.glyphPosition, &TnbGlyph::Position, &TnbGlyph::SetPosition,
                gpBottomRight)
      .Property(QStringLiteral("Bitmap"), &TnbGlyph::Bitmap, &TnbGlyph::SetBitmap)
      .Property(QStringLiteral("Transparent"), &TnbGlyph::Transparent, &TnbGlyph::SetTransparent, true)
      .Property(QStringLiteral("Visible"), &TnbGlyph::Visible, &TnbGlyph::SetVisible, true);
  RegisterClassInfo<TnbStatusButton, TPersistent>(QStringLiteral("TnbStatusButton"))
      .Property(QStringLiteral("ArrowColor"), t.color, &TnbStatusButton::ArrowColor, &TnbStatusButton::SetArrowColor)
      .Property(QStringLiteral("Background"), t.color, &TnbStatusButton::Background, &TnbStatusButton::SetBackground)
      .Property(QStringLiteral("BorderColor"), t.color, &TnbStatusButton::BorderColor,
                &TnbStatusButton::SetBorderColor)
      .Property(QStringLiteral("Transparent"), &TnbStatusButton::Transparent, &TnbStatusButton::SetTransparent, false);
  RegisterClassInfo<TnbXPColors, TPersistent>(QStringLiteral("TnbXPColors"))
      .Property(QStringLiteral("BorderColor"), t.color, &TnbXPColors::BorderColor, &TnbXPColors::SetBorderColor)
      .Property(QStringLiteral("Background"), t.color, &TnbXPColors::Background, &TnbXPColors::SetBackground)
      .Property(QStringLiteral("PressedBackground"), t.color, &TnbXPColors::PressedBackground,
                &TnbXPColors::SetPressedBackground)
      .Property(QStringLiteral("ShadowColor"), t.color, &TnbXPColors::ShadowColor, &TnbXPColors::SetShadowColor)
      .Property(QStringLiteral("UseShadow"), &TnbXPColors::UseShadow, &TnbXPColors::SetUseShadow);
  using S = TnbBarSettings;
  // Several properties here are objects themselves, so they produce dotted names more than one
  // level deep, such as Settings.XPColors.UseShadow. Nested objects get no default here, because
  // each of their own properties is tested separately.
  RegisterClassInfo<S, TPersistent>(QStringLiteral("TnbBarSettings"))
      .Property(QStringLiteral("Alignment"), t.alignment, &S::Alignment, &S::SetAlignment, taCenter)
      .Property(QStringLiteral("ButtonUp"), &S::ButtonUp, &S::SetButtonUp)
      .Property(QStringLiteral("ButtonDown"), &S::ButtonDown, &S::SetButtonDown)
      .Property(QStringLiteral("ButtonFocused"), &S::ButtonFocused, &S::SetButtonFocused)
      .Property(QStringLiteral("ButtonDisabled"), &S::ButtonDisabled, &S::SetButtonDisabled)
      .Property(QStringLiteral("ButtonFont"), &S::ButtonFont, &S::SetButtonFont)
      .Property(QStringLiteral("ButtonHighlightFont"), &S::ButtonHighlightFont, &S::SetButtonHighlightFont)
      .Property(QStringLiteral("ButtonStyle"), t.buttonStyle, &S::ButtonStyle, &S::SetButtonStyle)
      .Property(QStringLiteral("ButtonView"), t.buttonView, &S::ButtonView, &S::SetButtonView)
      .Property(QStringLiteral("CaptionPen"), &S::CaptionPen, &S::SetCaptionPen)
      .Property(QStringLiteral("CaptionStyle"), t.captionStyle, &S::CaptionStyle, &S::SetCaptionStyle, csButtonStyle)
      .Property(QStringLiteral("Color"), t.color, &S::Color, &S::SetColor, clBtnFace)
      .Property(QStringLiteral("Distance"), &S::Distance, &S::SetDistance, 2)
      .Property(QStringLiteral("ExplorerAddOn"), &S::ExplorerAddOn, &S::SetExplorerAddOn)
      .Property(QStringLiteral("Font"), &S::Font, &S::SetFont)
      .Property(QStringLiteral("HighlightFont"), &S::HighlightFont, &S::SetHighlightFont)
      .Property(QStringLiteral("GlyphTop"), &S::GlyphTop, &S::SetGlyphTop, 10)
      .Property(QStringLiteral("HeaderPen"), &S::HeaderPen, &S::SetHeaderPen)
      .Property(QStringLiteral("Height"), &S::Height, &S::SetHeight)
      .Property(QStringLiteral("KeySupport"), &S::KeySupport, &S::SetKeySupport, true)
      .Property(QStringLiteral("LargeWidth"), &S::LargeWidth, &S::SetLargeWidth)
      .Property(QStringLiteral("LargeHeight"), &S::LargeHeight, &S::SetLargeHeight)
      .Property(QStringLiteral("Layout"), t.glyphLayout, &S::Layout, &S::SetLayout, glGlyphLeft)
      .Property(QStringLiteral("PicLabDistance"), &S::PicLabDistance, &S::SetPicLabDistance)
      .Property(QStringLiteral("SmallHeight"), &S::SmallHeight, &S::SetSmallHeight)
      .Property(QStringLiteral("StatusButton"), &S::StatusButton, &S::SetStatusButton)
      .Property(QStringLiteral("XPColors"), &S::XPColors, &S::SetXPColors);
}

void RegisterBarClasses(const Types& t) {
  using H = TnbHeader;
  // Stored(false) applies to the property just before it. HeaderIndex is left out because the
  // order of the items in the collection already gives the position, and Opened is left out while
  // HeaderState is saved. Both remain registered, so a text that contains them can still be read.
  RegisterClassInfo<H, TPersistent>(QStringLiteral("TnbHeader"))
      .Property(QStringLiteral("AllowSelected"), &H::AllowSelected, &H::SetAllowSelected, false)
      .Property(QStringLiteral("Background"), &H::Background, &H::SetBackground)
      .Property(QStringLiteral("Buttons"), &H::Buttons, &H::SetButtons)
      .Property(QStringLiteral("Caption"), &H::Caption, &H::SetCaption)
      .Property(QStringLiteral("Enabled"), &H::Enabled, &H::SetEnabled, true)
      .Property(QStringLiteral("FirstButtonTop"), &H::FirstButtonTop, &H::SetFirstButtonTop)
      .Property(QStringLiteral("Glyph"), &H::Glyph, &H::SetGlyph)
      .Property(QStringLiteral("HeaderIndex"), &H::HeaderIndex, &H::SetHeaderIndex, -1)
      .Stored(false)
      .Property(QStringLiteral("HeaderState"), t.headerState, &H::HeaderState, &H::SetHeaderState, hsOpened)
      .Property(QStringLiteral("ImageIndex"), &H::ImageIndex, &H::SetImageIndex, -1)
      .Property(QStringLiteral("Images"), &H::Images, &H::SetImages)
      .Property(QStringLiteral("Margin"), &H::Margin, &H::SetMargin, std::uint16_t(4))
      .Property(QStringLiteral("Name"), &H::Name, &H::SetName)
      .Property(QStringLiteral("Opened"), &H::Opened, &H::SetOpened)
      .Stored(false)
      .Property(QStringLiteral("Options"), t.headerOptions, &H::Options, &H::SetOptions)
      .Property(QStringLiteral("SelectedIndex"), &H::SelectedIndex, &H::SetSelectedIndex, -1)
      .Property(QStringLiteral("Settings"), &H::Settings, &H::SetSettings)
      .Property(QStringLiteral("Spacing"), &H::Spacing, &H::SetSpacing, std::uint16_t(2))
      .Property(QStringLiteral("Tag"), &H::Tag, &H::SetTag, 0)
      .Property(QStringLiteral("Transparent"), &H::Transparent, &H::SetTransparent, false)
      .Property(QStringLiteral("Visible"), &H::Visible, &H::SetVisible, true);
  using B = TnbButton;
  // ButtonIndex is not saved, for the same reason as HeaderIndex: buttons are written in order and
  // added again in that order. Action refers to a component and is saved by name only.
  RegisterClassInfo<B, TPersistent>(QStringLiteral("TnbButton"))
      .Property(QStringLiteral("Action"), &B::Action, &B::SetAction)
      .Property(QStringLiteral("Alignment"), t.alignment, &B::Alignment, &B::SetAlignment, taCenter)
      .Property(QStringLiteral("AllowGrayed"), &B::AllowGrayed, &B::SetAllowGrayed)
      .Property(QStringLiteral("AutoSize"), &B::AutoSize, &B::SetAutoSize)
      .Property(QStringLiteral("ButtonIndex"), &B::ButtonIndex, &B::SetButtonIndex)
      .Stored(false)
      .Property(QStringLiteral("ButtonKind"), t.buttonKind, &B::ButtonKind, &B::SetButtonKind, bkButton)
      .Property(QStringLiteral("ButtonStyle"), t.buttonStyle, &B::ButtonStyle, &B::SetButtonStyle)
      .Property(QStringLiteral("ButtonView"), t.buttonView, &B::ButtonView, &B::SetButtonView)
      .Property(QStringLiteral("Caption"), &B::Caption, &B::SetCaption)
      .Property(QStringLiteral("Checked"), &B::Checked, &B::SetChecked)
      .Property(QStringLiteral("CheckState"), t.checkState, &B::CheckState, &B::SetCheckState)
      .Property(QStringLiteral("Color"), t.color, &B::Color, &B::SetColor)
      .Property(QStringLiteral("Cursor"), &B::Cursor, &B::SetCursor, crDefault)
      .Property(QStringLiteral("Enabled"), &B::Enabled, &B::SetEnabled)
      .Property(QStringLiteral("Font"), &B::Font, &B::SetFont)
      .Property(QStringLiteral("Height"), &B::Height, &B::SetHeight, std::uint16_t(20))
      .Property(QStringLiteral("HelpContext"), &B::HelpContext, &B::SetHelpContext)
      .Property(QStringLiteral("HighlightFont"), &B::HighlightFont, &B::SetHighlightFont)
      .Property(QStringLiteral("Hint"), &B::Hint, &B::SetHint)
      .Property(QStringLiteral("ImageIndex"), &B::ImageIndex, &B::SetImageIndex)
      .Property(QStringLiteral("Margin"), &B::Margin, &B::SetMargin, 4)
      .Property(QStringLiteral("Name"), &B::Name, &B::SetName)
      .Property(QStringLiteral("Options"), t.buttonOptions, &B::Options, &B::SetOptions)
      .Property(QStringLiteral("ShowAccelChar"), &B::ShowAccelChar, &B::SetShowAccelChar, true)
      .Property(QStringLiteral("Tag"), &B::Tag, &B::SetTag, 0)
      .Property(QStringLiteral("Transparent"), &B::Transparent, &B::SetTransparent)
      .Property(QStringLiteral("UserString"), &B::UserString, &B::SetUserString)
      .Property(QStringLiteral("Visible"), &B::Visible, &B::SetVisible)
      .Property(QStringLiteral("Width"), &B::Width, &B::SetWidth, std::uint16_t(20))
      .Property(QStringLiteral("WordWrap"), &B::WordWrap, &B::SetWordWrap, false);
  using C = TnbCloseButton;
  // Visible defaults to false, so the text mentions it only for a bar whose close button is shown.
  RegisterClassInfo<C, TPersistent>(QStringLiteral("TnbCloseButton"))
      .Property(QStringLiteral("Caption"), &C::Caption, &C::SetCaption)
      .Property(QStringLiteral("Font"), &C::Font, &C::SetFont)
      .Property(QStringLiteral("Height"), &C::Height, &C::SetHeight)
      .Property(QStringLiteral("ImageIndex"), &C::ImageIndex, &C::SetImageIndex, -1)
      .Property(QStringLiteral("Margin"), &C::Margin, &C::SetMargin, 4)
      .Property(QStringLiteral("Transparent"), &C::Transparent, &C::SetTransparent, false)
      .Property(QStringLiteral("Visible"), &C::Visible, &C::SetVisible, false);
  using E = TnbInplaceEditor;
  RegisterClassInfo<E, TPersistent>(QStringLiteral("TnbInplaceEditor"))
      .Property(QStringLiteral("Alignment"), t.alignment, &E::Alignment, &E::SetAlignment, taLeftJustify)
      .Property(QStringLiteral("BorderColor"), t.color, &E::BorderColor, &E::SetBorderColor)
      .Property(QStringLiteral("Flat"), &E::Flat, &E::SetFlat)
      .Property(QStringLiteral("Font"), &E::Font, &E::SetFont)
      .Property(QStringLiteral("ShowBorder"), &E::ShowBorder, &E::SetShowBorder)
      .Property(QStringLiteral("WordWrap"), &E::WordWrap, &E::SetWordWrap, true);
  // Registered with no properties of its own; this only makes the class known to the registry as a
  // TComponent.
  RegisterClassInfo<TnbInplaceEdit, TComponent>(QStringLiteral("TnbInplaceEdit"));
  using T = TnbSideBar;
  // ActiveHeader is not stored, since a header is not a component that could be found by name; its
  // position travels as the defined property "ActiveIndex" instead. Align is not in this list
  // either and is carried by "AlignInfo". Removing or renaming a property here makes texts that
  // mention it fail to load, because RequireProp rejects unknown names.
  RegisterClassInfo<T, TComponent>(QStringLiteral("TnbSideBar"))
      .Property(QStringLiteral("ActiveHeader"), &T::ActiveHeader, &T::SetActiveHeader)
      .Stored(false)
      .Property(QStringLiteral("AlertColor"), t.color, &T::AlertColor, &T::SetAlertColor, clRed)
      .Property(QStringLiteral("AlertInterval"), &T::AlertInterval, &T::SetAlertInterval, 500u)
      .Property(QStringLiteral("AutoButtonScrollDelay"), &T::AutoButtonScrollDelay, &T::SetAutoButtonScrollDelay, 600u)
      .Property(QStringLiteral("AutoChangeDelay"), &T::AutoChangeDelay, &T::SetAutoChangeDelay, 100u)
      .Property(QStringLiteral("AutoScrollDelay"), &T::AutoScrollDelay, &T::SetAutoScrollDelay, 500u)
      .Property(QStringLiteral("Background"), &T::Background, &T::SetBackground)
      .Property(QStringLiteral("BevelInner"), t.bevel, &T::BevelInner, &T::SetBevelInner, bvNone)
      .Property(QStringLiteral("BevelOuter"), t.bevel, &T::BevelOuter, &T::SetBevelOuter, bvLowered)
      .Property(QStringLiteral("BevelWidth"), &T::BevelWidth, &T::SetBevelWidth, 1)
      .Property(QStringLiteral("Border"), &T::Border, &T::SetBorder)
      .Property(QStringLiteral("BorderStyle"), t.borderStyle, &T::BorderStyle, &T::SetBorderStyle, bsNone)
      .Property(QStringLiteral("BorderWidth"), &T::BorderWidth, &T::SetBorderWidth, 0)
      .Property(QStringLiteral("CloseButton"), &T::CloseButton, &T::SetCloseButton)
      .Property(QStringLiteral("CommonStyle"), &T::CommonStyle, &T::SetCommonStyle)
      .Property(QStringLiteral("DropMarkColor"), t.color, &T::DropMarkColor, &T::SetDropMarkColor, clBlack)
      .Property(QStringLiteral("EachHeaderSelection"), &T::EachHeaderSelection, &T::SetEachHeaderSelection, false)
      .Property(QStringLiteral("Enabled"), &T::Enabled, &T::SetEnabled, true)
      .Property(QStringLiteral("ExplorerMethod"), t.explorerMethod, &T::ExplorerMethod, &T::SetExplorerMethod,
                emCloseUp)
      .Property(QStringLiteral("Flat"), &T::Flat, &T::SetFlat, true)
      .Property(QStringLiteral("HeaderImages"), &T::HeaderImages, &T::SetHeaderImages)
      .Property(QStringLiteral("Headers"), &T::Headers, &T::SetHeaders)
      .Property(QStringLiteral("HeaderScrollAcceleration"), &T::HeaderScrollAcceleration,
                &T::SetHeaderScrollAcceleration, std::uint8_t(5))
      .Property(QStringLiteral("HeaderScrollType"), t.scrollType, &T::HeaderScrollType, &T::SetHeaderScrollType,
                stAccelerated)
      .Property(QStringLiteral("HeaderScrollValue"), &T::HeaderScrollValue, &T::SetHeaderScrollValue,
                std::uint8_t(20))
      .Property(QStringLiteral("Hint"), &T::Hint, &T::SetHint)
      .Property(QStringLiteral("InplaceEditor"), &T::InplaceEditor, &T::SetInplaceEditor)
      .Property(QStringLiteral("Options"), t.barOptions, &T::Options, &T::SetOptions)
      .Property(QStringLiteral("PreSet"), t.preset, &T::PreSet, &T::SetPreSet, psOutlook)
      .Property(QStringLiteral("ScrollBoxSize"), &T::ScrollBoxSize, &T::SetScrollBoxSize, std::uint16_t(15))
      .Property(QStringLiteral("ScrollChange"), &T::ScrollChange, &T::SetScrollChange, std::uint16_t(50))
      .Property(QStringLiteral("ScrollView"), t.scrollView, &T::ScrollView, &T::SetScrollView, ssNormal)
      .Property(QStringLiteral("Settings"), &T::Settings, &T::SetSettings)
      .Property(QStringLiteral("ShowHint"), &T::ShowHint, &T::SetShowHint, false)
      .Property(QStringLiteral("TabStop"), &T::TabStop, &T::SetTabStop, true)
      .Property(QStringLiteral("Version"), &T::Version, &T::SetVersion)
      .Property(QStringLiteral("ViewStyle"), t.viewStyle, &T::ViewStyle, &T::SetViewStyle, vsOutlook)
      .Property(QStringLiteral("Visible"), &T::Visible, &T::SetVisible, true);
}

// Exists for its initializer, which runs during static initialization, before the bar can be
// streamed. Types comes first because both functions pass its pointers on as property types.
const bool side_bar_stream_registered = [] {
  const Types types;
  RegisterLookClasses(types);
  RegisterBarClasses(types);
  return true;
}();

// --- Writing ---

QString QuoteString(const QString& text) {
  // Builds the text from quoted pieces and #codes, tracking in "quoted" whether a quote is open. A
  // line feed between a and b gives 'a'#10'b', and It's gives 'It''s'. ReadString is the inverse,
  // so the two must change together.
  QString out;
  bool quoted = false;
  for (const QChar c : text) {
    // Control characters cannot stand inside the quotes here, so an open quote is closed first. A
    // digit that follows the code opens a new quote, as in #10'5', which keeps it from being read
    // as part of the number.
    if (c.unicode() < 32) {
      if (quoted) out += QLatin1Char('\'');
      quoted = false;
      out += QStringLiteral("#%1").arg(c.unicode());
      continue;
    }
    if (!quoted) out += QLatin1Char('\'');
    quoted = true;
    out += c;
    if (c == QLatin1Char('\'')) out += c;
  }
  if (quoted) out += QLatin1Char('\'');
  // Empty text still needs a pair of quotes, because the reader recognises a string by its first
  // character.
  return out.isEmpty() ? QStringLiteral("''") : out;
}

// Collects the whole text in memory; nothing goes to a stream from here. WriteProperties and
// WriteObjectValue call each other to descend into nested objects and collections, so the depth of
// the text follows the depth of the objects.
class TnbStreamWriter {
public:
  QString Text() const { return text_; }

  // Two blanks for each level of indentation. They serve the human reader only, since the parser
  // skips blanks and line breaks between words.
  void Line(const QString& line) { text_ += QString(indent_ * 2, QLatin1Char(' ')) + line + QLatin1Char('\n'); }
  void Indent(int delta) { indent_ += delta; }

  // The prefix is empty for the bar and for collection items, and holds the dotted path with its
  // closing dot for nested objects: with "Background." the property Color becomes
  // Background.Color.
  void WriteProperties(TObject* object, const QString& prefix) {
    for (const TPropInfo* prop : GetPropList(object)) {
      // A property without a setter could not be applied on loading, so it is not written.
      // IsStoredProp drops those registered with Stored(false).
      if (!prop->IsWritable() || !IsStoredProp(object, prop)) continue;
      const QString name = prefix + prop->Name;
      // Objects branch off before the default test: whether a nested object differs from its
      // defaults is decided property by property further down.
      if (prop->Kind() == tkClass) {
        WriteObjectValue(name, GetObjectProp(object, prop->Name));
        continue;
      }
      if (IsDefaultPropValue(object, prop)) continue;
      Line(name + QStringLiteral(" = ") + FormatValue(object, prop));
    }
  }

private:
  static QString FormatValue(TObject* object, const TPropInfo* prop) {
    // Passing false asks for the plain value instead of its text, because the set branch below
    // needs the number that holds the elements.
    const Variant value = GetPropValue(object, prop, false);
    switch (prop->Kind()) {
      case tkEnumeration: return GetEnumName(prop->PropType, static_cast<int>(GetOrdProp(object, prop->Name)));
      // The last argument adds the brackets, by which ReadValue recognises a set.
      case tkSet: return SetToString(prop->PropType, value.AsInt64(), true);
      case tkString:
      case tkLString:
      case tkWString: return QuoteString(value.AsString());
      // Every remaining kind is written as a whole number; colors, for instance, appear in
      // decimal. A property of a kind that is not a whole number would need its own case here and
      // a matching branch in ReadValue.
      default: return QString::number(value.AsInt64());
    }
  }

  // The order of the casts chooses the form. A component is only referred to, so it must be caught
  // before the last branch, which would otherwise spell out its properties as if it belonged to
  // the bar. Collections and bitmaps have forms of their own, and anything else is treated as a
  // nested object.
  void WriteObjectValue(const QString& name, TObject* value) {
    if (!value) return;
    if (auto* component = dynamic_cast<TComponent*>(value)) {
      // A component without a name could not be found again on loading, so the reference is left
      // out.
      if (!component->Name().isEmpty()) Line(name + QStringLiteral(" = ") + component->Name());
    } else if (auto* headers = dynamic_cast<TnbHeaders*>(value)) {
      WriteCollection(name, headers->Count(), [headers](int i) { return headers->Items(i); });
    } else if (auto* buttons = dynamic_cast<TnbButtons*>(value)) {
      WriteCollection(name, buttons->Count(), [buttons](int i) { return buttons->Items(i); });
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(value)) {
      // An empty picture gets no line at all, so loading does not touch the bitmap of the target.
      if (bitmap->Empty()) return;
      TMemoryStream bytes;
      bitmap->SaveToStream(bytes);
      // toHex yields lowercase digits; fromHex on the reading side accepts either case.
      Line(name + QStringLiteral(" = {") + QString::fromLatin1(bytes.Bytes().toHex()) + QLatin1Char('}'));
    } else {
      // Nothing is written for the object itself, so one whose properties all equal their defaults
      // leaves no trace in the text.
      WriteProperties(value, name + QLatin1Char('.'));
    }
  }

  // Shared by headers and buttons, which differ only in how an item is fetched, hence the
  // callback. A header's Buttons property leads back here, which nests one collection inside an
  // item of another.
  template <class ItemAt>
  void WriteCollection(const QString& name, int count, ItemAt itemAt) {
    // The brackets are written even for a count of 0. The reader clears a collection when it meets
    // them, so an empty one really ends up empty after loading.
    Line(name + QStringLiteral(" = <"));
    Indent(1);
    for (int i = 0; i < count; ++i) {
      Line(QStringLiteral("item"));
      Indent(1);
      // The prefix starts afresh: names inside an item are relative to that item, not to the
      // collection's path.
      WriteProperties(itemAt(i), QString());
      Indent(-1);
      Line(QStringLiteral("end"));
    }
    Indent(-1);
    Line(QStringLiteral(">"));
  }

  QString text_;
  int indent_ = 0;
};

// --- Reading ---

[[noreturn]] void InvalidStream() { throw EReadError(QStringLiteral("Invalid stream format")); }

// Recursive descent over the text with one cursor, pos_, which each method leaves just behind what
// it consumed. Values are applied to the objects as soon as they are read, so whatever came before
// an error has already been set. Nested objects are not created here but must exist already; only
// collection items are added.
class TnbStreamReader {
public:
  TnbStreamReader(const QString& text, TnbSideBar* bar) : text_(text), bar_(bar) {}

  // object <name>: <class> ... end
  void ReadRoot() {
    Expect(QStringLiteral("object"));
    const QString rootName = Identifier();
    ExpectChar(':');
    const QString className = Identifier();
    const TClassInfo* cls = FindClass(className);
    // The class named in the text has to fit the bar being loaded. The check stands before the
    // first change the reader makes to the bar.
    if (!cls->IsInstance(bar_)) InvalidStream();
    if (!rootName.isEmpty()) bar_->SetName(rootName);
    // Returns at the matching "end"; text after it is not looked at.
    ReadProperties(bar_);
  }

private:
  // { name = value } until "end"
  void ReadProperties(TObject* object) {
    for (;;) {
      // "end" is found as an ordinary word, so it cannot serve as a property name. If the text
      // stops early there is no word left, and Identifier throws instead of accepting half an
      // object.
      const QString word = Identifier();
      if (word == QLatin1String("end")) return;
      QStringList path{word};
      // Splits a dotted name into steps: Settings.XPColors.UseShadow becomes a path of three
      // entries, the last being the property to set.
      while (PeekChar() == QLatin1Char('.')) {
        ++pos_;
        path << Identifier();
      }
      ExpectChar('=');
      ReadValue(object, path);
    }
  }

  void ReadValue(TObject* object, const QStringList& path) {
    TObject* target = object;
    // Walks through all entries but the last. For Settings.XPColors.UseShadow the target moves
    // from the bar to its settings and then to the XPColors object, and UseShadow remains as the
    // name. A path of one entry skips the loop.
    for (int i = 0; i + 1 < path.size(); ++i) {
      RequireProp(target, path[i]);
      target = GetObjectProp(target, path[i]);
      // The rest of the path needs an object to act on, so a null one ends the load.
      if (!target) InvalidStream();
    }
    const QString& name = path.last();
    // "AlignInfo" and "ActiveIndex" are not registered, so they must be tried before RequireProp,
    // which would reject them. They count only at the top level of the bar; the same words in an
    // item or a nested path are ordinary property names.
    if (target == bar_ && path.size() == 1 && ReadDefinedProperty(name)) return;
    const TPropInfo* prop = RequireProp(target, name);
    // The first character tells which form the value has, matching what the writer produces. It is
    // only peeked at, so each branch still has to consume it.
    const QChar c = PeekChar();
    if (c == QLatin1Char('<')) {
      ++pos_;
      // Collections and bitmaps are filled in place through the object the property already holds,
      // not assigned as new values.
      ReadCollection(GetObjectProp(target, name));
    } else if (c == QLatin1Char('{')) {
      ReadBitmap(dynamic_cast<TBitmap*>(GetObjectProp(target, name)));
    } else if (c == QLatin1Char('[')) {
      SetPropValue(target, prop, Variant(ReadSet()));
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      SetPropValue(target, prop, Variant(ReadString()));
    } else if (c == QLatin1Char('-') || c.isDigit()) {
      SetPropValue(target, prop, Variant(ReadInteger()));
    } else {
      const QString word = Identifier();
      // A bare word is either a component's name or an enumeration value, and only the property's
      // kind can tell which. A name that cannot be found passes null to the property and does not
      // stop the load.
      if (prop->Kind() == tkClass)
        SetPropValue(target, prop, Variant(static_cast<TObject*>(FindReference(word))));
      else
        SetPropValue(target, prop, Variant(word));
    }
  }

  // Returns true once the value has been consumed, false with the cursor unmoved so that ReadValue
  // goes on with a registered property.
  bool ReadDefinedProperty(const QString& name) {
    if (name == QLatin1String("AlignInfo")) {
      const int align = static_cast<int>(kAlignNames.indexOf(ReadString()));
      // An unknown alignment name gives index -1; the value is consumed and the bar keeps its
      // present alignment.
      if (align >= 0) bar_->SetAlign(static_cast<TAlign>(align));
      return true;
    }
    if (name == QLatin1String("ActiveIndex")) {
      // Only noted here, because the headers it refers to may not have been read yet. The separate
      // flag tells a text that says -1 from one with no ActiveIndex at all.
      TnbSideBarAccess::State(bar_).loadedActiveIndex = static_cast<int>(ReadInteger());
      TnbSideBarAccess::State(bar_).activeIndexRead = true;
      return true;
    }
    return false;
  }

  // item { name = value } end ... >
  void ReadCollection(TObject* collection) {
    auto* headers = dynamic_cast<TnbHeaders*>(collection);
    auto* buttons = dynamic_cast<TnbButtons*>(collection);
    // Also catches a null object and a '<' after a property that is not a collection, since both
    // casts then give null.
    if (!headers && !buttons) InvalidStream();
    // The items in the text replace the present ones; without this, loading twice would append
    // them a second time.
    if (headers) headers->Clear();
    if (buttons) buttons->Clear();
    for (;;) {
      if (PeekChar() == QLatin1Char('>')) {
        ++pos_;
        return;
      }
      Expect(QStringLiteral("item"));
      // The collection creates the item, and its properties are then read directly into it. Adding
      // in text order restores the positions that the writer does not save.
      TObject* item = headers ? static_cast<TObject*>(headers->Add()) : static_cast<TObject*>(buttons->Add());
      ReadProperties(item);
    }
  }

  void ReadBitmap(TBitmap* bitmap) {
    ExpectChar('{');
    // Hexadecimal digits cannot contain a brace, so the next '}' is the end of the picture. The
    // null test below also covers a '{' after a property that holds no bitmap.
    const int end = static_cast<int>(text_.indexOf(QLatin1Char('}'), pos_));
    if (end < 0 || !bitmap) InvalidStream();
    // fromHex skips characters that are not hexadecimal digits, so line breaks inside the braces
    // do no harm.
    TBytesStream bytes(QByteArray::fromHex(text_.mid(pos_, end - pos_).toLatin1()));
    pos_ = end + 1;
    bitmap->LoadFromStream(bytes);
  }

  QString ReadSet() {
    ExpectChar('[');
    const int end = static_cast<int>(text_.indexOf(QLatin1Char(']'), pos_));
    if (end < 0) InvalidStream();
    // Both brackets are kept, because the set is handed on as text. With "[a,b]" starting at 10,
    // pos_ is 11 and end is 14, so 5 characters are taken from 10 and pos_ moves to 15. For "[]"
    // the same sum gives 2.
    const QString set = text_.mid(pos_ - 1, end - pos_ + 2);
    pos_ = end + 1;
    return set;
  }

  // 'text' and #code pieces, joined
  QString ReadString() {
    // Joins adjacent pieces: 'a'#10'b' gives a, a line feed and b. Blanks are skipped only in
    // front of the first piece, so a blank between pieces ends the string.
    QString out;
    SkipBlanks();
    for (;;) {
      if (At('\'')) {
        ++pos_;
        for (;;) {
          // The text ended inside a quote.
          if (pos_ >= text_.size()) InvalidStream();
          const QChar c = text_[pos_++];
          if (c != QLatin1Char('\'')) {
            out += c;
          } else if (At('\'')) {
            // Two quotes in a row stand for one in the text, so the second is stepped over and the
            // piece goes on; a single quote closes it. In 'It''s' the result is It's.
            out += c;
            ++pos_;
          } else {
            break;
          }
        }
      } else if (At('#')) {
        ++pos_;
        // The code becomes one UTF-16 unit, so only its low 16 bits are kept.
        out += QChar(static_cast<char16_t>(ReadDigits()));
      } else {
        return out;
      }
    }
  }

  qint64 ReadInteger() {
    SkipBlanks();
    // The minus must touch its digits, since ReadDigits does not skip blanks.
    const bool negative = At('-');
    if (negative) ++pos_;
    const qint64 value = ReadDigits();
    return negative ? -value : value;
  }

  qint64 ReadDigits() {
    const int start = pos_;
    while (pos_ < text_.size() && text_[pos_].isDigit()) ++pos_;
    if (pos_ == start) InvalidStream();
    // A number too large for 64 bits comes out as 0, because toLongLong reports failure that way
    // when no flag is passed.
    return text_.mid(start, pos_ - start).toLongLong();
  }

  TComponent* FindReference(const QString& name) const {
    // The owner is searched first, then the components owned by the bar itself. A bar without an
    // owner goes straight to the second step.
    for (TComponent* scope : {bar_->Owner(), static_cast<TComponent*>(bar_)})
      if (scope)
        if (TComponent* found = scope->FindComponent(name)) return found;
    return nullptr;
  }

  static const TPropInfo* RequireProp(TObject* object, const QString& name) {
    // Unknown names stop the load with an error that names the property, instead of being skipped:
    // without its type the reader could not check the value.
    const TPropInfo* prop = GetPropInfo(object, name);
    if (!prop) throw EReadError(QStringLiteral("Property %1 does not exist").arg(name));
    return prop;
  }

  QString Identifier() {
    SkipBlanks();
    const int start = pos_;
    while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == QLatin1Char('_'))) ++pos_;
    if (pos_ == start) InvalidStream();
    return text_.mid(start, pos_ - start);
  }

  void Expect(const QString& word) {
    // Compares the whole word, with case: "Item" or "items" is not accepted for "item".
    if (Identifier() != word) InvalidStream();
  }

  void ExpectChar(char c) {
    SkipBlanks();
    if (!At(c)) InvalidStream();
    ++pos_;
  }

  QChar PeekChar() {
    SkipBlanks();
    // At the end of the text a null character comes back. It matches none of the characters the
    // callers test for, so they go on to a method that throws.
    return pos_ < text_.size() ? text_[pos_] : QChar();
  }

  // Looks at the cursor itself without skipping blanks; ReadString depends on this, as blanks
  // inside quotes belong to the text.
  bool At(char c) const { return pos_ < text_.size() && text_[pos_] == QLatin1Char(c); }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
  }

  // Held by reference, so the text must outlive the reader.
  const QString& text_;
  TnbSideBar* bar_;
  int pos_ = 0;
};

}  // namespace

// --- The bar's operations ---

void TnbSideBar::SaveToStream(TStream& stream) {
  const QString name = Name();
  // The own name is put back on both ways out, after an exception as well as after a complete
  // write.
  SetName(kSaveName);
  TnbStreamWriter writer;
  try {
    writer.Line(QStringLiteral("object %1: %2").arg(kSaveName, ClassName()));
    writer.Indent(1);
    writer.WriteProperties(this, QString());
    // An alignment outside the list is written as '', which the reader finds no match for and so
    // ignores.
    writer.Line(QStringLiteral("AlignInfo = ") + QuoteString(kAlignNames.value(Align())));
    writer.Line(QStringLiteral("ActiveIndex = %1").arg(GetActiveIndex()));
    writer.Indent(-1);
    writer.Line(QStringLiteral("end"));
  } catch (...) {
    SetName(name);
    throw;
  }
  SetName(name);
  // The stream is touched only now, when the text is complete. An error while collecting
  // properties therefore leaves it unchanged.
  const QByteArray bytes = writer.Text().toUtf8();
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TnbSideBar::LoadFromStream(TStream& stream) {
  // Takes everything from the present position to the end: with a size of 1000 and a position of
  // 200, 800 bytes. The bar must therefore be the last thing in the stream. The lower bound of 0
  // covers a position beyond the end.
  QByteArray bytes(static_cast<qsizetype>(std::max<std::int64_t>(stream.Size() - stream.Position(), 0)), '\0');
  // Reading comes before BeginUpdate, so a failing stream leaves the bar as it was.
  stream.ReadBuffer(bytes.data(), bytes.size());
  const QString text = QString::fromUtf8(bytes);
  const QString name = Name();
  BeginUpdate();
  Loading();
  // Undoes the loading state on every way out. The name is restored because ReadRoot has given the
  // bar the one from the text, and EndUpdate comes last so that the update bracket also covers the
  // renaming.
  struct Finish {
    TnbSideBar* bar;
    QString name;
    ~Finish() {
      // Needed when the reader throws, since Loaded is then not reached.
      bar->SetComponentStateFlag(csLoading, false);
      // The destructor may run while another exception is on its way, and a second one leaving it
      // would end the program.
      try {
        bar->SetName(name);
      } catch (const Exception&) {
        // The name was the bar's own before reading: it stays valid.
      }
      bar->EndUpdate();
    }
  } finish{this, name};
  TnbStreamReader(text, this).ReadRoot();
  // Runs after the whole text has been read, when the headers exist to which the noted active
  // index refers. The bar still carries the name from the text at this point.
  Loaded();
}

void TnbSideBar::SaveToFile(const QString& fileName) {
  SaveStreamWhole(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TnbSideBar::LoadFromFile(const QString& fileName) {
  // Others may read the file during the load but not write to it. If it cannot be opened, the
  // exception comes before the bar is touched.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}
