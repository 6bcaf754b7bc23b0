// TGraphic: the common face of every picture kind (bitmap, icon, metafile,
// JPEG, PNG): size, emptiness, transparency, loading and saving through
// streams and files, and painting itself onto a canvas.
#pragma once

#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>

class QImage;
class TCanvas;
class TStream;

// Why a picture could not be read, for the windows that tell their users:
// each turns it into its own text through its string table.
enum class TPictureFault {
  NotReadable,  // not a picture this program reads (damaged, or of another kind)
  Enhanced,     // an enhanced metafile picture (EMF): nothing on this system draws one
  TooSlow,      // drawing it took longer than a user would wait
  Unopenable,   // the file cannot be opened (gone, or not readable by this user)
  TooLarge,     // more pixels than any picture is drawn at (kMaxPicturePixels)
};

// Picture data that cannot be read or a graphic that cannot do what is asked.
class EInvalidGraphic : public Exception {
public:
  explicit EInvalidGraphic(const QString& message, TPictureFault fault = TPictureFault::NotReadable)
      : Exception(message), fault_(fault) {}
  TPictureFault Fault() const { return fault_; }

private:
  TPictureFault fault_;
};

class TGraphic : public TPersistent {
public:
  TGraphic();
  ~TGraphic() override;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual void SetWidth(int value) = 0;
  virtual int Height() const = 0;
  virtual void SetHeight(int value) = 0;
  virtual bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool value);
  bool Modified() const { return modified_; }
  void SetModified(bool value);

  // Loads read the graphic from the stream's position to its end (the
  // formats know their own length where they have one).
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName);

  // Paints into rect of canvas, scaled when the sizes differ. TCanvas's
  // Draw and StretchDraw come here.
  virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;
  // The picture as a 32-bit image (a null image when empty); graphics of
  // different kinds exchange pictures through it.
  virtual QImage ToImage() const = 0;
  // A new graphic of the same class holding a copy of this one.
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

  TNotifyEvent OnChange;

protected:
  // Marks the graphic modified and fires OnChange.
  virtual void Changed();

private:
  bool transparent_ = false;
  bool modified_ = false;
};

// A fresh empty graphic of one class, as TPicture's file-format registry keeps them.
using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

// What a graphic that holds one image copies in Assign: the image of a graphic
// or of a picture's graphic, an empty image for no source or an empty picture;
// nullopt for any other source (left to TPersistent::Assign).
std::optional<QImage> AssignableImage(TPersistent* source);
