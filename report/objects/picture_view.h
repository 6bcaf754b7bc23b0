// TbrPictureView: a bitmap, metafile, icon, JPEG or PNG image, fixed in the
// template or loaded from a file while the report is built.
#pragma once

#include "report/objects/view.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class TPicture;

// Loads a picture file into picture. A file the picture readers cannot read
// leaves picture as it was and raises EInvalidGraphic with the engine's text,
// which names the file and says why (PictureFaultText).
void LoadPictureFile(TPicture& picture, const QString& fileName);

// Flags of a picture.
constexpr std::uint16_t pfStretched = 1;
constexpr std::uint16_t pfCenter = 2;
constexpr std::uint16_t pfKeepAspect = 4;

// Kind of graphic a blob field holds.
enum TbrBlobType : std::uint8_t { btBMP, btJPG, btICO, btWMF };

class TbrPictureView : public TbrView {
public:
  TbrPictureView();
  ~TbrPictureView() override;

  TPicture& Picture() const { return *picture_; }
  std::uint8_t BlobType = btBMP;

  // Where the graphic goes inside the drawing rectangle (scaled geometry).
  TRect TargetRect() const;
  void Draw(TCanvas* canvas) override;
  // A graphic of the kind BlobType names from the field's bytes; a null field empties the picture.
  void LoadFromBlobField(TField* field) override;

  void WriteProperty(const QString& name, const Variant& value) override;
  Variant ReadProperty(const QString& name) override;
  Variant CallMethod(const QString& name, const Variant& first, const Variant& second,
                     const Variant& third) override;
  void BuildPropertyList() override;
  // The stretched flag, then centring and keeping the aspect ratio.
  void AddPopupItems(TPopupMenu& menu) override;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

private:
  std::unique_ptr<TPicture> picture_;
};
