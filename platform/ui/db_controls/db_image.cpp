// TDBImage: TImage bound through TFieldBinding; the blob's bytes become a
// JPEG or bitmap graphic and back.
#include "platform/ui/db_controls/db_image.h"

#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/picture.h"

namespace {

const bool db_image_registered = [] {
  RegisterDataAwareClass<TDBImage, TImage>(QStringLiteral("TDBImage"))
      .Property(QStringLiteral("ReadOnly"), &TDBImage::ReadOnly, &TDBImage::SetReadOnly, false)
      .Redefault(QStringLiteral("Center"), true);
  return true;
}();

// The picture in bytes, or null when they hold no readable JPEG or bitmap.
// Showing a record must not fail because of its picture; the stored bytes
// stay as they are until a new picture is written.
std::unique_ptr<TGraphic> ReadGraphic(const QByteArray& bytes) {
  QString extension;
  if (bytes.startsWith("\xFF\xD8")) extension = QStringLiteral("jpg");
  else if (bytes.startsWith("BM")) extension = QStringLiteral("bmp");
  else return nullptr;
  std::unique_ptr<TGraphic> graphic = TPicture::CreateGraphicFor(extension);
  try {
    TBytesStream stream(bytes);
    graphic->LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return nullptr;
  }
  return graphic;
}

}  // namespace

TDBImage::TDBImage(TComponent* owner)
    : TDataAwareControl(owner, {[this] { ShowField(); }, [this] { WriteField(); }}) {
  SetCenter(true);
  // TImage repaints on a change of the picture; the binding hears of it too.
  Picture()->OnChange = [this, repaint = Picture()->OnChange](TObject* sender) {
    repaint(sender);
    binding_.Changed();
  };
}

TDBImage::~TDBImage() = default;

TBlobField* TDBImage::BlobField() const { return dynamic_cast<TBlobField*>(Field()); }

void TDBImage::ShowField() {
  const TBlobField* blob = BlobField();
  const std::unique_ptr<TGraphic> graphic = blob && !blob->IsNull() ? ReadGraphic(blob->AsBytes()) : nullptr;
  Picture()->SetGraphic(graphic.get());
}

void TDBImage::WriteField() {
  TBlobField* blob = BlobField();
  if (!blob) throw EDatabaseError(QStringLiteral("Field '%1' cannot hold a picture").arg(Field()->FieldName()));
  TGraphic* graphic = Picture()->Graphic();
  if (!graphic || graphic->Empty()) {
    blob->Clear();
    return;
  }
  TMemoryStream stream;
  graphic->SaveToStream(stream);
  blob->SetAsBytes(stream.Bytes());
}
