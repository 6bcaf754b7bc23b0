/*
 * Builds the sentences shown when a chosen picture file is refused. A refusal found inside the
 * exception supplies its own cause; otherwise the picture fault picks the wording.
 */
#include "app/images/picture_file_refusal.h"

#include "platform/rtl/user_file.h"
#include "platform/ui/graphics/graphic.h"

#include <QtCore/QFileInfo>

namespace {

// "%1" the file's name, "%2" the window's word for its picture.
QString RefusalText(TPictureFault fault) {
  switch (fault) {
    case TPictureFault::Unopenable: return QStringLiteral("所选文件“%1”无法打开（不存在或没有读取权限），%2未更换");
    case TPictureFault::TooLarge: return QStringLiteral("所选文件“%1”中的图片太大，不能使用，%2未更换");
    default: return QStringLiteral("所选文件“%1”不是JPEG图片，%2未更换");
  }
}

}  // namespace

QString PictureFileRefusal(TPictureFault fault, const QString& path, const QString& keptPicture) {
  // The two-argument arg fills both places in one pass, so a file name that itself contains %1 or
  // %2 stays as it is.
  return RefusalText(fault).arg(QFileInfo(path).fileName(), keptPicture);
}

QString PictureFileCause(const EInvalidGraphic& e) {
  if (const auto refused = UserFileRefusalIn(e)) return refused->Message();
  return e.Fault() == TPictureFault::TooLarge ? QStringLiteral("文件中的图片太大，不能使用") : QString();
}

QString PictureFileRefusal(const EInvalidGraphic& e, const QString& path, const QString& keptPicture) {
  if (const auto refused = UserFileRefusalIn(e)) return refused->Message() + QStringLiteral("，%1未更换").arg(keptPicture);
  return PictureFileRefusal(e.Fault(), path, keptPicture);
}
