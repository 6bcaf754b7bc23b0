// TDBImage: shows the picture held in a blob field of the current record,
// JPEG or BMP, told by the bytes themselves. A picture the program puts
// into Picture while the record edits is written back in its own format
// when the record is posted.
#pragma once

#include "platform/ui/controls/image.h"
#include "platform/ui/db_controls/data_aware_control.h"

class TBlobField;

class TDBImage : public TDataAwareControl<TImage> {
public:
  // Centred at first, as a picture of unknown size shows best.
  explicit TDBImage(TComponent* owner);
  ~TDBImage() override;

  // Shows the stored picture again, dropping a change not yet written.
  void LoadPicture() { binding_.Reset(); }

private:
  TBlobField* BlobField() const;
  void ShowField();
  void WriteField();
};
