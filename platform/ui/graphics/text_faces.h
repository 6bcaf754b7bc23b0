// The CJK faces the font table draws with, as the build derives them from the
// installed ones: their glyphs read back as the characters they draw, so a
// PDF's text layer (copying, searching) matches its pages. Their family names
// are the installed ones' with the prefix "Velmora"; the files of a family are
// named after it without its spaces ("VelmoraNotoSansCJKSC-Bold.otf").
#pragma once

class QString;

// Registers the derived faces of a family with the application's font
// database, once the application exists, so that a program loads only the
// families it draws with; a family without derived faces is left alone.
void RegisterTextFaces(const QString& family);
