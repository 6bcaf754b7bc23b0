// Enumerations, option sets and event signatures shared by the side bar's
// classes: the bar, its headers and buttons, and their look objects.
#pragma once

#include "platform/rtl/events.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QFlags>
#include <functional>

// Gives the side bar classes a shared vocabulary: plain enumerations for one choice, QFlags sets
// for options that combine, and std::function signatures for events. The signatures pass canvas,
// button and header as pointers, so forward declarations are enough and the headers defining them
// can include this one without a cycle. Handlers return nothing and answer through references: a
// bool& such as CanChange carries the reply, and TnbBeforeDrawButtonEvent may alter its
// rectangles, which the later button events get as const. An unassigned event is an empty
// std::function and throws when called, so it must be tested first.
class TCanvas;
class TnbButton;
class TnbHeader;

enum TnbViewStyle { vsExplorerBar, vsOutlook };

// Values follow position, from psOutlook = 0 to psExplorerBar2000 = 10. Inserting a name in the
// middle renumbers those after it, which breaks tables indexed by preset and numbers already
// stored.
enum TnbPreSet {
  psOutlook, psFlatOutlook, psOutlookExpress, psOffice, psOfficeXP, psOffice2000,
  psToolBox, psFlatToolBox, psExplorerBar, psExplorerBarXP, psExplorerBar2000
};

enum TnbExplorerMethod { emStandard, emCloseUp };
enum TnbHeaderScrollType { stNone, stLinear, stAccelerated };
enum TnbScrollView { ssNormal, ssExpress, ssToolBox };

// Bit n stands for the option of ordinal n, as the class registry's sets expect.
enum TnbBarOption : unsigned {
  boAcceptOLEDrop = 1u << 0,
  boActivateToolBoxScroller = 1u << 1,
  boAlwaysFlatScroller = 1u << 2,
  boAutoScroll = 1u << 3,
  boAutoChangeHeader = 1u << 4,
  boChangeToDisabled = 1u << 5,
  boExplorerBorder = 1u << 6,
  boFocusOnMouseEnter = 1u << 7,
  boHeaderFrame = 1u << 8,
  boInternalDrop = 1u << 9,
  // Belongs to the bar's set despite its ho prefix. Its bit, 1024, is also that of hoNoCaption, so
  // a raw number must not be carried from one set to the other.
  hoShowFocusRect = 1u << 10,
};
// The operators declared with the set make boAutoScroll | boHeaderFrame a TnbBarOptions holding 8
// + 256 = 264; without them the result would be a bare integer.
Q_DECLARE_FLAGS(TnbBarOptions, TnbBarOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TnbBarOptions)

enum TnbHeaderState { hsOpened, hsClosed };

enum TnbHeaderOption : unsigned {
  hoActivateOnSelect = 1u << 0,
  hoAlwaysFlat = 1u << 1,
  hoButtonDown = 1u << 2,
  hoCustomSettings = 1u << 3,
  hoDrawBorder = 1u << 4,
  hoDrawCaptionBorder = 1u << 5,
  hoDrawDisabledButton = 1u << 6,
  hoDrawDownButton = 1u << 7,
  hoDrawFocusedButton = 1u << 8,
  hoFocusDisabled = 1u << 9,
  hoNoCaption = 1u << 10,
  hoReadOnlyCaption = 1u << 11,
  hoRoundedHeader = 1u << 12,
  hoShowSelectedImage = 1u << 13,
  hoShowStatusButton = 1u << 14,
  hoUseHighlightFont = 1u << 15,
};
Q_DECLARE_FLAGS(TnbHeaderOptions, TnbHeaderOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TnbHeaderOptions)

enum TnbButtonOption : unsigned {
  // Bits start again at 0 here, so boAutoWidthLabel equals boAcceptOLEDrop in value although both
  // begin with bo. The enumerations are unscoped, so a name used in one cannot be reused in
  // another.
  boAutoWidthLabel = 1u << 0,
  boCustomFont = 1u << 1,
  boCustomStyle = 1u << 2,
  boCustomView = 1u << 3,
  boUnderlineFont = 1u << 4,
  boReadOnlyCaption = 1u << 5,
};
Q_DECLARE_FLAGS(TnbButtonOptions, TnbButtonOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TnbButtonOptions)

