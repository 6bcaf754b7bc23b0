// TPicture and the registry of picture file formats.
#include "platform/ui/graphics/picture.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/icon.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/png_image.h"

#include <QtCore/QFileInfo>

#include <vector>

namespace {

struct FileFormat {
  // Kept without its leading dot and in the case it was registered with; FindFormat ignores case
  // when it compares.
  QString extension;
  QString description;
  TGraphicFactory factory;
};

template <class T>
TGraphicFactory FactoryOf() {
  // The return type is spelled out because TGraphicFactory hands back the base pointer while
  // make_unique yields one to T.
  return [] { return std::unique_ptr<TGraphic>(std::make_unique<T>()); };
}

std::vector<FileFormat>& Formats() {
  // Built on the first call, so a static initialiser in another unit can register a format
  // whatever the order in which units start. The order here is also the order of entries in
  // GraphicFilter.
  static std::vector<FileFormat> formats = {
      {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), FactoryOf<TBitmap>()},
      {QStringLiteral("ico"), QStringLiteral("Icons"), FactoryOf<TIcon>()},
      {QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), FactoryOf<TJPEGImage>()},
      {QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), FactoryOf<TJPEGImage>()},
      {QStringLiteral("png"), QStringLiteral("Portable Network Graphics"), FactoryOf<TPngImage>()},
      // The metafile tells what it holds: a placeable picture is drawn, an
      // enhanced one refused with a message that says so.
      {QStringLiteral("wmf"), QStringLiteral("Metafiles"), FactoryOf<TMetafile>()},
      {QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"), FactoryOf<TMetafile>()},
  };
  return formats;
}

// Drops one leading dot, so ".PNG" and "png" both find the png entry. The iterator is good only
// until the list next grows or shrinks; end() means not registered.
std::vector<FileFormat>::iterator FindFormat(const QString& extension) {
  QString ext = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
  return std::find_if(Formats().begin(), Formats().end(), [&](const FileFormat& format) {
    return format.extension.compare(ext, Qt::CaseInsensitive) == 0;
  });
}

const bool picture_registered = [] {
  RegisterClassInfo<TPicture, TPersistent>(QStringLiteral("TPicture"));
  return true;
}();

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent* source) {
  if (!source) {
    Take(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
    SetGraphic(picture->Graphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(source);
  }
}

// The copy is made before Take releases the old graphic, so passing the graphic already held, as
// self-assignment does, works.
void TPicture::SetGraphic(TGraphic* value) { Take(value ? value->Clone() : nullptr); }

template <class T>
T* TPicture::Force() {
  // An empty picture fails the cast too and gets a new T. Replacing destroys the old graphic, so
  // pointers obtained earlier from Graphic() dangle, and OnChange fires even though the caller
  // only asked for access.
  if (!dynamic_cast<T*>(graphic_.get())) Take(std::make_unique<T>());
  return static_cast<T*>(graphic_.get());
}

TBitmap* TPicture::Bitmap() { return Force<TBitmap>(); }
void TPicture::SetBitmap(TBitmap* value) { Bitmap()->Assign(value); }
TIcon* TPicture::Icon() { return Force<TIcon>(); }
TMetafile* TPicture::Metafile() { return Force<TMetafile>(); }

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const QString& fileName) {
  const QString extension = QFileInfo(fileName).suffix();
  std::unique_ptr<TGraphic> graphic = CreateGraphicFor(extension);
  if (!graphic)
    throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
  // Loading goes into a separate graphic: if it throws, the picture keeps what it held and
  // OnChange stays silent.
  graphic->LoadFromFile(fileName);
  Take(std::move(graphic));
}

void TPicture::SaveToFile(const QString& fileName) {
  if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::RegisterFileFormat(const QString& extension, const QString& description,
                                  TGraphicFactory factory) {
  auto it = FindFormat(extension);
  FileFormat format{extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension,
                    description, std::move(factory)};
  // Replacing in place keeps the format's position in the dialog filter; a new one goes to the
  // end.
  if (it != Formats().end())
    *it = std::move(format);
  else
    Formats().push_back(std::move(format));
}

void TPicture::UnregisterFileFormat(const QString& extension) {
  auto it = FindFormat(extension);
  if (it != Formats().end()) Formats().erase(it);
}

QString TPicture::GraphicFilter() {
  QStringList masks;
  QStringList entries;
  for (const FileFormat& format : Formats()) {
    const QString mask = QStringLiteral("*.") + format.extension;
    masks << mask;
    // Both arguments go into one arg call, so a "%2" inside a description is not substituted. For
    // bmp this gives "Bitmaps (*.bmp)|*.bmp".
    entries << QStringLiteral("%1 (%2)|%2").arg(format.description, mask);
  }
  const QString all = masks.join(QLatin1Char(';'));
  return QStringLiteral("All (%1)|%1|").arg(all) + entries.join(QLatin1Char('|'));
}

std::unique_ptr<TGraphic> TPicture::CreateGraphicFor(const QString& extension) {
  auto it = FindFormat(extension);
  return it == Formats().end() ? nullptr : it->factory();
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Every replacement of graphic_ passes through here. The handler is attached after loading or
// cloning, so those raise no event of their own; the single Changed below reports the swap, also
// when the picture becomes empty.
void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = [this](TObject*) { Changed(); };
  Changed();
}
