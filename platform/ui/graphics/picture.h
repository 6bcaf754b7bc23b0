// TPicture: holds one graphic of any kind and picks the kind to load from a
// file's extension, through a registry of file formats that other units may
// extend (RegisterFileFormat).
#pragma once

#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/graphic.h"

#include <QtCore/QString>
#include <memory>

class TBitmap;
class TIcon;
class TMetafile;

class TPicture : public TPersistent {
public:
  TPicture();
  ~TPicture() override;

  // From a picture or a graphic (copied into a graphic of the same class);
  // null empties.
  void Assign(TPersistent* source) override;

  // The held graphic, or null.
  TGraphic* Graphic() const { return graphic_.get(); }
  // Holds a copy of value (null empties).
  void SetGraphic(TGraphic* value);
  // The graphic as a bitmap: any other kind is replaced by an empty bitmap.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* value);
  TIcon* Icon();
  TMetafile* Metafile();

  int Width() const;
  int Height() const;

  // The extension chooses the graphic class; an unknown one raises
  // EInvalidGraphic "Unknown picture file extension (.xyz)".
  void LoadFromFile(const QString& fileName);
  // Saves through the held graphic; nothing when empty.
  void SaveToFile(const QString& fileName);

  // Registers (or replaces) the class for an extension without its dot,
  // compared without regard to case. bmp, ico, jpg, jpeg, png, wmf and emf come
  // registered.
  static void RegisterFileFormat(const QString& extension, const QString& description,
                                 TGraphicFactory factory);
  static void UnregisterFileFormat(const QString& extension);
  // "All (*.bmp;*.jpg;...)|*.bmp;*.jpg;...|Bitmaps (*.bmp)|*.bmp|..." for open dialogs.
  static QString GraphicFilter();
  // A new empty graphic for an extension, or null when none is registered.
  static std::unique_ptr<TGraphic> CreateGraphicFor(const QString& extension);

  TNotifyEvent OnChange;

protected:
  virtual void Changed();

private:
  template <class T>
  T* Force();
  void Take(std::unique_ptr<TGraphic> graphic);

  std::unique_ptr<TGraphic> graphic_;
};
