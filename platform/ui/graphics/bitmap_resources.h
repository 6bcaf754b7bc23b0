// Bitmaps the program carries inside itself, looked up by name as callers
// name them (without regard to case). Libraries add theirs to the Qt
// resource folder ":/bitmaps", one file per bitmap named after it.
#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

// The bitmap of that name, or a null image when the program has none.
QImage LoadBitmapResource(const QString& name);
