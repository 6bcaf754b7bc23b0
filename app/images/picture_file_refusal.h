// What the windows that take a JPEG file for a picture they keep (the staff
// photo, the main window's wallpaper) answer when the chosen file is refused.
#pragma once

#include <QtCore/QString>

enum class TPictureFault;

// Names the file (without its folder), says whether it could not be opened
// or is no JPEG image, and that keptPicture (the window's word for its
// picture) stays as it was.
QString PictureFileRefusal(TPictureFault fault, const QString& path, const QString& keptPicture);
