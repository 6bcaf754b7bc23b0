// Highlight codes in RTF text: what RemoveHighlight takes out of a
// selection's RTF before loading it back.
#pragma once

#include <QtCore/QByteArray>

// Deletes every "\highlight" control word with its digits and one blank
// after them; "\\highlight" (an escaped backslash, document text) stays.
QByteArray StripHighlightCodes(const QByteArray& rtf);
