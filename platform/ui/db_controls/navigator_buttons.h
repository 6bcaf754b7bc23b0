// The buttons of the data navigator: their kinds in order, sets of them,
// their hints, and their glyphs, drawn in code.
#pragma once

#include <QtCore/QString>

class TBitmap;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
constexpr int kNavigateBtnCount = nbRefresh + 1;

// A set of buttons: bit 1 << button.
using TNavButtonSet = int;
constexpr TNavButtonSet NavButtonBit(TNavigateBtn button) { return 1 << button; }
constexpr TNavButtonSet kAllNavButtons = (1 << kNavigateBtnCount) - 1;

QString NavigatorHint(TNavigateBtn button);

// Sizes glyph and paints the button's picture into it, black on the
// transparent colour.
void DrawNavigatorGlyph(TBitmap& glyph, TNavigateBtn button);
