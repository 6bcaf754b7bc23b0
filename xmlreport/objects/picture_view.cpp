// Picture views: blob sniffing, stored pictures, and drawing with stretch,
// aspect ratio and centring.
#include "xmlreport/objects/picture_view.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/user_file.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/icon.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/png_image.h"
#include "platform/ui/wmf/placeable_metafile.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/pictures.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/data/data_set.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>
#include <cmath>

namespace {

// Record name for metafiles. ReadPropData recognises it itself and creates the metafile without
// asking CreateGraphicFor.
const QString kMetafileRecord = QStringLiteral("qpic");

int RoundPicture(double value) { return static_cast<int>(std::nearbyint(value)); }

quint16 BlobWord(const QByteArray& bytes, qsizetype at) {
  // A word past the end reads as 65535, which matches none of the tests in SniffPictureBlob, so
  // short blobs need no length checks there.
  return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0xFFFF;
}
quint32 BlobDWord(const QByteArray& bytes, qsizetype at) {
  // Past the end this gives 0; its one caller checks for at least 8 bytes first.
  return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

// The name a stored graphic is kept under: its file extension.
QString KindName(const TGraphic* graphic) {
  if (dynamic_cast<const TJPEGImage*>(graphic)) return QStringLiteral("jpg");
  if (dynamic_cast<const TPngImage*>(graphic)) return QStringLiteral("png");
  if (dynamic_cast<const TIcon*>(graphic)) return QStringLiteral("ico");
  if (dynamic_cast<const TMetafile*>(graphic)) return kMetafileRecord;
  // The fallback for every class not tested above, not just for bitmaps.
  return QStringLiteral("bmp");
}

const bool picture_view_registered = [] {
  RegisterClassInfo<TxrPicture, TPicture>(QStringLiteral("TxrPicture"));
  using P = TxrPictureView;
  RegisterClassInfo<P, TxrView>(QStringLiteral("TxrPictureView"))
      .Property(QStringLiteral("AutoSize"), &P::AutoSize, &P::SetAutoSize, false)
      .Property(QStringLiteral("Center"), Get(&P::Center), Set(&P::Center), false)
      .Property(QStringLiteral("DataField"), Get(&P::DataField), Set(&P::DataField))
      .Property(QStringLiteral("DataSet"), &P::DataSet, &P::SetDataSet)
      .Property(QStringLiteral("DataSetName"), &P::DataSetName, &P::SetDataSetName)
      .Property(QStringLiteral("Frame"), &P::Frame, &P::SetFrame)
      .Property(QStringLiteral("KeepAspectRatio"), Get(&P::KeepAspectRatio), Set(&P::KeepAspectRatio), true)
      .Property(QStringLiteral("Picture"), &P::Picture, [](P* view, TxrPicture* value) { view->SetPicture(value); })
      .Property(QStringLiteral("Stretched"), Get(&P::Stretched), Set(&P::Stretched), true);
  return true;
}();

}  // namespace

void TxrPicture::WritePropData(TxrPropRecords& records) const {
  TGraphic* graphic = Graphic();
  // A missing or empty graphic adds no record, which DifferenceText turns into an empty value.
  if (!graphic || graphic->Empty()) return;
  TMemoryStream stream;
  graphic->SaveToStream(stream);
  records.push_back(TxrPropRecord::OfBytes(KindName(graphic), stream.Bytes()));
}

void TxrPicture::ReadPropData(const TxrPropRecord& record) {
  // The record name chooses the class, the reverse of KindName. An unknown name or a record that
  // holds no bytes leaves the present picture unchanged.
  std::unique_ptr<TGraphic> graphic =
      record.Name == kMetafileRecord ? std::make_unique<TMetafile>() : CreateGraphicFor(record.Name);
  if (!graphic || record.Kind != TxrPropRecord::Bytes) return;
  TBytesStream stream(record.Raw);
  graphic->LoadFromStream(stream);
  // The local graphic is destroyed on return, so the picture must not hold on to this pointer.
  SetGraphic(graphic.get());
}

// Tests run from the more specific to the weakest, and start tells the caller where the picture
// data begins.
TxrBlobKind SniffPictureBlob(const QByteArray& bytes, qsizetype& start) {
  start = 0;
  // Skips an 8-byte header whose last field must equal the length of what follows: a blob of 108
  // bytes needs 100 there. The length check keeps picture data from being taken for a header by
  // chance.
  if (bytes.size() >= 8 && BlobWord(bytes, 0) == 1 && BlobWord(bytes, 2) == 256 && BlobDWord(bytes, 4) == quint32(bytes.size() - 8))
    start = 8;
  if (BlobWord(bytes, start) == 19778) return TxrBlobKind::Bitmap;
  if (bytes.size() >= start + 2 && quint8(bytes[start]) == 255 && quint8(bytes[start + 1]) == 216)
    return TxrBlobKind::Jpeg;
  const QByteArrayView picture = QByteArrayView(bytes).sliced(start);
  if (IsPlaceableMetafile(picture)) return TxrBlobKind::Metafile;
  if (IsEnhancedMetafile(picture)) return TxrBlobKind::EnhancedMetafile;
  // The weakest test, since a second word of 0 or 1 is enough, so it must stay last. Moved up, it
  // could claim data of the other kinds.
  if (BlobWord(bytes, start + 2) < 2) return TxrBlobKind::Icon;
  return TxrBlobKind::None;
}

TxrPictureView::TxrPictureView(TComponent* owner) : TxrView(owner), picture_(std::make_unique<TxrPicture>()) {
  SetStoreAllAttributes(false);
  Color = clWhite;
  // The callback captures this view, so the destructor clears it before the picture is destroyed.
  picture_->OnChange = [this](TObject*) { PictureChangedEvent(); };
}

TxrPictureView::~TxrPictureView() { picture_->OnChange = nullptr; }

QString TxrPictureView::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obPicture")); }

// Applies the picture's size at once. Switching it off, or having no picture, leaves the present
// size. The qualified calls go straight to TxrComponent and bypass any override.
void TxrPictureView::SetAutoSize(bool value) {
  autoSize_ = value;
  TGraphic* graphic = picture_->Graphic();
  if (autoSize_ && graphic && !graphic->Empty()) {
    TxrComponent::WriteWidth(graphic->Width());
    TxrComponent::WriteHeight(graphic->Height());
  }
}

void TxrPictureView::PictureChangedEvent() {
  // Setting the same value again resizes the view to the new picture when AutoSize is on. The flag
  // below makes DifferenceText write the picture.
  SetAutoSize(autoSize_);
  pictureChanged_ = true;
}

void TxrPictureView::LoadBlob(const QByteArray& bytes) {
  qsizetype start = 0;
  const TxrBlobKind kind = bytes.isEmpty() ? TxrBlobKind::None : SniffPictureBlob(bytes, start);
  std::unique_ptr<TGraphic> graphic;
  switch (kind) {
    case TxrBlobKind::Bitmap: graphic = std::make_unique<TBitmap>(); break;
    case TxrBlobKind::Jpeg: graphic = std::make_unique<TJPEGImage>(); break;
    case TxrBlobKind::Icon: graphic = std::make_unique<TIcon>(); break;
    case TxrBlobKind::Metafile:
    case TxrBlobKind::EnhancedMetafile: graphic = std::make_unique<TMetafile>(); break;
    case TxrBlobKind::None: break;
  }
  // An empty or unrecognised blob clears the picture, so that of the previous record does not show
  // again.
  if (!graphic) return picture_->SetGraphic(nullptr);
  TBytesStream stream(bytes);
  // The stream covers the whole blob; reading starts behind the header that SniffPictureBlob
  // found, or at 0.
  stream.SetPosition(start);
  try {
    graphic->LoadFromStream(stream);
  } catch (...) {
    // A damaged blob clears the picture too, and the error still goes on to the caller.
    picture_->SetGraphic(nullptr);
    throw;
  }
  picture_->SetGraphic(graphic.get());
}

void TxrPictureView::LoadFile(const QString& fileName) {
  try {
    picture_->LoadFromFile(fileName);
  } catch (const EInvalidGraphic& e) {
    // Turns the fault into the key of a resource text. The new exception keeps the fault code, so
    // callers can still tell the cases apart.
    const char* key = e.Fault() == TPictureFault::Enhanced     ? "clPictureEnhanced"
                      : e.Fault() == TPictureFault::TooSlow    ? "clPictureTooSlow"
                      : e.Fault() == TPictureFault::Unopenable ? "clPictureUnopenable"
                      : e.Fault() == TPictureFault::TooLarge   ? "clPictureTooLarge"
                                                               : "clPictureNotReadable";
    // A refusal found in the exception takes precedence and keeps its own message.
    if (const auto refused = UserFileRefusalIn(e)) throw EInvalidGraphic(refused->Message(), e.Fault());
    const QString text = GetReportResources().Get(QString::fromLatin1(key));
    // Just the file name, without its folder, goes into the message.
    throw EInvalidGraphic(QString(text).replace(QStringLiteral("%s"), QFileInfo(fileName).fileName()), e.Fault());
  }
}

void TxrPictureView::LoadContents() {
  TxrView::LoadContents();
  // Without a bound blob field the picture already stored in the view stays.
  if (!HasDataBinding() || !DataSet()->IsBlobField(DataField)) return;
  TMemoryStream blob;
  DataSet()->CopyBlobTo(DataField, blob);
  LoadBlob(blob.Bytes());
}

void TxrPictureView::Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  SetupDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
  PaintBackground();
  TRect target = Rect(FX, FY, FX1, FY1);
  TGraphic* graphic = picture_->Graphic();
  if (graphic && !graphic->Empty()) {
    const int pw = graphic->Width(), ph = graphic->Height();
    if (Stretched && KeepAspectRatio) {
      // The smaller factor wins, so the picture fits both ways. A box of 200 by 100 and a picture
      // of 100 by 100 give 2 and 1: the width becomes 100, and centring moves it right by 50.
      const double kx = double(FDX) / pw, ky = double(FDY) / ph;
      if (ky > kx)
        target.Bottom = target.Top + RoundPicture(ph * kx);
      else
        target.Right = target.Left + RoundPicture(pw * ky);
      if (Center) OffsetRect(target, (FDX - target.Width()) / 2, (FDY - target.Height()) / 2);
    } else if (!Stretched) {
      // The shift comes before the size because right and bottom are computed from the moved
      // corner. A picture larger than the box gets a negative shift: 140 in 100 starts at -20.
      if (Center) OffsetRect(target, (FDX - RoundPicture(ScaleX * pw)) / 2, (FDY - RoundPicture(ScaleY * ph)) / 2);
      target.Right = target.Left + RoundPicture(ScaleX * pw);
      target.Bottom = target.Top + RoundPicture(ScaleY * ph);
    }
    DrawGraphic(canvas, target, graphic);
  } else if (DesignMode()) {
    canvas->Font()->SetName(QStringLiteral("Tahoma"));
    canvas->Font()->SetSize(8);
    canvas->Font()->SetColor(clBlack);
    canvas->Font()->SetStyle(TFontStyles());
    // The description is written with a clear brush over the background, and the solid style is
    // put back afterwards.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(target, FX + 20, FY + 3, DescriptionText());
    canvas->Brush()->SetStyle(bsSolid);
  }
  // Drawn last so that the picture cannot cover the frame.
  PaintFrame();
}

QString TxrPictureView::DifferenceText(const TxrComponent* reference) const {
  // Without a change of picture the result is empty, which leaves out the common attributes as
  // well.
  if (!pictureChanged_) return QString();
  TxrPropRecords records;
  picture_->WritePropData(records);
  QString hex;
  if (!records.empty()) {
    TBytesStream bytes(EncodePropData(records));
    hex = StreamToHex(bytes);
  }
  // The literal already ends in a blank, so the first character of the common attributes is
  // dropped. An empty picture gives an empty value, which records that it was cleared.
  return QStringLiteral("Picture.PropData=\"") + hex + QStringLiteral("\" ") + CommonDifference(reference).mid(1);
}
