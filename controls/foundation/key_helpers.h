// Small stateless helpers of the control family: the key-by-key picture-mask
// check of an edit, the ellipsis and drop-down arrow buttons of combo edits,
// posting a key with a modifier, releasing a stuck mouse press, the test of
// keys that change an edit's text, screen scaling and owner-form walks.
#pragma once

#include "platform/ui/core/control.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QChar>
#include <QtCore/QString>

class TCanvas;
class TComponent;
class TCustomEdit;
class TCustomForm;
class TWinControl;

// Applies the picture mask to a key typed at the end of the edit's text (the
// selection reaching the end): sets the text and caret, beeps on a refused
// key, consumes the key (NUL) and answers true. False, key untouched, for
// control keys and for typing inside the text.
bool ApplyPictureMaskToKey(TCustomEdit* edit, const QString& mask, bool autoFill, QChar& key);

// The button state that draws pressed (bsDown of the platform's buttons).
constexpr int dcButtonDown = 2;
// A raised button face (unless noEdge; filled unless noFill; flat while
// pressed) with three dots of side (width + 1) / 8 in the middle: black,
// grey when not enabled.
void DrawEllipsisButton(TCanvas* canvas, const TRect& rect, int state, bool noEdge, bool noFill,
                        TControlState controlState, bool enabled = true);
// The drop-down arrow of a combo: inactive when disabled, pushed and flat
// while down (not when painted as a copy).
void DrawComboArrowButton(TCanvas* canvas, const TRect& rect, bool down, bool enabled,
                          TControlState controlState);
bool HasPaintCopyState(TControlState controlState);

// Posts a press and release of key with the modifier (VK_SHIFT, VK_CONTROL
// or VK_MENU) held, to the control's window.
void PostKeyWithModifier(TWinControl* window, Word key, Word modifierKey);
// Ends a left-button press that the active form (or its first child holding
// one) still believes in.
void ReleaseMouseOnActiveForm();
// Backspace, Space, Delete, digits, letters, the numeric pad and every code
// above VK_SCROLL.
bool IsTextEditingKey(Word key);
int ScaleByScreenDPI(int value, int pixelsPerInch);
// The desktop area outside panels and task bars.
void GetDesktopWorkArea(TRect& rect);
int MaxOfInts(int a, int b);
int MinOfInts(int a, int b);
// The first form up the owner chain (the component itself when a form).
TCustomForm* GetOwnerFormOfDialog(TComponent* component);
// The first form or frame ("TCustomFrame") up the owner chain.
TComponent* GetOwnerFormOrFrame(TComponent* component);
// The locate engine's memory test: memory never runs out here.
inline bool MemoryIsExhausted() { return false; }
