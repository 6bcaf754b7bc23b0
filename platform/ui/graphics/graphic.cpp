// The shared part of every graphic: change notification and file access.
#include "platform/ui/graphics/graphic.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/picture.h"

#include <QtGui/QImage>
#include <exception>
#include <optional>

namespace {

// Width and Height are not published: scripts add them themselves.
const bool graphic_registered = [] {
  RegisterClassInfo<TGraphic, TPersistent>(QStringLiteral("TGraphic"));
  return true;
}();

}  // namespace

TGraphic::TGraphic() = default;
TGraphic::~TGraphic() = default;

void TGraphic::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Changed();
}

void TGraphic::SetModified(bool value) {
  if (value)
    Changed();
  else
    modified_ = false;
}

void TGraphic::LoadFromFile(const QString& fileName) {
  std::optional<TFileStream> stream;
  try {
    stream.emplace(fileName, fmOpenRead | fmShareDenyWrite);
  } catch (const EFOpenError& e) {
    // A pipe or a device in the file's place stays inside, named (UserFileRefusalIn).
    std::throw_with_nested(EInvalidGraphic(e.Message(), TPictureFault::Unopenable));
  }
  LoadFromStream(*stream);
}

void TGraphic::SaveToFile(const QString& fileName) {
  SaveStreamWhole(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TGraphic::Changed() {
  modified_ = true;
  if (OnChange) OnChange(this);
}

std::optional<QImage> AssignableImage(TPersistent* source) {
  if (auto* picture = dynamic_cast<TPicture*>(source)) source = picture->Graphic();
  if (!source) return QImage();
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) return graphic->ToImage();
  return std::nullopt;
}
