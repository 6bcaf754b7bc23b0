// What the windows that take a JPEG file for a picture they keep (the staff
// photo, the main window's wallpaper) answer when the chosen file is refused.
#pragma once

#include <QtCore/QString>

class EInvalidGraphic;
enum class TPictureFault;

// Names the file (without its folder), says whether it could not be opened,
// holds a picture too large to use or is no JPEG image, and that
// keptPicture (the window's word for its picture) stays as it was.
QString PictureFileRefusal(TPictureFault fault, const QString& path, const QString& keptPicture);
// The same for the failure e; a pipe, a device or a file too large in the
// chosen file's place is named with its cause (user_file.h).
QString PictureFileRefusal(const EInvalidGraphic& e, const QString& path, const QString& keptPicture);
// Why the picture file behind e cannot be used, where that is more than
// holding no JPEG image: what stands in its place or its size, naming it
// (user_file.h), or a picture too large to use; empty otherwise.
QString PictureFileCause(const EInvalidGraphic& e);
