// TxrPictureView: a picture drawn stretched, centred or at its own size,
// from a file, from the stored report or from a blob field. A blob's format
// is told by its first bytes (bitmap, JPEG, icon; metafiles have no decoder
// here); a blob that cannot be read leaves the picture empty and raises, so
// that nothing is drawn half.
#pragma once

#include "platform/ui/graphics/picture.h"
#include "xmlreport/objects/view.h"
#include "xmlreport/xml/stored_object.h"

#include <QtCore/QByteArray>

// The picture a report stores: its graphic as bytes under the name of its kind.
class TxrPicture : public TPicture, public TxrStoredObject {
public:
  void WritePropData(TxrPropRecords& records) const override;
  void ReadPropData(const TxrPropRecord& record) override;
};

enum class TxrBlobKind { None, Bitmap, Jpeg, Metafile, EnhancedMetafile, Icon };

// The kind of picture bytes hold; start receives where the picture begins
// (after an 8-byte wrapper whose length word matches).
TxrBlobKind SniffPictureBlob(const QByteArray& bytes, qsizetype& start);

class TxrPictureView : public TxrView {
public:
  explicit TxrPictureView(TComponent* owner);
  ~TxrPictureView() override;

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool Center = false;
  bool KeepAspectRatio = true;
  bool Stretched = true;
  TxrPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* value) { picture_->Assign(value); }
  bool PictureChanged() const { return pictureChanged_; }
  void ClearPictureChanged() { pictureChanged_ = false; }

  // Loads the picture from a file; a file the picture readers cannot read
  // keeps the picture and raises EInvalidGraphic with the engine's text,
  // which names the file and says why.
  void LoadFile(const QString& fileName);
  // Loads the picture from blob bytes; an unknown kind clears it, a kind
  // without a decoder or bytes that do not decode clear it and raise
  // EInvalidGraphic.
  void LoadBlob(const QByteArray& bytes);
  void LoadContents() override;
  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  QString DifferenceText(const TxrComponent* reference) const override;
  QString DescriptionText() const override;

private:
  void PictureChangedEvent();

  std::unique_ptr<TxrPicture> picture_;
  bool autoSize_ = false;
  bool pictureChanged_ = false;
};
