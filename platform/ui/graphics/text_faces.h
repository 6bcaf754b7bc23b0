// The CJK faces the font table draws with, as the build derives them from the
// installed ones: their glyphs read back as the characters they draw, so a
// PDF's text layer (copying, searching) matches its pages. Their family names
// are the installed ones' with the prefix "Velmora"; the files of a family are
// named after it without its spaces ("VelmoraNotoSansCJKSC-Bold.otf").
#pragma once

#include <thread>

class QString;

// Makes the derived faces of a family known to the application's font
// database, once the application exists: the first call adds the whole
// folder through fontconfig's cache of it; a family Qt still does not know
// then (its fonts were listed before) gets its files added one by one. A
// family without derived faces is left alone.
void RegisterTextFaces(const QString& family);

// Starts reading fontconfig's configuration and font caches, the derived
// faces' folder included (a few milliseconds), on a worker thread, so that
// it runs while the application object is made; join it before the first
// font is used. The worker touches fontconfig alone, never Qt: Qt takes the
// first thread that uses it as its main thread.
std::thread StartFontConfiguration();
