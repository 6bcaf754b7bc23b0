#include "app/images/picture_file_refusal.h"

#include "platform/rtl/user_file.h"
#include "platform/ui/graphics/graphic.h"

#include <QtCore/QFileInfo>

QString PictureFileRefusal(TPictureFault fault, const QString& path, const QString& keptPicture) {
  const QString refusal = fault == TPictureFault::Unopenable ? QStringLiteral("所选文件“%1”无法打开（不存在或没有读取权限），%2未更换")
                          : fault == TPictureFault::TooLarge ? QStringLiteral("所选文件“%1”中的图片太大，不能使用，%2未更换")
                                                             : QStringLiteral("所选文件“%1”不是JPEG图片，%2未更换");
  return refusal.arg(QFileInfo(path).fileName(), keptPicture);
}

QString PictureFileRefusal(const EInvalidGraphic& e, const QString& path, const QString& keptPicture) {
  if (const auto refused = UserFileRefusalIn(e)) return refused->Message() + QStringLiteral("，%1未更换").arg(keptPicture);
  return PictureFileRefusal(e.Fault(), path, keptPicture);
}
