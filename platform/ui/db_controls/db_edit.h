// TDBEdit: a single-line edit showing one field of the current record and
// editing it in place (the rules of field_binding.h and data_aware_edit.h).
// While it has the focus it shows the field's edit text, otherwise its
// display text.
#pragma once

#include "platform/ui/controls/edit.h"
#include "platform/ui/db_controls/data_aware_edit.h"

class TDBEdit : public TDataAwareEdit<TCustomEdit> {
public:
  explicit TDBEdit(TComponent* owner);
  ~TDBEdit() override;

protected:
  void ShowField() override;
  void WriteField() override;
};
