// The edit's picture-mask settings and their home in the data set's list.
#include "controls/foundation/db_picture.h"

#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/field_lists.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/rtl/class_registry.h"

// The owner is kept as a plain TComponent pointer, and whether it is a family edit is tested on
// each use. The picture does not own it, so it must not be used after the edit is gone.
TdcDBPicture::TdcDBPicture(TComponent* owner) : owner_(owner) {}

// Gives the data set only when the owner is a family edit with a data source, a field name and a
// PictureMasks list behind it. A null answer is what sends the getters and setters back to the
// edit's own settings.
TDataSet* TdcDBPicture::MaskDataSet() const {
  const auto* edit = dynamic_cast<const TdcDBCustomEdit*>(owner_);
  if (!edit || !edit->DataSource() || edit->DataField().isEmpty()) return nullptr;
  TDataSet* dataSet = edit->DataSource()->DataSet();
  return GetPictureMasksList(dataSet) ? dataSet : nullptr;
}

// The cast is unchecked, so call this only once MaskDataSet() has answered non-null, as the
// callers here do through PictureMaskFromDataSetActive().
QString TdcDBPicture::FieldName() const {
  return static_cast<const TdcDBCustomEdit*>(owner_)->DataField();
}

bool TdcDBPicture::PictureMaskFromDataSetActive() const {
  return pictureMaskFromDataSet_ && MaskDataSet();
}

// Looks up the field's entry and discards the third value the search fills in. Callers preset mask
// and autoFill.
void TdcDBPicture::ReadEntry(QString& mask, bool& autoFill) const {
  bool secondFlag = true;
  FindPictureMask(MaskDataSet(), FieldName(), true, mask, autoFill, secondFlag);
}

QString TdcDBPicture::PictureMask() const {
  if (!PictureMaskFromDataSetActive()) return pictureMask_;
  QString mask;
  bool autoFill = true;
  ReadEntry(mask, autoFill);
  return mask;
}

// The stored copy is updated first and in either case, so the value remains when the option is
// turned off or the edit loses its binding.
void TdcDBPicture::SetPictureMask(const QString& value) {
  pictureMask_ = value;
  if (PictureMaskFromDataSetActive())
    WritePictureMask(MaskDataSet(), FieldName(), value, autoFill_, true, true, false, false);
}

// An empty mask counts as having no entry. With autoFill_ false and no entry, the local preset of
// true is ignored and the answer is false.
bool TdcDBPicture::AutoFill() const {
  if (!PictureMaskFromDataSetActive()) return autoFill_;
  QString mask;
  bool autoFill = true;
  ReadEntry(mask, autoFill);
  return mask.isEmpty() ? autoFill_ : autoFill;  // no entry: the edit's own flag
}

void TdcDBPicture::SetAutoFill(bool value) {
  autoFill_ = value;
  if (PictureMaskFromDataSetActive())
    WritePictureMask(MaskDataSet(), FieldName(), QString(), value, true, false, true, false);
}

// A stored true is masked, not erased, while the data set supplies the mask, and shows again when
// that ends. RefreshFromDataSet() is what clears it for good.
bool TdcDBPicture::AllowInvalidExit() const {
  return !PictureMaskFromDataSetActive() && allowInvalidExit_;
}

void TdcDBPicture::SetAllowInvalidExit(bool value) {
  if (!PictureMaskFromDataSetActive()) allowInvalidExit_ = value;
}

// Goes through the getters, so a field without an entry leaves pictureMask_ empty while autoFill_
// keeps its value.
void TdcDBPicture::RefreshFromDataSet() {
  if (!PictureMaskFromDataSetActive()) return;
  pictureMask_ = PictureMask();
  autoFill_ = AutoFill();
  allowInvalidExit_ = false;
}

// Reads the source through its getters but writes the fields directly, so copying never changes
// this edit's data set entry. The from-data-set option and the invalid-exit flag are not copied.
void TdcDBPicture::Assign(TPersistent* source) {
  const auto* picture = dynamic_cast<const TdcDBPicture*>(source);
  if (!picture) return TPersistent::Assign(source);
  pictureMask_ = picture->PictureMask();
  autoFill_ = picture->AutoFill();
}

namespace {

// Runs during static initialization; the bool exists only to give the lambda a variable to
// initialize.
const bool db_picture_registered = [] {
  RegisterClassInfo<TdcDBPicture, TPersistent>(QStringLiteral("TdcDBPicture"))
      .Property(QStringLiteral("PictureMaskFromDataSet"), &TdcDBPicture::PictureMaskFromDataSet,
                &TdcDBPicture::SetPictureMaskFromDataSet, true)
      .Property(QStringLiteral("PictureMask"), &TdcDBPicture::PictureMask, &TdcDBPicture::SetPictureMask)
      .Property(QStringLiteral("AutoFill"), &TdcDBPicture::AutoFill, &TdcDBPicture::SetAutoFill, true)
      .Property(QStringLiteral("AllowInvalidExit"), &TdcDBPicture::AllowInvalidExit,
                &TdcDBPicture::SetAllowInvalidExit, false);
  return true;
}();

}  // namespace
