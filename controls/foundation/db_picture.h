// The picture-mask settings of one edit of the family. While the edit is
// bound to a field of a data set that keeps PictureMasks, the mask and its
// auto-fill flag are the data set's entry for the field (and are written
// there); otherwise they are the edit's own.
#pragma once

#include "platform/rtl/persistent.h"

#include <QtCore/QString>

class TComponent;
class TDataSet;

class TdcDBPicture : public TPersistent {
public:
  // owner: the edit the picture belongs to.
  explicit TdcDBPicture(TComponent* owner);

  bool PictureMaskFromDataSet() const { return pictureMaskFromDataSet_; }
  void SetPictureMaskFromDataSet(bool value) { pictureMaskFromDataSet_ = value; }
  QString PictureMask() const;
  void SetPictureMask(const QString& value);
  bool AutoFill() const;
  void SetAutoFill(bool value);
  // Leaving with a text that fails the mask is allowed (never while the mask
  // comes from the data set).
  bool AllowInvalidExit() const;
  void SetAllowInvalidExit(bool value);

  // The mask comes from the data set: the option is on, the owner is a bound
  // family edit and its data set has a PictureMasks list.
  bool PictureMaskFromDataSetActive() const;
  // Takes the data set's entry into the stored settings.
  void RefreshFromDataSet();
  // Copies the effective mask and auto-fill flag of another picture.
  void Assign(TPersistent* source) override;

private:
  TDataSet* MaskDataSet() const;
  QString FieldName() const;
  // The data set's entry for the field (an empty mask without one).
  void ReadEntry(QString& mask, bool& autoFill) const;

  TComponent* owner_;
  bool pictureMaskFromDataSet_ = true;
  QString pictureMask_;
  bool autoFill_ = true;
  bool allowInvalidExit_ = false;
};
