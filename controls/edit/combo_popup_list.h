// TdcPopupListbox: the combo box's drop-down list, a tool window that draws
// two columns and the line under the most-recently-used rows; a release in
// it closes the drop-down accepting.
#pragma once

#include "platform/ui/controls/list_box.h"

class TdcDBCustomComboBox;

class TdcPopupListbox : public TCustomListBox {
public:
  explicit TdcPopupListbox(TdcDBCustomComboBox* combo);

  // Rows at the top that repeat the newest history entries.
  int MRURows() const { return mruRows_; }
  void SetMRURows(int value) { mruRows_ = value; }
  int RowCount() const;
  QString Row(int index) const;

protected:
  void CreateParams(TCreateParams& params) override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  TdcDBCustomComboBox* combo_;
  int mruRows_ = 0;
};
