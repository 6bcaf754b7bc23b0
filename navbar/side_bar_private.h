// The side bar's private state, shared by the files that implement it
// (model, presets, painting, input, drag and drop, streaming).
//
// Invariants:
//  1. Every header or button pointer below is cleared before the object it
//     points to is freed (HeaderDestroying, ButtonDestroying).
//  2. The rectangles are those of the last paint; input and drag and drop
//     hit-test against them.
#pragma once

#include "navbar/background.h"
#include "navbar/bar_settings.h"
#include "navbar/button.h"
#include "navbar/close_button.h"
#include "navbar/drag_drop.h"
#include "navbar/header.h"
#include "navbar/inplace_editor.h"
#include "navbar/look_objects.h"
#include "navbar/side_bar.h"

#include <memory>

// Window timers of the bar.
constexpr int nbTimerClose = 1;
constexpr int nbTimerStripScroll = 2;
constexpr int nbTimerAutoChange = 3;
constexpr int nbTimerBoxScroll = 4;
constexpr int nbTimerAlert = 5;

// Height of the scroll strips of vsExplorerBar.
constexpr int nbStripHeight = 14;

// Where hidden rectangles are parked.
constexpr TRect nbHiddenRect{-1000, -1000, -1000, -1000};

struct TnbSideBar::Private {
  // Owned parts.
  std::unique_ptr<TnbHeaders> headers;
  std::unique_ptr<TnbBackground> background;
  std::unique_ptr<TnbBarSettings> settings;
  std::unique_ptr<TnbHeaderImages> headerImages;
  std::unique_ptr<TnbBorder> border;
  std::unique_ptr<TnbCloseButton> closeButton;
  std::unique_ptr<TnbInplaceEditor> inplaceEditor;
  std::unique_ptr<TnbDragDropManager> dragDrop;

  // Published values.
  TnbHeader* active = nullptr;
  TColor alertColor = clRed;
  unsigned alertInterval = 500;
  unsigned autoButtonScrollDelay = 600;
  unsigned autoChangeDelay = 100;
  unsigned autoScrollDelay = 500;
  TBevelCut bevelInner = bvNone;
  TBevelCut bevelOuter = bvLowered;
  int bevelWidth = 1;
  TBorderStyle borderStyle = bsNone;
  int borderWidth = 0;
  bool commonStyle = true;
  TColor dropMarkColor = clBlack;
  bool eachHeaderSelection = false;
  TnbExplorerMethod explorerMethod = emCloseUp;
  bool flat = true;
  std::uint8_t headerScrollAcceleration = 5;
  TnbHeaderScrollType headerScrollType = stAccelerated;
  std::uint8_t headerScrollValue = 20;
  TnbBarOptions options = TnbBarOptions(boAcceptOLEDrop) | boAutoScroll | boAutoChangeHeader |
                          boFocusOnMouseEnter | boHeaderFrame | boInternalDrop;
  TnbPreSet preset = psOutlook;
  std::uint16_t scrollBoxSize = 15;
  std::uint16_t scrollChange = 50;
  TnbScrollView scrollView = ssNormal;
  TnbViewStyle viewStyle = vsOutlook;

  // Update bracket, painting and loading.
  int updateCount = 0;
  bool updating = false;
  bool painting = false;
  // "ActiveIndex" as read from a stream, applied by Loaded.
  bool activeIndexRead = false;
  int loadedActiveIndex = -1;

  // Results of the last paint.
  TRect closeRect;
  TRect closeBox;
  TRect upRect;
  TRect downRect;
  int upState = 0;
  int downState = 0;
  bool moreBelow = false;
  int scrollOffset = 0;

  // Pointer, switching and alerts.
  TnbHeader* hotHeader = nullptr;
  TnbHeader* pointerHeader = nullptr;
  TnbButton* hotButton = nullptr;
  bool inMouseMove = false;
  bool animating = true;  // cleared while the slide runs
  int switchingIndex = -1;
  TnbButton* alerted = nullptr;
  int wheelRemainder = 0;

  // Drag and drop.
  std::uint32_t dragId = 0;
  bool dragArmed = false;
  bool dragging = false;
  bool dragLoop = false;
  TPoint pressPoint;
  TnbButton* dragSource = nullptr;
  TnbButton* dropTarget = nullptr;
  int dropMark = 0;
  TnbHeader* dropHeader = nullptr;
  TnbDropMode dropMode = 0;
  bool accepted = false;

  bool CloseUpView() const { return viewStyle == vsExplorerBar && explorerMethod == emCloseUp; }
};

// Forgets every reference of the bar to a header or button being freed.
struct TnbSideBarAccess {
  static void HeaderDestroying(TnbSideBar* bar, TnbHeader* header);
  static void ButtonDestroying(TnbSideBar* bar, TnbButton* button);
  static bool FinishedLoading(const TnbSideBar* bar);
  static void WriteButtonRecord(TnbSideBar* bar, TStream& stream, TnbButton* button) {
    bar->WriteButtonDragRecord(stream, button);
  }
  static TnbSideBar::Private& State(TnbSideBar* bar) { return *bar->d_; }
};