enum TnbButtonKind { bkButton, bkLabel, bkCheckBox, bkPushButton, bkRadioButton };
enum TnbButtonStyle { bsLarge, bsSmall };
// A zero-initialised view is bvBig, not bvNormal, which is 2.
enum TnbButtonView { bvBig, bvExplorer, bvNormal, bvToolBox, bvWindows2000, bvWindowsXP };
enum TnbCaptionStyle { csButtonStyle, csCustomDraw };
enum TnbGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphCenter };
enum TnbGlyphPosition { gpTopLeft, gpTopRight, gpBottomLeft, gpBottomRight, gpCenter };

enum TnbGradientStyle {
  gtCornerTopLeft, gtCornerTopRight, gtCornerBottomRight, gtCornerBottomLeft,
  gtDiagonalRising, gtDiagonalFalling, gtEllipse, gtPyramid, gtVerticalToCenter,
  gtHorizontalToCenter, gtLeftToRight, gtTopToBottom
};
enum TnbGradientDirection { gdNormal, gdInverse };

// Zero means btBitmap, so a field left zeroed selects a bitmap background rather than a solid one.
enum TnbBackgroundStyle { btBitmap, btGradient, btSolid, btTileBitmap, btTransparent };
enum TnbBitmapCopy { bcMergeCopy, bcMergePaint, bcSrcCopy, bcSrcErase, bcSrcPaint };

// Visual states. Buttons, the close button and the strips: normal, pressed,
// hot (boxes and strips add disabled). Headers: normal, pressed, focused, disabled.
using TnbButtonState = int;
constexpr int nbsNormal = 0;
constexpr int nbsPressed = 1;
constexpr int nbsHot = 2;
// Shares the value 2 with nbsFocused: what 2 means depends on the part being drawn, and one switch
// cannot have a case for both.
constexpr int nbsFocused = 2;
constexpr int nbsDisabled = 3;

// 1 while the pointer of a drag is over a button, 0 otherwise.
using TnbDropMode = int;

// --- Events ---

using TnbCanChangeEvent =
    std::function<void(TObject* Sender, TnbHeader* NewHeader, bool& CanChange)>;
using TnbChangeEvent = std::function<void(TObject* Sender, int OldIndex, int NewIndex)>;
using TnbChangeViewStyleEvent = std::function<void(
    TObject* Sender, TnbViewStyle OldStyle, TnbViewStyle NewStyle, bool& CanChange)>;
using TnbAfterChangeStyleEvent = std::function<void(TObject* Sender, TnbPreSet NewStyle)>;
using TnbDrawHeaderButtonsEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, int ActiveIndex)>;
using TnbDrawCloseButtonEvent = std::function<void(TObject* Sender, TCanvas* ACanvas,
                                                   const TRect& ARect, TnbButtonState AState)>;
using TnbEventDrawHeader =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect)>;
using TnbDrawStatusButtonEvent = std::function<void(TObject* Sender, TCanvas* ACanvas,
                                                    const TRect& ARect, TnbHeaderState AState)>;
using TnbCheckScrollEvent = std::function<void(TObject* Sender, bool& ScrollUpNeed,
                                               bool& ScrollDownNeed, bool& Automatic)>;
using TnbBeforeDrawButtonEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TRect& AButtonRect, TRect& AFocusRect,
                       TRect& AImageRect, TRect& ALabelRect)>;
using TnbDrawButtonEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TnbButtonView AView,
                       TnbButtonState AState, const TRect& AImageRect, const TRect& ALabelRect)>;
using TnbAfterDrawButtonEvent = std::function<void(TObject* Sender, TCanvas* ACanvas,
                                                   const TRect& AImageRect, const TRect& ALabelRect)>;
using TnbDragAllowedEvent = std::function<void(TObject* Sender, TnbButton* Button, bool& Allowed)>;
