// Keyboard shortcuts packed in one Word, as callers store them: the
// virtual key in the low byte plus scShift, scCtrl and scAlt, with their
// menu texts ("Ctrl+S", "Shift+Del") and the conversion to Qt's sequences.
#pragma once

#include "platform/ui/core/keys.h"

#include <QtCore/QString>

class QKeySequence;

using TShortCut = Word;

constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// key (a virtual-key code) with the Shift, Ctrl and Alt of shift.
TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift);
// "Shift+Ctrl+Alt+Key" in that order; "" for scNone and for keys without a name.
QString ShortCutToText(TShortCut shortCut);
// The inverse of ShortCutToText, without regard to case; scNone when the
// text names no key.
TShortCut TextToShortCut(const QString& text);
// The Qt sequence of a shortcut (empty for scNone).
QKeySequence ShortCutToKeySequence(TShortCut shortCut);
