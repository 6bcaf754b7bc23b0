// The clipboard object over QClipboard. Writes gather in a QMimeData of our
// own between the outermost Open and Close; reads see that entry while it is
// being written, the system's otherwise.
#include "platform/ui/services/clipboard.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/picture.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <utility>

namespace {

QClipboard* SystemClipboard() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw EInvalidOperation(QStringLiteral("Cannot open clipboard"));
  return QGuiApplication::clipboard();
}

}  // namespace

struct TClipboard::Private {
  int openCount = 0;
  std::unique_ptr<QMimeData> pending;  // written since the outermost Open

  // Open alone creates no entry, so reads still reach the system clipboard until the first write.
  const QMimeData* Source() const {
    return pending ? pending.get() : SystemClipboard()->mimeData();
  }
  // The entry starts blank rather than as a copy of the system's: after Open and SetAsText, a
  // picture that was on the clipboard is gone once Close publishes.
  QMimeData& Target() {
    if (!pending) pending = std::make_unique<QMimeData>();
    return *pending;
  }
};

namespace {

// Opens around one write made outside Open.
class TWriteScope {
public:
  // Inside a caller's Open the count goes 1, 2, 1 and nothing is published; outside it goes 0, 1,
  // 0 and the write goes out at once. An exception during the write still closes the scope.
  explicit TWriteScope(TClipboard& clipboard) : clipboard_(clipboard) { clipboard_.Open(); }
  ~TWriteScope() { clipboard_.Close(); }
  TWriteScope(const TWriteScope&) = delete;
  TWriteScope& operator=(const TWriteScope&) = delete;

private:
  TClipboard& clipboard_;
};

}  // namespace

TClipboard::TClipboard() : d_(std::make_unique<Private>()) {}
TClipboard::~TClipboard() = default;

void TClipboard::Open() {
  SystemClipboard();  // fails here rather than in Close
  ++d_->openCount;
}

// A Close without an Open is ignored. An Open and Close with no write between them leave the
// system clipboard untouched.
void TClipboard::Close() {
  if (d_->openCount == 0) return;
  if (--d_->openCount > 0 || !d_->pending) return;
  // QClipboard takes ownership of the data. release also leaves pending null, so later reads go
  // back to the system clipboard.
  SystemClipboard()->setMimeData(d_->pending.release());
}

void TClipboard::Clear() {
  TWriteScope scope(*this);
  // A new object rather than Target, so that formats gathered since Open are dropped too. Being
  // non-null, the blank entry is still published by Close.
  d_->pending = std::make_unique<QMimeData>();
}

bool TClipboard::HasFormat(TClipFormat format) const {
  return MimeDataFormats(d_->Source()).contains(format);
}

int TClipboard::FormatCount() const { return static_cast<int>(MimeDataFormats(d_->Source()).size()); }

TClipFormat TClipboard::Formats(int index) const {
  const QList<TClipFormat> formats = MimeDataFormats(d_->Source());
  CheckListIndex(index, static_cast<int>(formats.size()) - 1);
  return formats.at(index);
}

QString TClipboard::AsText() const {
  const QMimeData* mime = d_->Source();
  return mime && mime->hasText() ? mime->text() : QString();
}

void TClipboard::SetAsText(const QString& value) {
  TWriteScope scope(*this);
  d_->Target().setText(value);
}

QByteArray TClipboard::GetData(TClipFormat format) const {
  return MimeDataFormatData(d_->Source(), format);
}

void TClipboard::SetData(TClipFormat format, const QByteArray& data) {
  CheckByteFormat(format);  // before the clipboard is emptied
  TWriteScope scope(*this);
  SetMimeDataFormatData(d_->Target(), format, data);
}

void TClipboard::Assign(TPersistent* source) {
  auto* picture = dynamic_cast<TPicture*>(source);
  // A TPicture without a graphic leaves graphic null but picture set, which tells it from an
  // unsupported source: the former clears the clipboard, the latter goes to the base class.
  TGraphic* graphic = picture ? picture->Graphic() : dynamic_cast<TGraphic*>(source);
  if (!graphic && !picture) {
    TPersistent::Assign(source);
    return;
  }
  if (!graphic || graphic->Empty()) {
    Clear();
    return;
  }
  TWriteScope scope(*this);
  d_->Target().setImageData(graphic->ToImage());
}

void TClipboard::AssignTo(TPersistent* dest) {
  if (!dynamic_cast<TPicture*>(dest) && !dynamic_cast<TGraphic*>(dest)) {
    TPersistent::AssignTo(dest);
    return;
  }
  const QMimeData* mime = d_->Source();
  if (!mime || !mime->hasImage()) throw EInvalidGraphic(QStringLiteral("Unsupported clipboard format"));
  TBitmap bitmap;
  bitmap.SetImage(qvariant_cast<QImage>(mime->imageData()));
  dest->Assign(&bitmap);
}

// --- The program's clipboard ---

namespace {

std::unique_ptr<TClipboard>& GlobalClipboard() {
  static std::unique_ptr<TClipboard> clipboard;
  return clipboard;
}

}  // namespace

TClipboard* Clipboard() {
  if (!GlobalClipboard()) GlobalClipboard() = std::make_unique<TClipboard>();
  return GlobalClipboard().get();
}

// Pointers from earlier Clipboard calls refer to the returned object and last only as long as the
// caller keeps it. After a null argument the next Clipboard call makes a new object.
std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard) {
  return std::exchange(GlobalClipboard(), std::move(clipboard));
}
