// The CJK faces the font table draws with, as the build derives them from the
// installed ones: their glyphs read back as the characters they draw, so a
// PDF's text layer (copying, searching) matches its pages. Their family names
// are the installed ones' with the prefix "Velmora".
#pragma once

// Registers the derived faces with the application's font database, once the
// application exists; later calls do nothing.
void RegisterTextFaces();
