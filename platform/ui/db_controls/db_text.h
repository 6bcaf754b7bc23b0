// TDBText: a label showing the display text of one field of the current record.
#pragma once

#include "platform/ui/controls/label.h"
#include "platform/ui/db_controls/data_aware_control.h"

class TDBText : public TDataAwareControl<TCustomLabel> {
public:
  // Not sized to its text and without accelerator characters: the text is data.
  explicit TDBText(TComponent* owner);
  ~TDBText() override;

private:
  void ShowField();
};
