// Small routines the extended controls share: their two screen cursors, the
// foreground test, and text helpers (shortening to a width, substitution,
// blank trimming).
#pragma once

#include "platform/ui/core/cursors.h"

#include <QtCore/QChar>
#include <QtCore/QString>

class TCanvas;

constexpr TCursor crExtHand = 14000;
constexpr TCursor crExtDragHand = 14001;

// Registers "EX_HANDCUR" and "EX_DRAGCUR" in the screen's cursor table once;
// every control of the library calls it before it is shown.
void RegisterExtCursors();

// True when the active window belongs to this program.
bool IsAppForeground();

// The text cut with "..." until it fits maxWidth on canvas: the first cut
// drops two characters, the last possible form is "..." alone.
QString ShortenTextToWidth(const QString& text, TCanvas* canvas, int maxWidth);
// Every occurrence replaced, left to right, never re-scanning a replacement;
// an empty search text changes nothing.
QString SubstituteAll(const QString& text, const QString& search, const QString& replacement);
QString DeleteAllChars(const QString& text, QChar ch);
// Only the space character counts as a blank.
QString TrimLeadingBlanks(const QString& text);
QString TrimTrailingBlanks(const QString& text);
QString TrimBlanks(const QString& text);
// Empty for count <= 0.
QString RepeatChar(QChar ch, int count);
