// TDBMemo: a multi-line edit showing one text or memo field of the current
// record and editing it in place (the rules of field_binding.h and
// data_aware_edit.h).
#pragma once

#include "platform/ui/controls/memo.h"
#include "platform/ui/db_controls/data_aware_edit.h"

class TDBMemo : public TDataAwareEdit<TCustomMemo> {
public:
  explicit TDBMemo(TComponent* owner);
  ~TDBMemo() override;

protected:
  void ShowField() override;
  void WriteField() override;
};
